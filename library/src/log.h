// Message formatting and the log-file primitives shared by the whole library.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#define GALLMOND_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace gallmond {

inline constexpr const char* kErrorLogName = "Gallmond.error.log";

// A formatted message holds at most this many characters; longer ones are cut.
inline constexpr std::size_t kMaxMessage = 20479;

// "yy/mm/dd hh:mm:ss > " of the local time.
std::string GetTimeStamp();

// "Class::Method" -> "Class::Method()."
std::string MakeLogPrefix(std::string_view method);

std::string formatV(const char* format, std::va_list args) GALLMOND_PRINTF(1, 0);

// Formats by the printf rules and appends the result to text.
std::string& AppendFormattedText(std::string& text, const char* format, ...) GALLMOND_PRINTF(2, 3);

// Formats by the printf rules and keeps a copy as the last formatted text. A
// null format is a failed precondition and gives an empty text.
std::string SPRTS(const char* format, ...) GALLMOND_PRINTF(1, 2);
std::string GetLastSPRTS();

// File primitives: each opens, writes or reads, and closes the file again.
// Results: 0, or 1 when the file cannot be opened. Text is converted between LF
// in memory and CR LF on disk.
int LF_Append(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Write(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Read(const std::string& fileName, std::string& text, std::size_t maxBytes);

// A failed precondition: one time-stamped line in the error log only,
// MakeLogPrefix(method) + condition.
void LogFailedPrecondition(std::string_view method, std::string_view condition);

} // namespace gallmond
