#include "game/core/profiles.h"
#include "game/core/text_routines.h"

#include "game/common/ascii_case.h"
#include "game/common/cp1250.h"
#include "game/common/unsavable_character.h"
#include "game/config/byte_stream.h"
#include "game/config/safe_file.h"
#include "game/config/stream_string.h"
#include "game/core/game_state.h"
#include "game/core/game_tick.h"

#include <gallmond/gallmond.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qx7k {
namespace {

// No profile list is larger: 64 KiB names of at most kMaxStreamStringLength.
constexpr std::size_t kMaxProfileListBytes = 16u << 20;

unsigned char foldAscii(char character) { return static_cast<unsigned char>(asciiUpper(character)); }

unsigned char foldLetters(char character) { return cp1250Upper(static_cast<unsigned char>(character)); }

int compareFolded(std::string_view first, std::string_view second, unsigned char (*fold)(char)) {
    const std::size_t n = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(first[i]);
        const unsigned char y = fold(second[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return first.size() == second.size() ? 0 : (first.size() < second.size() ? -1 : 1);
}

bool isControl(unsigned char character) { return character < 0x20 || character == 0x7F; }

// One part of a statistics file name: bytes that could reach another folder,
// split the name differently or make it invalid text become %XX.
std::string fileNamePart(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '_' || c == '%' || c == '/' || c == '\\' || isControl(u) || u >= 0x80) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool readU32(ByteReader& reader, uint32_t& value) {
    int32_t bits = 0;
    if (!reader.readI32(bits))
        return false;
    value = static_cast<uint32_t>(bits);
    return true;
}

bool readI64(ByteReader& reader, int64_t& value) {
    int32_t low = 0;
    int32_t high = 0;
    if (reader.remaining() < 8 || !reader.readI32(low) || !reader.readI32(high))
        return false;
    value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                 static_cast<uint32_t>(low));
    return true;
}

void writeI64(ByteWriter& writer, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    writer.i32(static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu)));
    writer.i32(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

// A count read from a file or grown by one never leaves 0 to kMaxStatsCount.
int64_t countInRange(int64_t count) { return std::clamp<int64_t>(count, 0, kMaxStatsCount); }

int64_t countPlusOne(int64_t count) { return count < kMaxStatsCount ? count + 1 : kMaxStatsCount; }

// What a file says brought into the values a game can give; false when that
// changed anything.
bool bringIntoRange(LevelStats& level) {
    const LevelStats read = level;
    level.played = countInRange(level.played);
    level.finished = countInRange(level.finished);
    if (level.bestTime < 0 || level.bestTime > kNoBestTime)
        level.bestTime = kNoBestTime;
    level.bestDiamonds = std::clamp<int64_t>(level.bestDiamonds, 0, kMaxBestDiamonds);
    level.bestScore = std::clamp<int64_t>(level.bestScore, 0, kMaxBestScore);
    return level == read;
}

// Reads one level's fields in file order; stops at the first one missing.
// `inRange` turns false when a value read had to be brought into range.
bool readLevel(ByteReader& reader, LevelStats& level, bool& inRange) {
    const bool whole = readU32(reader, level.checksum) && readI64(reader, level.played) &&
                       readI64(reader, level.finished) && readI64(reader, level.bestTime) &&
                       readI64(reader, level.bestDiamonds) && readI64(reader, level.bestScore);
    inRange = bringIntoRange(level) && inRange;
    return whole;
}

// Writes into the stats folder, creating it when it is missing.
bool saveFile(const std::string& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(kStatsFolder, ignored);
    return writeFileAtomically(path, bytes);
}

// Sets each level's matches flag from the cave's current checksum.
void checkChecksums(const LibraryApi& lib, ProfileStats& stats) {
    for (std::size_t c = 0; c < stats.caves.size(); ++c) {
        std::array<LevelStats, kStatsLevelCount>& levels = stats.caves[c].levels;
        const auto index = static_cast<uint32_t>(c);
        uint32_t current = 0;
        if (stats.format == CaveSetFormat::BDCFF) {
            // The level-0 checksum says which checksum version wrote it.
            current = lib.CSD_GetCaveCRC(index, levels[0].checksum >> 24);
        } else {
            current = lib.CSD_GetCaveCRC(index, lib.CSD_GetCurrentCRCVersion());
            if (levels[0].checksum == 0)
                levels[0].checksum = current;
        }
        for (LevelStats& level : levels)
            level.matches = level.checksum == current;
    }
}

} // namespace

bool sameProfileName(std::string_view first, std::string_view second) {
    return compareFolded(first, second, foldLetters) == 0;
}

bool profileNameLess(std::string_view first, std::string_view second) {
    const int folded = compareFolded(first, second, foldAscii);
    return folded != 0 ? folded < 0 : first < second;
}

namespace {

// The names of the list in the order the profile window shows them.
std::vector<const std::string*> sortedOrder(const ProfileList& list) {
    std::vector<const std::string*> order;
    for (const std::string& name : list.names)
        order.push_back(&name);
    std::stable_sort(order.begin(), order.end(), [](const std::string* first, const std::string* second) {
        return profileNameLess(*first, *second);
    });
    return order;
}

} // namespace

std::vector<std::string> sortedProfileNames(const ProfileList& list) {
    std::vector<std::string> names;
    for (const std::string* name : sortedOrder(list))
        names.push_back(*name);
    return names;
}

const std::string* sortedProfileName(const ProfileList& list, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.names.size())
        return nullptr;
    return sortedOrder(list)[static_cast<std::size_t>(index)];
}

