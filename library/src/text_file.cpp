/*
 * Converts line ends both ways, turns a UTF-16 text that starts with a byte-order mark into single
 * bytes when every unit is ASCII, and writes text atomically with CR LF line ends, mapping
 * failures onto the library's result codes.
 */
#include "text_file.h"

#include "log.h"
#include "platform/files/atomic_file.h"

#include <gallmond/gallmond.h>

#include <cerrno>
#include <new>

namespace gallmond {

std::string toCrLf(std::string_view text) {
    std::string out;
    // Reserves room for about one added CR per 16 characters.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // An LF already preceded by CR gets no second CR: "a\r\nb" stays as it is, while "a\nb"
        // becomes "a\r\nb".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string lfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        // A lone CR and a CR LF pair both become one LF: "a\rb\r\nc" gives "a\nb\nc".
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

bool decodeUtf16(std::string& bytes, std::string& refusal) {
    // Fewer than two bytes cannot hold a byte-order mark, so the text is kept as it is.
    if (bytes.size() < 2)
        return true;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const bool little = byte(0) == 0xFF && byte(1) == 0xFE;
    const bool big = byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big)
        return true;
    std::string text;
    text.reserve(bytes.size() / 2);
    uint32_t line = 1;
    // A last odd byte is half a character: left out.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
        // One unit beyond ASCII refuses the whole text and leaves bytes unchanged, naming the line
        // counted by LFs so far.
        if (unit >= 0x80) {
            refusal = SPRTS("Encoding[%s].CharacterBeyondAscii[U+%04X].Line[%u]",
                            little ? "UTF-16LE" : "UTF-16BE", unit, line);
            return false;
        }
        if (unit == '\n')
            ++line;
        text += static_cast<char>(unit);
    }
    bytes = std::move(text);
    return true;
}

int writeTextFileSafely(const std::string& fileName, std::string_view text) noexcept {
    try {
        // The whole text is converted before the writer makes its temporary
        // file, so running out of memory leaves nothing behind.
        if (qx7k::writeFileAtomically(fileName, toCrLf(text)))
            return GALLMOND_OK;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    }
    // The errno left by a failed write decides the code: out of memory reports the file as too
    // large, anything else as not openable.
    return errno == ENOMEM ? GALLMOND_FILE_TOO_LARGE : GALLMOND_CANNOT_OPEN;
}

} // namespace gallmond
