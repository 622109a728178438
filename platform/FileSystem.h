#pragma once

#include <string>

// A regular file (not a folder) exists at the path.
bool FileExists(const std::string& path);

// The path without its folder: everything after the last "/".
std::string ExtractFileName(const std::string& path);

// The system's description of an error number, without trailing blanks and full stops.
std::string SystemErrorText(int error);