bool isUsableProfileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxProfileNameLength || name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char character) {
        return character == '/' || character == '\\' || isControl(static_cast<unsigned char>(character));
    });
}

AddProfileResult addTypedProfile(ProfileList& list, std::u16string_view typed, std::string& refusal) {
    std::string bytes;
    if (const std::size_t unsavable = appendCp1250Bytes(typed, bytes);
        unsavable != std::u16string_view::npos) {
        refusal = unsavableCharacterMessage("name", typed, unsavable);
        return AddProfileResult::Unsavable;
    }
    refusal.clear();
    return addProfile(list, bytes);
}

AddProfileResult addProfile(ProfileList& list, std::string_view typed) {
    const std::string_view name = trimmedText(typed);
    if (name.empty())
        return AddProfileResult::Empty;
    if (!isUsableProfileName(name))
        return AddProfileResult::Unusable;
    if (std::any_of(list.names.begin(), list.names.end(),
                    [&](const std::string& existing) { return sameProfileName(existing, name); }))
        return AddProfileResult::Duplicate;
    list.names.emplace_back(name);
    const std::vector<std::string> sorted = sortedProfileNames(list);
    list.selected = static_cast<int32_t>(std::find(sorted.begin(), sorted.end(), name) - sorted.begin());
    return AddProfileResult::Added;
}

bool removeProfile(ProfileList& list, const std::string& name) {
    const auto found = std::find(list.names.begin(), list.names.end(), name);
    if (found == list.names.end())
        return false;
    list.names.erase(found);
    if (list.selected < 0 || static_cast<std::size_t>(list.selected) >= list.names.size())
        list.selected = 0;
    return true;
}

std::string encodeProfileList(const ProfileList& list) {
    ByteWriter writer;
    writer.i32(static_cast<int32_t>(list.names.size()));
    for (const std::string& name : list.names)
        WriteStreamString(writer, name);
    writer.i32(list.selected);
    return writer.bytes();
}

