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
inline constexpr std::size_t kTimeStampLength = 20;

// The bytes that a text of `size` characters fills as a line in each of `files`
// logs, with its time stamp and its CR LF.
constexpr std::size_t logBytes(std::size_t size, std::size_t files) {
    return (kTimeStampLength + size + 2) * files;
}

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
// in memory and CR LF on disk. Only a regular file (or a link to one) is
// opened, without waiting: a named pipe, a device, a socket or a folder
// cannot be opened.
int LF_Append(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Write(const std::string& fileName, std::string_view text, bool timeStamp);
int LF_Read(const std::string& fileName, std::string& text, std::size_t maxBytes);
// The file's first maxBytes bytes as they are on disk; a regular file only.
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
// hundred thousand, and a map build may report one for every cell. The lines
// that a cap admits, problem lines or not, fill about kBytesWritten bytes of
// the logs at most (the line that passes the mark is written whole); past that
// every line is counted by kind instead, so that lines of many kinds, or a
// plain line echoed for each line of a file, stay bounded too. Kinds beyond
// kRepeatKinds share one count, so the cap's own memory and its count lines
// stay small as well.
class RepeatCap {
public:
    static constexpr uint64_t kRepeatsWritten = 20;
    static constexpr std::size_t kRepeatKinds = 1024;
    static constexpr uint64_t kBytesWritten = 256 * 1024;

    struct Dropped {
        LogSink sink;
        std::string kind;
        uint64_t count;
    };

    // The lines of one kind: counted, and written.
    struct Count {
        uint64_t seen = 0;
        uint64_t written = 0;
    };

    // Becomes the active cap until it ends. Inline, as the ending of a cap that
    // counted nothing: every exported call, some made once per cell, opens one.
    RepeatCap() noexcept : previous_(innermost), serial_(++madeSoFar) { innermost = this; }
    ~RepeatCap() { deactivate(); }
    RepeatCap(const RepeatCap&) = delete;
    RepeatCap& operator=(const RepeatCap&) = delete;

    // Stops capping; the kinds with lines left out, ordered by kind.
    std::vector<Dropped> end();
    // Stops capping without looking at what was counted.
    void deactivate() noexcept {
        if (active_) {
            active_ = false;
            innermost = previous_;
        }
    }
    // True when no line was counted by its kind, so none was left out.
    bool quiet() const { return seen_.empty(); }
    // The cap in force, or null.
    static RepeatCap* current() { return innermost; }

    // Counts a line that fills `bytes` bytes of the logs; true while it is to
    // be written. A capped line is a problem line, written while its kind has
    // lines to spare.
    bool admit(std::string_view text, LogSink sink, bool capped, std::size_t bytes);

    // The count of the line's kind, made when it is new.
    Count& countOf(std::string_view text, LogSink sink);
    // Counts a line of the count's kind as admit does.
    bool admitCount(Count& count, bool capped, std::size_t bytes);
    // True when no further problem line of the count's kind is written.
    bool spent(const Count& count) const;
    // Tells this cap from one made later at the same address.
    uint64_t serial() const { return serial_; }

private:
    friend class UncappedLines;
    static inline RepeatCap* innermost = nullptr;
    static inline uint64_t madeSoFar = 0;

    std::map<std::pair<LogSink, std::string>, Count> seen_;
    RepeatCap* previous_;
    uint64_t serial_;
    uint64_t bytes_ = 0;
    bool active_ = true;
};

// While it lives no cap is active: for the count lines of a cap that ends
// inside another, which would otherwise count them as lines of one kind.
class UncappedLines {
public:
    UncappedLines() noexcept;
    ~UncappedLines();
    UncappedLines(const UncappedLines&) = delete;
    UncappedLines& operator=(const UncappedLines&) = delete;

private:
    RepeatCap* saved_;
};

// True when a problem line is to be written: no cap is active, or the active
// cap admits it.
bool admitProblemLine(std::string_view text, LogSink sink);
// The same for any line that fills `bytes` bytes of the logs; a line that is
// not capped is refused only past the active cap's bytes.
bool admitLine(std::string_view text, LogSink sink, bool capped, std::size_t bytes);

// One problem line that a loop may report for every cell it visits. The active
// cap is asked for its kind's count once; while that kind is spent, a report is
// only counted, without its text being made, so a map's worth of reports costs
// little more than the loop itself.
class RepeatedLine {
public:
    explicit RepeatedLine(LogSink sink) : sink_(sink) {}

    LogSink sink() const { return sink_; }

    // True when the report was counted as one not written: its text need not be made.
    bool countIfSpent();
    // Counts a made line as admitLine does and keeps its kind's count; true
    // while the line is to be written.
    bool admit(std::string_view text, std::size_t bytes);

private:
    LogSink sink_;
    RepeatCap::Count* count_ = nullptr;
    uint64_t serial_ = 0;
};

} // namespace gallmond
