#pragma once

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

// The rows of korvane-measure's JSON output, one object a line.
inline std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// A row without the fields that name the file it came from: the same labels stored two ways
// give the same measures.
inline nlohmann::json WithoutFileNames(nlohmann::json row) {
    for (const char* name : {"file", "image_name"}) row.erase(name);
    return row;
}