bool decodeProfileList(std::string_view bytes, ProfileList& list) {
    list.names.clear();
    list.selected = 0;
    ByteReader reader(bytes);
    int32_t count = 0;
    if (!reader.readI32(count) || count < 0)
        return false;
    // A count beyond what the file holds stops at the first name that cannot
    // be read: every read takes at least four bytes.
    std::vector<std::string> names;
    std::string name;
    bool whole = true;
    for (int32_t i = 0; i < count && whole; ++i) {
        whole = ReadStreamString(reader, name);
        if (whole)
            names.push_back(std::move(name));
    }
    int32_t selected = 0;
    whole = whole && reader.readI32(selected);
    if (whole)
        list.selected = selected >= 0 && selected < count ? selected : 0;
    else // past the damage, bytes that read as a name (the index as an empty one) name no player
        std::erase_if(names, [](const std::string& candidate) { return !isUsableProfileName(candidate); });
    list.names = std::move(names);
    return whole;
}

namespace {

// The list file is there, readable or not (a link counts, wherever it leads).
bool profileListFilePresent() {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(kProfileListFile, error));
}

// Before a damaged file is first written over, it is kept beside it; what
// `kind` of file ("List", "Stats") was kept or could not be is logged.
bool keepDamagedFile(const LibraryApi& lib, const char* kind, const std::string& path,
                     const std::string& backup, std::size_t maxBytes) {
    const bool kept = keepAsBackup(path, backup, maxBytes);
    const std::string line = "Profiles.Damaged" + std::string(kind) +
                             (kept ? ".KeptAs[" + backup + "]" : ".CannotKeep[" + backup + "].NotWritten");
    lib.CSD_Log(line.c_str(), 0, 1);
    return kept;
}

// A list whose file has gone since it was read has nothing to keep.
bool keepDamagedList(const LibraryApi& lib) {
    return !profileListFilePresent() ||
           keepDamagedFile(lib, "List", kProfileListFile, kProfileListBackupFile, kMaxProfileListBytes);
}

} // namespace

void LoadProfileList(GameState& game) {
    ProfileList& list = game.profiles.list;
    std::string bytes;
    if (readFilePrefix(kProfileListFile, kMaxProfileListBytes, bytes)) {
        list.damaged = !decodeProfileList(bytes, list);
    } else {
        list.names.clear();
        list.selected = 0;
        // A file that is there but cannot be read is kept like a damaged one.
        list.damaged = profileListFilePresent();
    }
    // The selected index of a damaged list is a guess: the player chooses again.
    if (list.names.empty() || list.damaged)
        game.config.options[kOptionRememberProfile] = 0;
    list.loaded = true;
}

std::string damagedProfileListMessage() {
    return std::string("The profile list ") + kProfileListFile +
           " is damaged: the profiles after the damage could not be read.\nThe old file is kept as " +
           kProfileListBackupFile + ".";
}

namespace {

void logNotSaved(const LibraryApi& lib, const std::string& path) {
    const std::string line = "Profiles.NotSaved[" + path + "]";
    lib.CSD_Log(line.c_str(), 0, 1);
}

bool hasStatsContext(const ProfileStats& stats) { return !stats.profile.empty() && !stats.setName.empty(); }

std::string currentStatsPath(const ProfileStats& stats) {
    return statsFilePath(stats.profile, stats.setName, stats.format);
}

// Writes the current statistics when they are unsaved; false when that fails.
bool saveUnsavedStats(GameState& game) {
    ProfileStats& s = game.profiles;
    if (!s.unsaved)
        return true;
    s.unsaved = !SaveProfileStats(game);
    if (s.unsaved)
        logNotSaved(game.lib, currentStatsPath(s));
    return !s.unsaved;
}

// Writes a statistics file, keeping a damaged one aside first.
bool saveStatsFile(GameState& game, const std::string& path, std::string_view bytes) {
    std::set<std::string>& damaged = game.profiles.damagedFiles;
    if (damaged.contains(path)) {
        // No statistics file of ours is larger: a set holds no more caves.
        constexpr std::size_t kMaxStatsFileBytes = 4 + std::size_t{GALLMOND_MAX_CAVES} * kCaveStatsBytes;
        if (!keepDamagedFile(game.lib, "Stats", path, path + std::string(kBackupExtension),
                             kMaxStatsFileBytes))
            return false;
        damaged.erase(path);
    }
    return saveFile(path, bytes);
}

// Writes the statistics files left from earlier contexts; false when any
// still fails (it stays for the next try).
bool savePendingFiles(GameState& game) {
    std::map<std::string, std::string>& pending = game.profiles.pendingFiles;
    bool all = true;
    for (auto file = pending.begin(); file != pending.end();) {
        if (saveStatsFile(game, file->first, file->second)) {
            file = pending.erase(file);
        } else {
            logNotSaved(game.lib, file->first);
            all = false;
            ++file;
        }
    }
    return all;
}

// Every statistics write still owed; false when any fails again.
bool saveOwedStats(GameState& game) {
    const bool current = saveUnsavedStats(game);
    return savePendingFiles(game) && current;
}

} // namespace

