#pragma once

#include <string>

// A column of numbers: its name as the table heads it, and the unit its axis shows ("" for a
// ratio without unit).
struct ReportColumn {
    std::string Name;
    std::string Unit;
};
