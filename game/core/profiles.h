// Player profiles and their per-cave statistics: the profile list
// "Stats/Profiles.kfg" and one statistics file per profile and cave set, keyed
// by the library's cave checksum.
#pragma once

#include "game/core/cave_set_format.h"
#include "game/core/timing.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qx7k {

class GameState;

inline constexpr const char* kStatsFolder = "Stats";
inline constexpr const char* kProfileListFile = "Stats/Profiles.kfg";
// Ends the name of every statistics file (statsFilePath).
inline constexpr std::string_view kStatsFileExtension = ".qxprof";
inline constexpr int kStatsLevelCount = 5;
inline constexpr int64_t kNoBestTime = 999;
// Bytes of one level and of one cave in a statistics file.
inline constexpr std::size_t kLevelStatsBytes = 44;
inline constexpr std::size_t kCaveStatsBytes = kStatsLevelCount * kLevelStatsBytes;
// Longest profile name, in bytes (keeps the statistics file names short).
inline constexpr std::size_t kMaxProfileNameLength = 64;
// The played and finished counts stop here: six digits are what a column of the
// statistics screen holds.
inline constexpr int64_t kMaxStatsCount = 999'999;
// The best diamonds and score no cave can pass, by the game's rules: a cave
// starts with at most 999 seconds and never gains any, a cave second lasts at
// most 1200 ms (72 ticks), the player takes at most one diamond a tick, and a
// diamond and each second of the time bonus are worth at most 99 points.
inline constexpr int64_t kMaxCaveSeconds = 999;
inline constexpr int64_t kMaxTicksPerCaveSecond = 1200 * kTicksPerSecond / 1000;
inline constexpr int64_t kMaxPointsEach = 99;
inline constexpr int64_t kMaxBestDiamonds = kMaxCaveSeconds * kMaxTicksPerCaveSecond;
inline constexpr int64_t kMaxBestScore = (kMaxBestDiamonds + kMaxCaveSeconds) * kMaxPointsEach;
// Where the old profile list is kept before a list that did not read cleanly is
// first written over.
inline constexpr const char* kProfileListBackupFile = "Stats/Profiles.kfg.bak";
// Ends the name a damaged statistics file is kept under before it is written over.
inline constexpr std::string_view kBackupExtension = ".bak";

// What the player is told when a profile file cannot be written: in a box, or
// on the status line while playing. What was not written stays in memory.
inline constexpr const char* kProfileListSaveErrorMessage = "Error saving profile list!";
inline constexpr const char* kStatsSaveErrorMessage = "Error saving statistics!";
inline constexpr const char* kStatsSaveErrorStatus = "ERROR SAVING STATISTICS!";

struct LevelStats {
    uint32_t checksum = 0; // 0: none
    bool matches = false;  // the checksum is the cave's current one (not stored)
    int64_t played = 0;
    int64_t finished = 0;
    int64_t bestTime = kNoBestTime; // cave seconds
    int64_t bestDiamonds = 0;
    int64_t bestScore = 0;

    bool operator==(const LevelStats&) const = default;
};

struct CaveStats {
    std::array<LevelStats, kStatsLevelCount> levels{};
    bool operator==(const CaveStats&) const = default;
};

// The names in the order they were added; `selected` indexes them in sorted
// order (SortedProfileNames), as the start window lists them.
struct ProfileList {
    std::vector<std::string> names;
    int32_t selected = 0;
    bool loaded = false;  // written back at shutdown only when set
    bool damaged = false; // the file did not read cleanly and has not been kept aside yet

    bool operator==(const ProfileList&) const = default;
};

// Everything the game keeps about profiles: the list, the current profile and
// cave set, and the statistics of that pair (one entry per cave of the set).
struct ProfileStats {
    ProfileList list;
    std::string profile;
    std::string setName; // the set's file name without extension
    CaveSetFormat format = CaveSetFormat::BDCFF;
    std::string suffix; // "_BD" for BDCFF, "" otherwise
    std::vector<CaveStats> caves;
    bool unsaved = false; // recorded results whose write failed: the shutdown tries again
    // Statistics files of earlier profile and set pairs whose write failed, by
    // path: written again with every later save and read back in place of the
    // file when their pair is loaded again.
    std::map<std::string, std::string> pendingFiles;
    // Statistics files, by path, that did not read cleanly and are not kept
    // aside yet: the first write over each keeps it as path + kBackupExtension.
    std::set<std::string> damagedFiles;
};

// Profile names (Windows-1250): the same whatever the case of any letter of
// the code page. They sort with only ASCII letters folded, as they always have,
// since the list file's selected index counts in that order.
bool sameProfileName(std::string_view first, std::string_view second);
bool profileNameLess(std::string_view first, std::string_view second);
std::vector<std::string> sortedProfileNames(const ProfileList& list);
// The name at a sorted position, or nullptr outside the list.
const std::string* sortedProfileName(const ProfileList& list, int32_t index);

// A name may be used for a new profile: not empty, at most
// kMaxProfileNameLength bytes, no path separator, no "..", no control character.
bool isUsableProfileName(std::string_view name);

enum class AddProfileResult { Added, Empty, Duplicate, Unusable, Unsavable };
// Adds a typed name (blanks trimmed) unless it is empty, unusable or already
// there in another letter case; an added name becomes the selected one.
AddProfileResult addProfile(ProfileList& list, std::string_view typed);
// addProfile for a name as a window hands it over: one with a character that
// Windows-1250 has no byte for is Unsavable, and `refusal` names that character.
AddProfileResult addTypedProfile(ProfileList& list, std::u16string_view typed, std::string& refusal);
// Removes the name (exact match); a selected index past the end becomes 0.
bool removeProfile(ProfileList& list, const std::string& name);