bool SaveProfileList(GameState& game) {
    ProfileList& list = game.profiles.list;
    if (list.damaged) {
        if (!keepDamagedList(game.lib))
            return false;
        list.damaged = false;
    }
    if (saveFile(kProfileListFile, encodeProfileList(list)))
        return true;
    logNotSaved(game.lib, kProfileListFile);
    return false;
}

void saveProfilesAtShutdown(GameState& game, ClosedBy closedBy) {
    // Every failure is logged where it happens.
    const bool listSaved = !game.profiles.list.loaded || SaveProfileList(game);
    const bool statsSaved = saveOwedStats(game);
    if (closedBy == ClosedBy::Stop)
        return;
    if (!listSaved)
        game.host.showError(kProfileListSaveErrorMessage);
    if (!statsSaved)
        game.host.showError(kStatsSaveErrorMessage);
}

std::string statsFilePath(std::string_view profile, std::string_view setName, CaveSetFormat format) {
    return std::string(kStatsFolder) + "/" + fileNamePart(profile) + "_" + fileNamePart(setName) +
           (format == CaveSetFormat::BDCFF ? "_BD" : "") + std::string(kStatsFileExtension);
}

std::string encodeProfileStats(const std::vector<CaveStats>& caves) {
    ByteWriter writer;
    writer.i32(static_cast<int32_t>(caves.size()));
    for (const CaveStats& cave : caves) {
        for (const LevelStats& level : cave.levels) {
            writer.i32(static_cast<int32_t>(level.checksum));
            writeI64(writer, level.played);
            writeI64(writer, level.finished);
            writeI64(writer, level.bestTime);
            writeI64(writer, level.bestDiamonds);
            writeI64(writer, level.bestScore);
        }
    }
    return writer.bytes();
}

bool decodeProfileStats(std::string_view bytes, std::vector<CaveStats>& caves) {
    ByteReader reader(bytes);
    int32_t stored = 0;
    if (!reader.readI32(stored) || stored < 0)
        return false;
    const std::size_t count = std::min(static_cast<std::size_t>(stored), caves.size());
    bool inRange = true;
    for (std::size_t c = 0; c < count; ++c) {
        for (LevelStats& level : caves[c].levels) {
            if (!readLevel(reader, level, inRange))
                return false;
        }
    }
    // Caves past the set's are not read; bytes past the file's own caves are damage.
    return inRange && (count < static_cast<std::size_t>(stored) || reader.remaining() == 0);
}

