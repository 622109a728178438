#pragma once

#include <string_view>

// The report page's style sheet and script, inlined into every page so that it opens from disk
// with no network and nothing beside it but its pictures.
extern const std::string_view kReportStyle;
extern const std::string_view kReportScript;
