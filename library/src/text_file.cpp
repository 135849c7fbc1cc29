#include "text_file.h"

#include <gallmond/gallmond.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

std::string fromCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

int writeTextFileSafely(const std::string& fileName, std::string_view text) {
    const std::filesystem::path target(fileName);
    // The game's start removes stale temporary files of this name.
    std::string temp = (target.parent_path() / (target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return GALLMOND_CANNOT_OPEN;
    const std::string bytes = toCrLf(text);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    // A new file gets the usual permissions rather than mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, 0666 & ~mask) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), fileName.c_str()) == 0)
        return GALLMOND_OK;
    std::remove(temp.c_str());
    return GALLMOND_CANNOT_OPEN;
}

} // namespace gallmond
