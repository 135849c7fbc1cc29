#include "text_file.h"

#include "log.h"

#include <gallmond/gallmond.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gallmond {

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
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
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

bool decodeUtf16(std::string& bytes, std::string& refusal) {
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

int writeTextFileSafely(const std::string& fileName, std::string_view text) {
    const std::filesystem::path target(fileName);
    // The game's start removes leftover temporary files of this name.
    std::string temp = (target.parent_path() / (target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return GALLMOND_CANNOT_OPEN;
    // Locked until the rename, through a second descriptor that outlives the
    // checked close: a locked temporary file belongs to a save in progress.
    flock(fd, LOCK_EX);
    const int lock = dup(fd);
    // The first failing step's reason is what the caller finds in errno.
    int reason = 0;
    const auto check = [&reason](bool done) {
        if (!done && reason == 0)
            reason = errno != 0 ? errno : EIO;
        return done;
    };
    errno = 0;
    const std::string bytes = toCrLf(text);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        ok = check(n > 0);
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = check(fsync(fd) == 0) && ok;
    // A new file gets the usual permissions rather than mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    ok = check(fchmod(fd, 0666 & ~mask) == 0) && ok;
    ok = check(close(fd) == 0) && ok;
    ok = ok && check(std::rename(temp.c_str(), fileName.c_str()) == 0);
    if (!ok)
        std::remove(temp.c_str());
    if (lock >= 0)
        close(lock);
    if (ok)
        return GALLMOND_OK;
    errno = reason;
    return GALLMOND_CANNOT_OPEN;
}

} // namespace gallmond
