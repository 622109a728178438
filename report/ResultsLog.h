#pragma once

#include <string>

// The results log's name; a bare name, so it is the file in the working directory.
inline const std::string kResultsLogName = "data.txt";

// Appends one line to the log, creating the file when there is none. The line is written whole
// or not at all, reaches stable storage before the log is closed, and an existing log is never
// truncated. Raises EInOutError with the system's error number and its message.
void AppendResultsLine(const std::string& logPath, const std::string& line);

// The message for a failed file operation's error number.
std::string InOutErrorMessage(int code);
