#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// Errors a run raises; the application's error report shows their text.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened for reading.
class EFOpenError : public Exception {
  public:
    using Exception::Exception;
};

// A stream that ends before the bytes a reader needs.
class EReadError : public Exception {
  public:
    EReadError() : Exception("Stream read error") {}
};

// Bytes that describe no valid bitmap.
class EInvalidGraphic : public Exception {
  public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
};

// A failed file operation of the results log; Code is the system's error number.
class EInOutError : public Exception {
  public:
    EInOutError(int code, const std::string& message, std::string reason = {})
        : Exception(message), Code(code), Reason(std::move(reason)) {}
    int Code;
    // Why, in words to print beside the file's name: the system's text for Code, or the cause
    // where there is a better one ("locked by another program"); empty when none was given.
    std::string Reason;
};

// The text an error report shows: the message with "." added when its last character comes
// after "." in character order (any letter or digit does).
std::string ErrorReportText(const std::string& message);
