/*
 * Answers path and error-number questions through stat, string search and strerror.
 */
#include "FileSystem.h"

#include <sys/stat.h>

#include <cstring>

bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string ExtractFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemErrorText(int error) {
    // Copied at once, since a later strerror call may overwrite the returned buffer.
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}
