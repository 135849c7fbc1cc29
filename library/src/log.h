// Message formatting and the log-file primitives shared by the whole library.
#pragma once

#include <gallmond/gallmond.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define GALLMOND_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace gallmond {

inline constexpr const char* kErrorLogName = GALLMOND_ERROR_LOG_FILE;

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
// Results: GALLMOND_OK, or GALLMOND_CANNOT_OPEN when the file cannot be opened. Text is converted between LF
// in memory and CR LF on disk.
int LF_Append(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Write(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Read(const std::string& fileName, std::string& text, std::size_t maxBytes);
// The file's first maxBytes bytes as they are on disk.
int readFileBytes(const std::string& fileName, std::string& bytes, std::size_t maxBytes);

// A failed precondition: one time-stamped line in the error log only,
// MakeLogPrefix(method) + condition.
void logFailedPrecondition(std::string_view method, std::string_view condition);

// At start a log above kLogCutAbove bytes is cut to at most its last kLogKeep
// bytes, from a line start on; the cut is noted at the log's end. Result: true
// when the log was cut.
inline constexpr std::uintmax_t kLogCutAbove = 1024 * 1024;
inline constexpr std::size_t kLogKeep = 256 * 1024;
bool cutLogAtStart(const std::string& fileName);

// Where a capped line goes.
enum class LogSink : uint8_t { Log, BothLogs, ErrorLog };

// The kind of a log line: its text with the values in square brackets left
// out, so the same report about another row or cell is a line of the same kind.
std::string lineKind(std::string_view text);

// While a cap is active, problem lines of one kind are written kRepeatsWritten
// times and the rest only counted: a hostile file repeats one fault by the
// hundred thousand. Kinds beyond kRepeatKinds share one count, so the cap's own
// memory stays small too.
class RepeatCap {
public:
    static constexpr uint64_t kRepeatsWritten = 20;
    static constexpr std::size_t kRepeatKinds = 1024;

    struct Dropped {
        LogSink sink;
        std::string kind;
        uint64_t count;
    };

    // Becomes the active cap until it ends.
    RepeatCap();
    ~RepeatCap();
    RepeatCap(const RepeatCap&) = delete;
    RepeatCap& operator=(const RepeatCap&) = delete;

    // Stops capping; the kinds with lines left out, ordered by kind.
    std::vector<Dropped> end();

    // Counts the line; true while its kind is written.
    bool admit(std::string_view text, LogSink sink);

private:
    std::map<std::pair<LogSink, std::string>, uint64_t> seen_;
    RepeatCap* previous_;
    bool active_ = true;
};

// True when a problem line is to be written: no cap is active, or the active
// cap admits it.
bool admitProblemLine(std::string_view text, LogSink sink);

} // namespace gallmond
