#include "editor/core/set_file_names.h"

#include "game/common/ascii_case.h"
#include "game/common/cp1250.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

constexpr int kNumberedNames = 1000;
constexpr int kLetterNameTries = 100;
constexpr int kLetters = 20;

void appendUtf8(std::string& out, char32_t point) {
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

void appendUtf16(std::u16string& out, char32_t point) {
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
std::pair<char32_t, std::size_t> utf8Sequence(std::string_view bytes) {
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

} // namespace

std::string setFileNameOf(std::string_view name) {
    std::string fileName;
    for (const char byte : name)
        appendUtf8(fileName, cp1250Char(static_cast<unsigned char>(byte)));
    return fileName;
}

std::u16string shownSetName(std::string_view fileName) {
    std::u16string shown;
    while (!fileName.empty()) {
        const auto [point, length] = utf8Sequence(fileName);
        if (length == 0) {
            shown += cp1250Char(static_cast<unsigned char>(fileName[0]));
            fileName.remove_prefix(1);
            continue;
        }
        appendUtf16(shown, point);
        fileName.remove_prefix(length);
    }
    return shown;
}

std::string messageTextOf(std::string_view platformText) {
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

FileNameTaken folderNameTaken(const std::filesystem::path& folder) {
    auto names = std::make_shared<std::vector<std::string>>();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names->push_back(asciiUpper(it->path().filename().string()));
    return [names](const std::string& fileName) {
        return std::find(names->begin(), names->end(), asciiUpper(fileName)) != names->end();
    };
}

std::optional<SetFileName> MakeUniqueSetFileName(const std::filesystem::path& folder, const std::string& base,
                                                 const FileNameTaken& taken, const RandomDraw& draw) {
    auto result = [&](const std::string& name) {
        return SetFileName{name, folder / (name + kSetFileExtension)};
    };
    std::string name = base;
    for (int n = 1; n < kNumberedNames; ++n) {
        if (!taken(name + kSetFileExtension))
            return result(name);
        name = base + " (" + std::to_string(n) + ")";
    }
    if (!taken(name + kSetFileExtension))
        return result(name);
    for (int tries = 0; tries < kLetterNameTries; ++tries) {
        name = base;
        for (int i = 0; i < kLetters; ++i)
            name += static_cast<char>('A' + std::clamp(draw(26), 0, 25));
        if (!taken(name + kSetFileExtension))
            return result(name);
    }
    return std::nullopt;
}

RenameResult renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                                    std::error_code& error) {
    error.clear();
    const auto failed = [&error](int reason) {
        error.assign(reason, std::generic_category());
        return reason == EEXIST ? RenameResult::Exists : RenameResult::Failed;
    };
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return RenameResult::Renamed;
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    // A file system without the flag: a hard link never replaces either.
    if (link(from.c_str(), to.c_str()) != 0)
        return failed(errno);
    if (unlink(from.c_str()) != 0) {
        const int reason = errno;
        unlink(to.c_str());
        return failed(reason);
    }
    return RenameResult::Renamed;
}

} // namespace qx7k::editor
