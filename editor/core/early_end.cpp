#include "editor/core/early_end.h"

#include "game/config/safe_file.h"

namespace qx7k::editor {
namespace {

// Remarks of this kind are the import's own.
constexpr uint8_t kImportRemarks = 1;
// The start of the import remark on a cave that the end of the text cut.
constexpr std::string_view kEndOfDataRemark = "UnexpectedEndOfData.";

// The text as the reader sees it: a file with a UTF-16 byte-order mark one
// character a 16-bit unit (only files of ASCII units load), any other file
// byte for byte.
struct ReadText {
    std::string text;
    bool wide = false;
    uint64_t offsetOf(std::size_t at) const { return wide ? 2 + 2 * static_cast<uint64_t>(at) : at; }
};

ReadText readText(std::string_view bytes) {
    const auto byte = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]));
    };
    const bool little = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool big = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big)
        return {std::string(bytes), false};
    ReadText read{{}, true};
    read.text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
        read.text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return read;
}

// Lines end with CR LF, LF or CR alone; a CR LF ends its line at the LF.
bool endsLine(std::string_view text, std::size_t at) {
    return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

// The line (from 1) that holds the character at `at`.
uint64_t lineAt(std::string_view text, std::size_t at) {
    uint64_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        line += endsLine(text, i) ? 1 : 0;
    return line;
}

// The lines that begin after the line holding the character at `at`.
uint64_t linesAfter(std::string_view text, std::size_t at) {
    uint64_t lines = 0;
    for (std::size_t i = at; i + 1 < text.size(); ++i)
        lines += endsLine(text, i) ? 1 : 0;
    return lines;
}

// Each line of the text, without its line end, until `take` returns false.
template <class Take> void eachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !endsLine(text, at))
            continue;
        const std::size_t end = at > start && text[at - 1] == '\r' && at < text.size() ? at - 1 : at;
        if (!take(text.substr(start, end - start)))
            return;
        start = at + 1;
    }
}

// A section tag: after blanks and tabs, "[" or "[/", the name and "]".
struct SectionTag {
    std::string_view name;
    bool closing = false;
};

std::optional<SectionTag> sectionTag(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '[')
        return std::nullopt;
    line.remove_prefix(first + 1);
    SectionTag tag;
    if (!line.empty() && line[0] == '/') {
        tag.closing = true;
        line.remove_prefix(1);
    }
    const std::size_t end = line.find(']');
    if (end == std::string_view::npos)
        return std::nullopt;
    tag.name = line.substr(0, end);
    return tag;
}

// A set that opens its [BDCFF] or [game] section closes one of them, where the
// reading ends; one that never does was cut short. A text of caves alone opens neither.
bool setLeftOpen(std::string_view text) {
    bool opened = false;
    bool closed = false;
    eachLine(text, [&](std::string_view line) {
        const std::optional<SectionTag> tag = sectionTag(line);
        if (!tag || (tag->name != "BDCFF" && tag->name != "game"))
            return true;
        closed = tag->closing;
        opened = true;
        return !closed;
    });
    return opened && !closed;
}

uint64_t caveSections(std::string_view text) {
    uint64_t caves = 0;
    eachLine(text, [&](std::string_view line) {
        const std::optional<SectionTag> tag = sectionTag(line);
        caves += tag && !tag->closing && tag->name == "cave" ? 1 : 0;
        return true;
    });
    return caves;
}

bool cutByTheEnd(const LibraryApi& lib, CaveParamsBlock* cave) {
    const uint32_t remarks = lib.CP_GetRemarksCount(cave, kImportRemarks);
    for (uint32_t i = 0; i < remarks; ++i)
        if (CaveParamsGetRemark(lib, cave, kImportRemarks, i).starts_with(kEndOfDataRemark))
            return true;
    return false;
}

} // namespace

std::optional<EarlyEnd> findEarlyEnd(std::string_view fileBytes, const LibraryApi& lib) {
    const ReadText read = readText(fileBytes);
    const std::size_t zero = read.text.find('\0');
    const std::string_view text = std::string_view(read.text).substr(0, zero);
    // A cave left open takes every line up to the end of the text: only the last one can be cut.
    const uint32_t caves = lib.CSD_GetCaves();
    CaveParamsBlock* last = caves > 0 ? lib.CSD_AtCaveParams(caves - 1) : nullptr;
    EarlyEnd end;
    end.cave = static_cast<int32_t>(caves);
    end.insideCave = last && cutByTheEnd(lib, last);
    end.caveName = last ? CaveParamsGetName(lib, last) : std::string();
    if (zero == std::string::npos) {
        if (!end.insideCave && !setLeftOpen(text))
            return std::nullopt;
        end.line = text.empty() ? 0 : lineAt(text, text.size() - 1);
        const uint64_t sections = caveSections(text);
        end.cavesBeyond = sections > caves ? sections - caves : 0;
        return end;
    }
    end.zeroByte = true;
    end.line = lineAt(read.text, zero);
    end.offset = read.offsetOf(zero);
    end.bytesBeyond = fileBytes.size() - end.offset;
    end.linesBeyond = linesAfter(read.text, zero);
    end.cavesBeyond = caveSections(std::string_view(read.text).substr(zero + 1));
    return end;
}

std::optional<EarlyEnd> findEarlyEnd(const std::filesystem::path& file, const LibraryApi& lib) {
    // Every early end marks the import dirty: a clean set's file is not read again.
    if (!lib.CSD_IsImportDirty())
        return std::nullopt;
    std::string bytes;
    if (!readFilePrefix(file, GALLMOND_MAX_FILE_BYTES, bytes))
        return std::nullopt;
    return findEarlyEnd(std::string_view(bytes), lib);
}

} // namespace qx7k::editor
