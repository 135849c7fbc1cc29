/*
 * Formats messages in the C locale, writes and reads whole log files that must be regular files,
 * trims oversized logs, and limits repeated log lines. RepeatCap objects form a stack through
 * innermost and previous_; admitLine and admitProblemLine consult only the innermost one, which
 * counts lines by lineKind. RepeatedLine keeps a pointer to its kind's Count together with the
 * cap's serial, so later reports of a spent kind skip building their text. UncappedLines hides the
 * stack while a cap's own count lines are written.
 */
#include "log.h"

#include "clock.h"
#include "platform/files/regular_file.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gallmond {
namespace {

// Every successful SPRTS call overwrites this one process-wide copy, which GetLastSPRTS returns.
std::string lastFormatted;

// A kind longer than this is told apart by its start only.
constexpr std::size_t kKindLength = 200;
// The key under which kinds beyond kRepeatKinds share a single count.
const std::string kOtherKinds = "...";

// A log is opened at every line: a named pipe or a device in its place is
// refused at once, never waited on nor written into, and the line is dropped
// as for any log that cannot be opened.
int writeText(const std::string& fileName, std::string_view text, bool timeStamp, bool truncate) {
    // Truncation happens after the append open, so LF_Write uses the same open path; if ftruncate
    // fails, nothing is written.
    const qx7k::FileDescriptor file = qx7k::openRegularFileToAppend(fileName);
    if (!file.isOpen() || (truncate && ::ftruncate(file.get(), 0) != 0))
        return GALLMOND_CANNOT_OPEN;
    // The time stamp is joined to the text before toCrLf, so the whole line is converted at once.
    std::string out = timeStamp ? GetTimeStamp() : std::string();
    out += text;
    qx7k::writeAll(file.get(), toCrLf(out));
    return GALLMOND_OK;
}

} // namespace

std::string GetTimeStamp() {
    const LocalTime now = localTime();
    std::array<char, 127> buffer{};
    // Two-digit fields with the year reduced modulo 100 make the 20-character stamp, well within
    // the buffer.
    std::snprintf(buffer.data(), buffer.size(), "%02hu/%02hu/%02hu %02hu:%02hu:%02hu > ",
                  static_cast<unsigned short>(now.year % 100), static_cast<unsigned short>(now.month),
                  static_cast<unsigned short>(now.day), static_cast<unsigned short>(now.hour),
                  static_cast<unsigned short>(now.minute), static_cast<unsigned short>(now.second));
    return buffer.data();
}

std::string MakeLogPrefix(std::string_view method) {
    std::string prefix(method);
    prefix += "().";
    return prefix;
}

// Numbers are formatted in the C locale whatever the process locale is (the
// programs' toolkit sets it from the environment).
locale_t cLocale() {
    // Created once on the first call and then reused by every formatV.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string formatV(const char* format, std::va_list args) {
    std::array<char, kMaxMessage + 1> buffer;
    // uselocale affects only the calling thread and is restored right after formatting.
    const locale_t previous = uselocale(cLocale());
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    uselocale(previous);
    if (n < 0)
        return {};
    // vsnprintf returns the length it would have written, so the min keeps only the characters
    // actually stored; e.g. a 30000-character result keeps 20479.
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), kMaxMessage));
}

std::string& AppendFormattedText(std::string& text, const char* format, ...) {
    // A null format appends nothing and, unlike SPRTS, logs nothing.
    if (!format)
        return text;
    std::va_list args;
    va_start(args, format);
    text += formatV(format, args);
    va_end(args);
    return text;
}

std::string SPRTS(const char* format, ...) {
    if (!format) {
        logFailedPrecondition("SPRTS", "!Src");
        return {};
    }
    std::va_list args;
    va_start(args, format);
    lastFormatted = formatV(format, args);
    va_end(args);
    return lastFormatted;
}

std::string GetLastSPRTS() { return lastFormatted; }

int LF_Append(const std::string& fileName, std::string_view text, bool timeStamp) {
    return writeText(fileName, text, timeStamp, false);
}

int LF_Write(const std::string& fileName, std::string_view text, bool timeStamp) {
    return writeText(fileName, text, timeStamp, true);
}

int LF_Read(const std::string& fileName, std::string& text, std::size_t maxBytes) {
    std::string raw;
    // The whole file is read regardless of maxBytes; the cut applies after line ends are converted
    // to LF, so maxBytes counts LF-form characters.
    if (readFileBytes(fileName, raw, std::string::npos) != GALLMOND_OK)
        return GALLMOND_CANNOT_OPEN;
    text = lfLineEnds(raw);
    if (text.size() > maxBytes)
        text.resize(maxBytes);
    return GALLMOND_OK;
}

int readFileBytes(const std::string& fileName, std::string& bytes, std::size_t maxBytes) {
    return qx7k::readRegularFile(fileName, maxBytes, bytes) == qx7k::FileRead::Read ? GALLMOND_OK
                                                                                    : GALLMOND_CANNOT_OPEN;
}

void logFailedPrecondition(std::string_view method, std::string_view condition) {
    std::string line = MakeLogPrefix(method);
    line += condition;
    // The line goes through the active cap as an error-log problem line, so "...Level[5]" and
    // "...Level[7]" count as one kind.
    if (!admitProblemLine(line, LogSink::ErrorLog))
        return;
    line += '\n';
    LF_Append(kErrorLogName, line, true);
}

