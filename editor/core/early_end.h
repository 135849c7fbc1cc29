// Where the import of a set file stopped before the file's end. A save writes
// only what was read, so whatever the file holds beyond that point would be
// lost with it: the save asks first (cave_store.h).
#pragma once

#include "game/core/library_api.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx7k::editor {

// The library hands out no record of where an import stopped. It is learned
// from the file itself (a zero byte ends the text the reader sees; a set whose
// [BDCFF] or [game] section never closes was cut short) and from the import
// remark that the library gives the cave the end of the text cut.
struct EarlyEnd {
    bool zeroByte = false; // a zero byte ended the text; otherwise the file ends too soon
    uint64_t line = 0;     // the line (from 1) where the reading stopped
    uint64_t offset = 0;   // the zero byte's place in the file, from 0
    // The cave being read there (from 1), or the last one read before that
    // point; 0 when no cave was read.
    int32_t cave = 0;
    bool insideCave = false;  // the end cut that cave: the rest of it was not read
    std::string caveName;     // 8-bit, as the library holds it
    uint64_t bytesBeyond = 0; // from the zero byte to the file's end
    uint64_t linesBeyond = 0; // lines that begin after the line of the zero byte
    // [cave] sections after the zero byte; in a file that ends too soon, those
    // that the cave left open took in as its own lines.
    uint64_t cavesBeyond = 0;
    bool operator==(const EarlyEnd&) const = default;
};

// The early end of the set that the library holds, imported from a file of
// these bytes; nothing when the import read the file to its end.
std::optional<EarlyEnd> findEarlyEnd(std::string_view fileBytes, const LibraryApi& lib);
// The same for the file on disk; nothing when the import was clean or the file cannot be read.
std::optional<EarlyEnd> findEarlyEnd(const std::filesystem::path& file, const LibraryApi& lib);

} // namespace qx7k::editor
