// Set names and file names: names on disk are the platform's, UTF-8; a set's
// name is 8-bit (Windows-1250), as the texts inside its file are. These are
// the one place where one becomes the other, for the editor and the game alike.
#pragma once

#include "game/common/cp1250.h"

#include <string>
#include <string_view>
#include <utility>

namespace qx7k {
namespace set_name_detail {

inline void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

inline void appendUtf16(std::u16string& out, char32_t point) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
        return;
    }
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
}

// The well-formed UTF-8 sequence at the start of `bytes`: its code point and
// length; a length of 0 when there is none (overlong forms, surrogates and
// points past U+10FFFF are not well formed).
inline std::pair<char32_t, std::size_t> utf8Sequence(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (bytes.size() < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        point = (point << 6) | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return {0, 0};
    return {point, length};
}

} // namespace set_name_detail

// The file name (without extension) a set of this 8-bit name is written under.
inline std::string setFileNameOf(std::string_view name) {
    std::string fileName;
    for (const char byte : name)
        set_name_detail::appendUtf8(fileName, cp1250Char(static_cast<unsigned char>(byte)));
    return fileName;
}

// A file name as the user sees it. Bytes that are no UTF-8 (a name written
// in the 8-bit code by an older program) are read as Windows-1250, so the
// name shows as it was meant and can be renamed.
inline std::u16string shownSetName(std::string_view fileName) {
    std::u16string shown;
    while (!fileName.empty()) {
        const auto [point, length] = set_name_detail::utf8Sequence(fileName);
        if (length == 0) {
            shown += cp1250Char(static_cast<unsigned char>(fileName[0]));
            fileName.remove_prefix(1);
            continue;
        }
        set_name_detail::appendUtf16(shown, point);
        fileName.remove_prefix(length);
    }
    return shown;
}

// A text of the platform (a file name, the system's reason for a failure) as
// an 8-bit text for messages and the game's screens; "?" for each character
// that the code page cannot hold.
inline std::string messageTextOf(std::string_view platformText) {
    std::string text;
    for (const char16_t unit : shownSetName(platformText)) {
        // A character beyond the 16-bit plane takes two units and shows as one mark.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue;
        const auto byte = cp1250Byte(unit);
        text += byte ? static_cast<char>(*byte) : '?';
    }
    return text;
}

} // namespace qx7k