bool cutLogAtStart(const std::string& fileName) {
    qx7k::FileRead found = qx7k::FileRead::Unreadable;
    qx7k::FileDescriptor file = qx7k::openRegularFile(fileName, found);
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0)
        return false;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    std::string tail;
    // A log of at most kLogCutAbove bytes is left as it is; a larger one is read from kLogKeep
    // bytes before its end.
    if (size <= kLogCutAbove || ::lseek(file.get(), -static_cast<off_t>(kLogKeep), SEEK_END) < 0 ||
        !qx7k::readUpTo(file.get(), kLogKeep, tail))
        return false;
    // Closed before writeTextFileSafely rewrites the same file.
    file.close();
    // The kept part starts behind the first line end, so no line is cut in two.
    const std::size_t lineEnd = tail.find('\n');
    // A tail with no line end keeps nothing.
    tail.erase(0, lineEnd == std::string::npos ? tail.size() : lineEnd + 1);
    if (writeTextFileSafely(fileName, tail) != GALLMOND_OK)
        return false;
    LF_Append(fileName, SPRTS("LogCut.Size[%ju].Kept[%zu]\n", static_cast<uintmax_t>(size), tail.size()),
              true);
    return true;
}

// Brackets are kept but their contents, nested brackets included, are dropped: "Cell[3][4].Bad"
// and "A[1[2]]B" become "Cell[][].Bad" and "A[]B".
std::string lineKind(std::string_view text) {
    std::string kind;
    int depth = 0;
    for (char c : text) {
        if (c == '[' && depth++ > 0)
            continue;
        if (c == ']' && depth > 0 && --depth > 0)
            continue;
        if (depth > 0 && c != '[')
            continue;
        kind += c;
        // The first 200 characters are all that is compared.
        if (kind.size() == kKindLength)
            break;
    }
    return kind;
}

// seen_ is a std::map, so the result comes ordered by sink, then kind; only kinds with more lines
// seen than written appear.
std::vector<RepeatCap::Dropped> RepeatCap::end() {
    deactivate();
    std::vector<Dropped> dropped;
    for (const auto& [key, count] : seen_)
        if (count.seen > count.written)
            dropped.push_back({key.first, key.second, count.seen - count.written});
    return dropped;
}

bool RepeatCap::admit(std::string_view text, LogSink sink, bool capped, std::size_t bytes) {
    // A plain line needs its kind only once the bytes are spent.
    if (!capped && bytes_ < kBytesWritten) {
        bytes_ += bytes;
        return true;
    }
    return admitCount(countOf(text, sink), capped, bytes);
}

RepeatCap::Count& RepeatCap::countOf(std::string_view text, LogSink sink) {
    std::pair<LogSink, std::string> key{sink, lineKind(text)};
    auto it = seen_.find(key);
    if (it == seen_.end()) {
        // Kinds already counted keep their own entry; only new kinds past the limit share the
        // "..." entry.
        if (seen_.size() >= kRepeatKinds)
            key.second = kOtherKinds;
        it = seen_.try_emplace(std::move(key)).first;
    }
    return it->second;
}

bool RepeatCap::admitCount(Count& count, bool capped, std::size_t bytes) {
    ++count.seen;
    // The check comes before bytes are added, so the line that crosses kBytesWritten is still
    // admitted; a refused line is still counted in seen.
    if ((capped && count.written >= kRepeatsWritten) || bytes_ >= kBytesWritten)
        return false;
    ++count.written;
    bytes_ += bytes;
    return true;
}

bool RepeatCap::spent(const Count& count) const {
    return count.written >= kRepeatsWritten || bytes_ >= kBytesWritten;
}

// Restores the saved cap on destruction, so it must end before any cap made while it lives.
UncappedLines::UncappedLines() noexcept : saved_(RepeatCap::innermost) { RepeatCap::innermost = nullptr; }

UncappedLines::~UncappedLines() { RepeatCap::innermost = saved_; }

bool admitProblemLine(std::string_view text, LogSink sink) {
    // A line bound for both logs counts its bytes twice.
    return admitLine(text, sink, true, logBytes(text.size(), sink == LogSink::BothLogs ? 2 : 1));
}

bool admitLine(std::string_view text, LogSink sink, bool capped, std::size_t bytes) {
    RepeatCap* const activeCap = RepeatCap::current();
    return !activeCap || activeCap->admit(text, sink, capped, bytes);
}

bool RepeatedLine::countIfSpent() {
    RepeatCap* const activeCap = RepeatCap::current();
    // The serial check keeps a Count taken from a cap that has since ended from being used through
    // a later cap at the same address.
    if (!activeCap || !count_ || serial_ != activeCap->serial() || !activeCap->spent(*count_))
        return false;
    ++count_->seen;
    return true;
}

bool RepeatedLine::admit(std::string_view text, std::size_t bytes) {
    RepeatCap* const activeCap = RepeatCap::current();
    if (!activeCap)
        return true;
    // std::map nodes do not move, so the kept pointer stays valid while this cap lives.
    count_ = &activeCap->countOf(text, sink_);
    serial_ = activeCap->serial();
    return activeCap->admitCount(*count_, true, bytes);
}

} // namespace gallmond