// The profile list file's bytes, and reading them back: false for damaged
// bytes, which keep every whole name before the damage; a selected index
// outside the names (or missing) becomes 0.
std::string encodeProfileList(const ProfileList& list);
[[nodiscard]] bool decodeProfileList(std::string_view bytes, ProfileList& list);

// Reads "Stats/Profiles.kfg" (a missing file gives an empty list, a damaged one
// the names it still holds and the damaged mark; anything in the file's place
// that is no regular file is a damaged one); an empty or damaged list turns
// the remember-profile option off. Marks the list loaded.
void LoadProfileList(GameState& game);
// What the profile choice tells the player when the list was damaged: the
// file, and where the old one is kept.
std::string damagedProfileListMessage();
// Writes the list whole; false (with a log line) when the old file had to be
// kept. The first write over a damaged list keeps the old file as
// kProfileListBackupFile (keepAsBackup, with a log line) and writes nothing
// when that fails.
[[nodiscard]] bool SaveProfileList(GameState& game);
// Who closes the program: the user, who is told of a file that could not be
// written in an error box, or a stop from outside (a logout, a shutdown, a
// kill), which no one is there to answer: the log alone keeps the failure.
enum class ClosedBy { User, Stop };
// At shutdown: writes the list when it was loaded, and the statistics whose
// writes failed; each kind that still fails is logged and, for the user, told
// in an error box.
void saveProfilesAtShutdown(GameState& game, ClosedBy closedBy = ClosedBy::User);

// "Stats/" + profile + "_" + set name + suffix + ".qxprof". Characters that
// could leave the folder or make two pairs meet ("_", "%", "/", "\", control
// characters, bytes above 127) are written as "%" and two hex digits.
std::string statsFilePath(std::string_view profile, std::string_view setName, CaveSetFormat format);

// Sets the context and loads its statistics, one entry per cave of the loaded
// set; a missing or short file leaves defaults where nothing was read. Each
// level's matches flag tells whether its checksum is the cave's current one.
// A file that did not read cleanly (decodeProfileStats, or no regular file) is
// noted in damagedFiles.
// Unsaved results of the context left are kept in pendingFiles, and every
// pending file is written again first (a failure shows on the status line).
void LoadProfileStats(GameState& game, const std::string& profile, const std::string& setName,
                      CaveSetFormat format);
// LoadProfileStats for the current profile; the program calls it whenever
// another cave set is loaded.
void LoadSetStatsForProfile(GameState& game, const std::string& setName, CaveSetFormat format);
// Records the end of cave `cave` (1-based) on `level` and saves the file with
// the pending ones; nothing in the editor or the demo. A failed write is
// logged, shown on the status line and kept for a later save.
void RecordCaveResult(GameState& game, int32_t cave, int32_t level, bool finished);

// Where the game keeps the players' results when a set is loaded and a cave
// ends. The program keeps them in the profile files; a game without players
// (tests, tools) keeps none, and a test may record the calls.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    virtual void loadSetStatsForProfile(const std::string& setName, CaveSetFormat format) = 0;
    virtual void recordCaveResult(int32_t cave, int32_t level, bool finished) = 0;
};

class QuietProfileStore : public IProfileStore {
public:
    void loadSetStatsForProfile(const std::string&, CaveSetFormat) override {}
    void recordCaveResult(int32_t, int32_t, bool) override {}
};

// The one instance every game without players shares: it keeps no state.
inline IProfileStore& noProfileStore() {
    static QuietProfileStore none;
    return none;
}

// The profile files of the game's current profile: LoadSetStatsForProfile and
// RecordCaveResult.
class ProfileFiles final : public IProfileStore {
public:
    explicit ProfileFiles(GameState& game) : game_(game) {}
    void loadSetStatsForProfile(const std::string& setName, CaveSetFormat format) override;
    void recordCaveResult(int32_t cave, int32_t level, bool finished) override;

private:
    GameState& game_;
};
// Writes the statistics file when there is a profile and a set name; false
// when nothing was written (the old file stays whole). A damaged file is kept
// aside first (with a log line), and nothing is written when that fails.
[[nodiscard]] bool SaveProfileStats(GameState& game);

// The statistics of cave `cave` (1-based), or nullptr beyond them.
const CaveStats* findCaveStats(const ProfileStats& stats, int32_t cave);
// How the statistics screen shows a level: finished on it, played, or never.
enum class LevelShade { NeverPlayed, Played, Finished };
LevelShade shadeOf(const LevelStats& level);
// The cave changed since its statistics were kept (level 0's checksum is not
// its current one): the statistics screen warns that they will be erased.
bool caveChangedSinceLastGame(const ProfileStats& stats, int32_t cave);
// The statistics file's bytes for the caves given, and reading them into caves
// already at their defaults: at most caves.size() caves are read, a short file
// keeps every field read before its end, and values outside their range are
// brought into it (counts 0 to kMaxStatsCount, a best time outside 0 to
// kNoBestTime is none, best diamonds 0 to kMaxBestDiamonds, best score 0 to
// kMaxBestScore). False when the bytes are damaged: too short for the count,
// a negative count, a value out of range, or bytes after the caves.
std::string encodeProfileStats(const std::vector<CaveStats>& caves);
bool decodeProfileStats(std::string_view bytes, std::vector<CaveStats>& caves);

} // namespace qx7k
