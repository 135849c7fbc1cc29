// Storing the edited cave and the cave list into the set file, and the cave
// sets themselves: saving with its five modes, new caves, new, deleted and
// renamed sets, copying and moving caves, validation, and the conversion of a
// set in the older own format into a BDCFF set.
#pragma once

#include "editor/core/early_end.h"
#include "editor/core/set_file_names.h"
#include "game/core/game_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace qx7k::editor {

// A cave's side as far as the library's map holds it.
inline uint32_t mapSide(uint32_t side) { return std::min<uint32_t>(side, GALLMOND_MAP_SIZE); }

class EditorSession;
class IEditorWindow;

inline constexpr const char* kSaveError = "An error occured while trying to save the file";
inline constexpr const char* kFileExists = "This file already exists!";
inline constexpr const char* kDeleteSetQuestion =
    "Do you really want to delete this cave set? It will be erased from disk!";
inline constexpr const char* kNoFreeSetName = "No free file name is left for the cave set in Levels.";
inline constexpr const char* kSetNotDeleted = "The cave set could not be deleted.";
inline constexpr const char* kSetNotRenamed = "The cave set could not be renamed.";
// What an operation that writes the set at once did not do when the write failed.
inline constexpr const char* kCaveNotAdded = "The new cave was not added.";
inline constexpr const char* kCaveNotDeleted = "The cave was not deleted.";
inline constexpr const char* kCaveNotCopied = "The cave was not copied.";
inline constexpr const char* kCaveNotMoved = "The cave was not moved.";
inline constexpr const char* kSetNotConverted = "The cave set was not converted.";
inline constexpr const char* kSetNotMade = "The cave set was not made.";
inline constexpr const char16_t* kNewSetName = u"New cave set";

// A failed file operation's message: the message, and on the next line the
// file and the system's reason (when one is known).
std::string fileErrorText(std::string_view message, const std::filesystem::path& file,
                          const std::error_code& reason);
// The questions before deleting name what goes: the set's file, the cave's number and name.
std::string deleteSetQuestion(const std::string& fileName);
std::string deleteCaveQuestion(int32_t cave, const std::string& name);
inline constexpr const char* kUnsavedEditsQuestion = "The cave has unsaved changes. Quit without saving?";
// Quitting over unsaved edits names them as well: the cave's number and name, and the set's file.
std::string unsavedEditsQuestion(const std::string& setFile, int32_t cave, const std::string& name);
// The same for the cave the editor shows.
std::string unsavedEditsQuestion(const GameState& game);
// Before the set is written over its file when the file's import stopped
// early: where the reading stopped, what of the file lies beyond and is lost.
std::string earlyEndQuestion(const std::string& setFile, const EarlyEnd& end);
// The log line of a stop from outside (a signal, by name) that ends the program
// over unsaved edits: the set's file and the cave and level (from 1) dropped.
std::string droppedEditsLogLine(const GameState& game, std::string_view stopSignal);

// ZapiszEtap's modes.
enum SaveMode : int32_t {
    kSaveNoCaveChange = -1,
    kSaveCave = 0,
    kAppendCave = 1,
    kInsertCave = 2,
    kRemoveCave = 3,
};

// A new cave: 40 x 22, steel walls around, the inbox and the outbox at the top left.
inline constexpr uint32_t kNewCaveWidth = 40;
inline constexpr uint32_t kNewCaveHeight = 22;
inline constexpr uint32_t kNewCaveTime = 100;
// The library's predefined colours of slots 1..9: Black, Gray1, Purple, White,
// Green, Blue, Yellow, LightRed, Gray2.
inline constexpr std::array<uint8_t, 9> kNewCaveColours{0, 11, 4, 1, 5, 6, 7, 10, 12};

// The date new caves and sets are given, "yyyy-mm-dd" whatever the locale.
std::string dateText(const std::tm& day);
std::string localDate();

class CaveStore {
public:
    CaveStore(GameState& game, EditorSession& session);

    void setToday(std::function<std::string()> today) { today_ = std::move(today); }
    // The letters of a set's file name when the numbered names are all taken.
    void setRandomDraw(RandomDraw draw) { draw_ = std::move(draw); }

    // Saves the set with the cave list changed by mode (SaveMode) and reads it
    // back; then loads the cave of list row `row`, or for -1 the new cave of an
    // append, else the row that was selected. A set of the older own format is
    // written as a new ".bd" file that becomes the current set. A set whose
    // file was not read to its end is written over it only when the user says
    // so (earlyEndQuestion); No changes nothing. False when it was not saved:
    // the old file stays whole; a changed cave stays changed with its edits,
    // and after a failed write any other change is dropped, the set read again
    // from its file.
    bool ZapiszEtap(int32_t mode, int32_t row);
    // The defaults of a cave just inserted at this index.
    void StworzNowyEtap(int32_t cave);

    // Save needs an inbox and an outbox in the cave.
    bool BtnZapiszClick();
    // New cave at the end, new cave before the current one, delete the current
    // cave ("Are you sure?"). The cave list's operations are refused while the
    // cave is changed or tested; a set of the older own format is offered the
    // conversion instead.
    bool Nowyetap1Click();
    bool Wstawetap1Click();
    bool Usunetap1Click();
    // The copy and move dialog, then its OK: the current cave copied to or
    // moved to the position (0-based). Nothing is stored from the editor: the
    // cave is unchanged while they are reachable.
    bool copyCaveByDialog();
    bool moveCaveByDialog();
    bool copyCaveTo(int32_t position);
    bool moveCaveTo(int32_t position);

    // New, delete and rename cave set.
    void Nowyzestaw1Click();
    void Usunzestaw1Click();
    void Zmiennazwe1Click();

    // The settings into the cave and the library's validation remarks shown;
    // nothing written, the changed state as it was.
    void BtnValidateClick();

    // True when the set may be edited as it is (not of the older own format);
    // otherwise offers the conversion, converts and saves as the user chose,
    // and returns false.
    bool ConvertOldSetRandoms();
    // Every cave's cells left to the random fill: space, the element the
    // current level draws, or kept; each cave's values converted.
    void ConvertRandomsToSpace();
    void ConvertRandomsToLayout();
    void KeepRandomsConvertParams();

private:
    enum class RandomCells { Space, Layout, Keep };
    void convertRandoms(RandomCells choice);
    IEditorWindow& window();
    bool caveListUsable() const;
    bool caveMoveByDialog(bool copy);
    // True when the set may be written over its file: the file's import read
    // it to its end, the set is written elsewhere, or the user agreed to lose
    // what was not read.
    bool replacingAllowed();
    // ZapiszEtap; `notMade` ends the message of a failed write that drops the change.
    bool saveSet(int32_t mode, int32_t row, const char* notMade);
    int32_t rowAfterSave(int32_t mode, int32_t row) const;
    void loadCaveRow(int32_t row);
    void afterFailedSave(int32_t mode, const std::string& message, const char* notMade);
    bool loadSelectedSet();
    // A new set of one new cave written to path; the message of a failed write, or empty.
    std::string createSet(const std::filesystem::path& path, const std::string& name,
                          const std::string& author, const std::string& www, const std::string& description);

    GameState& game_;
    EditorSession& session_;
    std::function<std::string()> today_;
    RandomDraw draw_;
};

} // namespace qx7k::editor