void LoadProfileStats(GameState& game, const std::string& profile, const std::string& setName,
                      CaveSetFormat format) {
    ProfileStats& s = game.profiles;
    // Results not on disk yet outlive their context until a write succeeds.
    if (s.unsaved)
        s.pendingFiles[currentStatsPath(s)] = encodeProfileStats(s.caves);
    s.unsaved = false;
    if (!savePendingFiles(game))
        ShowStatusMessage(game, kStatsSaveErrorStatus, false);
    s.caves.assign(game.lib.CSD_GetCaves(), CaveStats{});
    s.profile = profile;
    s.setName = setName;
    s.format = format;
    s.suffix = format == CaveSetFormat::BDCFF ? "_BD" : "";
    const std::string path = currentStatsPath(s);
    const auto kept = s.pendingFiles.find(path);
    if (kept != s.pendingFiles.end()) {
        // Newer than the file: they take its place and are written with the next save.
        decodeProfileStats(kept->second, s.caves);
        s.pendingFiles.erase(kept);
        s.unsaved = true;
    } else {
        std::string bytes;
        // One byte more than the set's caves take shows bytes after them.
        const FileRead read = readRegularFile(path, 4 + s.caves.size() * kCaveStatsBytes + 1, bytes);
        const bool clean =
            read == FileRead::Missing || (read == FileRead::Read && decodeProfileStats(bytes, s.caves));
        if (clean)
            s.damagedFiles.erase(path);
        else
            s.damagedFiles.insert(path);
    }
    checkChecksums(game.lib, s);
}

void LoadSetStatsForProfile(GameState& game, const std::string& setName, CaveSetFormat format) {
    const std::string profile = game.profiles.profile;
    LoadProfileStats(game, profile, setName, format);
}

void RecordCaveResult(GameState& game, int32_t cave, int32_t level, bool finished) {
    if (game.machine.editorOn || game.cave.gra.demo || cave < 1 || level < 0 || level >= kStatsLevelCount)
        return;
    ProfileStats& s = game.profiles;
    const auto index = static_cast<std::size_t>(cave - 1);
    if (index >= s.caves.size())
        s.caves.resize(index + 1); // caves added since the set was loaded
    CaveStats& stats = s.caves[index];
    const uint32_t current =
        game.lib.CSD_GetCaveCRC(static_cast<uint32_t>(index), game.lib.CSD_GetCurrentCRCVersion());
    for (LevelStats& l : stats.levels) {
        if (!l.matches)
            l = LevelStats{};
        l.checksum = current;
        l.matches = true;
    }
    LevelStats& l = stats.levels[static_cast<std::size_t>(level)];
    if (!game.player.hatching())
        l.played = countPlusOne(l.played);
    if (finished) {
        l.finished = countPlusOne(l.finished);
        if (!game.optionOn(kOptionNoTimeLimit)) {
            const CaveResultValues& r = game.cave.caveResult;
            l.bestTime = std::min<int64_t>(l.bestTime, static_cast<int64_t>(r.timeAtStart) - r.timeLeft);
            l.bestDiamonds = std::max<int64_t>(l.bestDiamonds, r.diamondsCollected);
            l.bestScore = std::max<int64_t>(l.bestScore, static_cast<int64_t>(r.scoreAtEnd) - r.scoreAtStart);
        }
    }
    s.unsaved = hasStatsContext(s);
    if (!saveOwedStats(game))
        ShowStatusMessage(game, kStatsSaveErrorStatus, false);
}

void ProfileFiles::loadSetStatsForProfile(const std::string& setName, CaveSetFormat format) {
    LoadSetStatsForProfile(game_, setName, format);
}

void ProfileFiles::recordCaveResult(int32_t cave, int32_t level, bool finished) {
    RecordCaveResult(game_, cave, level, finished);
}

bool SaveProfileStats(GameState& game) {
    const ProfileStats& s = game.profiles;
    if (!hasStatsContext(s))
        return false;
    return saveStatsFile(game, currentStatsPath(s), encodeProfileStats(s.caves));
}

const CaveStats* findCaveStats(const ProfileStats& stats, int32_t cave) {
    if (cave < 1 || static_cast<std::size_t>(cave) > stats.caves.size())
        return nullptr;
    return &stats.caves[static_cast<std::size_t>(cave - 1)];
}

LevelShade shadeOf(const LevelStats& level) {
    if (level.finished > 0)
        return LevelShade::Finished;
    return level.played > 0 ? LevelShade::Played : LevelShade::NeverPlayed;
}

bool caveChangedSinceLastGame(const ProfileStats& stats, int32_t cave) {
    const CaveStats* found = findCaveStats(stats, cave);
    return found && !found->levels[0].matches;
}

} // namespace qx7k
