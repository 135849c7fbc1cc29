/*
 * Carries out the editor's set-level commands against the library's in-memory cave set and the set
 * files in the levels folder. Cave edits (save, append, insert, remove, copy, move) change the
 * library first, then saveSet validates, exports and reads the file back before reselecting a cave
 * row. Older-format sets are never overwritten: they are exported to a new unique ".bd" file and
 * selected under that name. Before an existing BDCFF file is replaced, replacingAllowed asks when
 * the file holds more than was read. New, delete and rename work on files directly, then rescan
 * the sets and reload the selection.
 */
#include "editor/core/cave_store.h"

#include "editor/core/editor_session.h"
#include "editor/core/format_conversion_dialog.h"
#include "editor/core/settings_fill.h"
#include "editor/core/typed_name.h"
#include "game/common/ascii_case.h"
#include "game/core/cave_set_list.h"
#include "game/core/element_codes.h"
#include "game/core/text_routines.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <system_error>

namespace qx7k::editor {
namespace {

// Every set-level text handed to the library is cut to its first 1024 bytes.
constexpr std::size_t kSetTextLimit = 1024;

std::filesystem::path levelsFolder() { return std::filesystem::path(kLevelsFolder); }

std::string cutSetText(const std::string& text) { return text.substr(0, kSetTextLimit); }

// A cave in a question: its number, and its name between commas when it has one.
std::string caveNamed(int32_t cave, const std::string& name) {
    // caveNamed(3, "Abc") gives `3, "Abc",` and caveNamed(3, "") gives just "3".
    return std::to_string(cave) + (name.empty() ? std::string() : ", \"" + name + "\",");
}

std::string fileErrorLines(std::string_view message, const std::filesystem::path& file,
                           const std::string& reason) {
    // The reason line is added after ": " only when there is one.
    std::string text = std::string(message) + "\n" + messageTextOf(file.string());
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

// Writes the set; the message of a failed write, or empty. The library's
// export leaves the system's reason in errno for a write that failed or a set
// too large; after any other failure errno says nothing. A set of more caves
// than a file may hold is refused for its cave count, which the message names.
std::string exportSet(const LibraryApi& lib, const std::filesystem::path& path) {
    // Cleared first so a value left by an earlier call is not reported as this export's reason.
    errno = 0;
    const int32_t result = lib.CSD_Export(path.string().c_str(), 0, -1);
    if (result == GALLMOND_OK)
        return {};
    const bool told = result == GALLMOND_CANNOT_OPEN || result == GALLMOND_FILE_TOO_LARGE;
    // errno is trusted only for the two results that set it and only when nonzero; otherwise the
    // message carries no reason.
    const std::error_code reason =
        told && errno != 0 ? std::error_code(errno, std::generic_category()) : std::error_code{};
    const uint32_t caves = lib.CSD_GetCaves();
    // Too many caves is reported by its count, since errno would not explain it.
    if (result == GALLMOND_FILE_TOO_LARGE && caves > GALLMOND_MAX_FILE_CAVES)
        return fileErrorLines(kSaveError, path,
                              std::to_string(caves) + " caves, more than the " +
                                  std::to_string(GALLMOND_MAX_FILE_CAVES) + " a cave-set file holds");
    return fileErrorText(kSaveError, path, reason);
}

} // namespace

std::string fileErrorText(std::string_view message, const std::filesystem::path& file,
                          const std::error_code& reason) {
    // An empty error_code adds no reason to the message.
    return fileErrorLines(message, file, reason ? messageTextOf(reason.message()) : std::string());
}

std::string deleteSetQuestion(const std::string& fileName) {
    return std::string(kDeleteSetQuestion) + "\n" + messageTextOf(fileName);
}

std::string deleteCaveQuestion(int32_t cave, const std::string& name) {
    return std::string(kAreYouSure) + "\nCave " + caveNamed(cave, name) + " will be deleted.";
}

std::string unsavedEditsQuestion(const std::string& setFile, int32_t cave, const std::string& name) {
    return std::string(kUnsavedEditsQuestion) + "\nThe changes to cave " + caveNamed(cave, name) + " in " +
           messageTextOf(setFile) + " will be lost.";
}

namespace {

// "1 byte", "2 bytes".
std::string counted(uint64_t count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

std::string earlyEndQuestion(const std::string& setFile, const EarlyEnd& end) {
    const std::string cave = caveNamed(end.cave, end.caveName);
    // Cave 0 means reading stopped before any cave began; otherwise insideCave tells whether it
    // stopped within that cave or after it.
    const std::string where = end.cave == 0    ? "before the first cave"
                              : end.insideCave ? "in cave " + cave
                                               : "after cave " + cave;
    const std::string line = " at line " + std::to_string(end.line);
    std::string text = "The set file " + messageTextOf(setFile) + " was not read to its end.\n";
    // Three cases: a zero byte cut the reading short, or an unclosed section swallowed later
    // caves, or the file simply ends early.
    if (end.zeroByte) {
        text += "A zero byte stopped the reading " + where + line + " (offset " + std::to_string(end.offset) +
                ").\nNot read: " +
                (end.insideCave ? "the rest of cave " + std::to_string(end.cave) + " and " : "") +
                "what follows, " + counted(end.bytesBeyond, "byte") + " in " +
                counted(end.linesBeyond, "more line") +
                (end.cavesBeyond > 0 ? ", with " + counted(end.cavesBeyond, "more cave") : "") + ".\n";
    } else if (end.cavesBeyond > 0) {
        // A section never closed took in the rest of the file, later caves included.
        text += "The file ends " + where + line +
                ", with a section of that cave never closed.\nNot read as caves: " +
                counted(end.cavesBeyond, "more cave") + " after it, taken into cave " +
                std::to_string(end.cave) + ".\n";
    } else {
        text += "The file ends " + where + line +
                (end.insideCave ? ": the rest of that cave is not in it.\n"
                                : ", without the set's closing tag.\n") +
                "Nothing of the file lies beyond.\n";
    }
    // Every variant ends with the same overwrite question, answered by replacingAllowed's ask.
    return text + "Saving writes only what was read, in place of the whole file. Write it over the file?";
}

namespace {

// The file of the set the editor shows; empty without one.
std::string shownSetFile(const GameState& game) {
    const std::vector<TZestawEtapow>& sets = game.sets.caveSets;
    const int32_t set = game.sets.selectedSet;
    // A selection outside the list gives an empty file name rather than indexing out of range.
    return set >= 0 && set < static_cast<int32_t>(sets.size()) ? sets[static_cast<std::size_t>(set)].fileName
                                                               : std::string();
}

} // namespace

std::string unsavedEditsQuestion(const GameState& game) {
    return unsavedEditsQuestion(shownSetFile(game), game.cave.gra.currentCave,
                                CaveParamsGetName(game.lib, game.cave.currentParams));
}

std::string droppedEditsLogLine(const GameState& game, std::string_view stopSignal) {
    return "Editor.Stopped[" + std::string(stopSignal) + "].UnsavedChangesDropped.Set[" +
           messageTextOf(shownSetFile(game)) + "].Cave[" + std::to_string(game.cave.gra.currentCave) +
           "].Level[" + std::to_string(game.cave.gra.level + 1) + "]";
}

std::string dateText(const std::tm& day) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the parts are zero-padded to
    // 4, 2 and 2 digits.
    return IntToStrZeroPad(4, day.tm_year + 1900) + "-" + IntToStrZeroPad(2, day.tm_mon + 1) + "-" +
           IntToStrZeroPad(2, day.tm_mday);
}

std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r writes into the local parts variable instead of shared static storage.
    localtime_r(&now, &parts);
    return dateText(parts);
}

CaveStore::CaveStore(GameState& game, EditorSession& session)
    : game_(game), session_(session), today_(localDate),
      draw_([&game](int32_t range) { return game.random.next(range); }) {}

IEditorWindow& CaveStore::window() { return session_.window(); }

bool CaveStore::caveListUsable() const {
    // Cave-list commands need no unsaved edits, no test play and a current cave that is 1-based
    // within the library's count.
    return !session_.caveChanged() && !game_.machine.testPlay && game_.cave.gra.currentCave >= 1 &&
           game_.cave.gra.currentCave <= static_cast<int32_t>(game_.lib.CSD_GetCaves());
}

bool CaveStore::replacingAllowed() {
    const GameState& g = game_;
    // With no selected set there is no file to protect.
    if (g.sets.selectedSet < 0 || g.sets.selectedSet >= static_cast<int32_t>(g.sets.caveSets.size()))
        return true;
    const TZestawEtapow& entry = g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)];
    // A set of the older own format is written to a new file.
    if (entry.format != CaveSetFormat::BDCFF)
        return true;
    // No early end means the file was read in full, so it may be replaced without asking.
    const std::optional<EarlyEnd> end = findEarlyEnd(levelsFolder() / entry.fileName, g.lib);
    return !end || window().ask(earlyEndQuestion(entry.fileName, *end), kQuestionCaption);
}

bool CaveStore::ZapiszEtap(int32_t mode, int32_t row) {
    if (!replacingAllowed())
        return false;
    // Appending or inserting reports "not added" and removing "not deleted"; every other mode
    // reports "not converted". A failed plain save never shows this text.
    const char* notMade = mode == kAppendCave || mode == kInsertCave ? kCaveNotAdded
                          : mode == kRemoveCave                      ? kCaveNotDeleted
                                                                     : kSetNotConverted;
    return saveSet(mode, row, notMade);
}

bool CaveStore::saveSet(int32_t mode, int32_t row, const char* notMade) {
    GameState& g = game_;
    const LibraryApi& lib = g.lib;
    if (g.sets.selectedSet < 0 || g.sets.selectedSet >= static_cast<int32_t>(g.sets.caveSets.size()))
        return false;
    // Copied because FindCaveSets later rebuilds caveSets.
    const TZestawEtapow entry = g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)];
    const uint32_t caves = lib.CSD_GetCaves();
    const auto cave = static_cast<uint32_t>(g.cave.gra.currentCave - 1);
    // Insert and remove need a current cave within the set; a currentCave below 1 is refused here.
    if ((mode == kInsertCave || mode == kRemoveCave) && (g.cave.gra.currentCave < 1 || cave >= caves))
        return false;

    // The set's real file, or a new ".bd" file beside a set of the older format.
    std::filesystem::path target = levelsFolder() / entry.fileName;
    std::optional<SetFileName> converted;
    // When no free name exists the command stops before the library is changed.
    if (entry.format == CaveSetFormat::OldQX7K) {
        converted = MakeUniqueSetFileName(levelsFolder(), entry.name, folderNameTaken(levelsFolder()), draw_);
        if (!converted) {
            window().showMessage(kNoFreeSetName);
            return false;
        }
        target = converted->path;
    }

    // Validating, writing and reading back a large set takes long.
    const WaitCursorScope busy(g.host);
    switch (mode) {
    case kSaveCave:
        session_.StoreCaveToLibrary();
        break;
    case kAppendCave:
        // Appending inserts at index caves, after the last one, and fills that slot as a new cave.
        lib.CSD_InsertCave(caves);
        StworzNowyEtap(static_cast<int32_t>(caves));
        break;
    case kInsertCave:
        lib.CSD_InsertCave(cave);
        StworzNowyEtap(static_cast<int32_t>(cave));
        break;
    case kRemoveCave:
        lib.CSD_RemoveCave(cave);
        g.dropCaveHandles();
        break;
    default:
        break;
    }
    lib.CSD_ValidateCavesInternalData();
    session_.ChkZmienionyClick(false);
    // A failed export leaves the library changed; afterFailedSave decides whether those changes
    // are kept or dropped.
    if (const std::string message = exportSet(lib, target); !message.empty()) {
        afterFailedSave(mode, message, notMade);
        return false;
    }
    if (converted) {
        // Rescanning lists the new file, and the set is then selected by its converted name as
        // BDCFF.
        if (!FindCaveSets(g, false))
            return false; // the program is closing
        g.sets.selectedSet = session_.WybierzZestaw(converted->name, CaveSetFormat::BDCFF);
    }
    // Reading the written file back makes the library hold exactly what the file holds.
    if (!LoadCaveSet(g, false))
        return false;
    session_.FillSetLists();
    loadCaveRow(rowAfterSave(mode, row));
    return true;
}

int32_t CaveStore::rowAfterSave(int32_t mode, int32_t row) const {
    const int32_t caves = game_.sets.caveCount;
    // An explicit row wins, appending shows the new last cave, and otherwise the row stays. After
    // removing the last of 5 caves, row 4 is past the 4 left, so cave 0 is shown.
    int32_t target = row >= 0 ? row : mode == kAppendCave ? caves - 1 : session_.caveRow();
    // Past the end after the last cave was removed: the first cave.
    if (target < 0 || target >= caves)
        target = 0;
    return target;
}

void CaveStore::loadCaveRow(int32_t row) {
    session_.selectCaveRow(row);
    session_.ZaladujEtap();
}

void CaveStore::afterFailedSave(int32_t mode, const std::string& message, const char* notMade) {
    if (mode == kSaveCave) {
        // The grid and the record still hold the edits: the user may save
        // again or cancel them (which reads the file again).
        window().showMessage(message);
        session_.markChangedAgain();
        return;
    }
    // A change that was to be written at once is dropped: the set, its lists
    // and thumbnails are what the file holds, and no later save writes the
    // change unasked. The cave shown before is shown again.
    if (!LoadCaveSet(game_, false))
        return; // the program is closing
    session_.FillSetLists();
    // kSaveNoCaveChange keeps the current row, or row 0 if the reloaded set is shorter.
    loadCaveRow(rowAfterSave(kSaveNoCaveChange, session_.caveRow()));
    window().showMessage(message + "\n" + notMade);
}

void CaveStore::StworzNowyEtap(int32_t cave) {
    const LibraryApi& lib = game_.lib;
    // A negative index, or a cave whose map or params the library cannot give, is left untouched.
    if (cave < 0)
        return;
    const auto index = static_cast<uint32_t>(cave);
    MapDataHandle* map = lib.CSD_AtMapData(index, 0, 0);
    CaveParamsBlock* params = lib.CSD_AtCaveParams(index);
    if (!map || !params)
        return;
    params->width = kNewCaveWidth;
    params->height = kNewCaveHeight;
    // Inbox at (1, 1) and outbox at (2, 1), just inside the top-left corner of the steel border
    // drawn next.
    lib.MD_SetElement(map, 1, 1, kLibInbox, kBaseLayer);
    lib.MD_SetElement(map, 2, 1, kLibOutbox, kBaseLayer);
    for (uint32_t x = 0; x < kNewCaveWidth; ++x) {
        lib.MD_SetElement(map, x, 0, kLibSteelWall, kBaseLayer);
        lib.MD_SetElement(map, x, kNewCaveHeight - 1, kLibSteelWall, kBaseLayer);
    }
    for (uint32_t y = 0; y < kNewCaveHeight; ++y) {
        lib.MD_SetElement(map, 0, y, kLibSteelWall, kBaseLayer);
        lib.MD_SetElement(map, kNewCaveWidth - 1, y, kLibSteelWall, kBaseLayer);
    }
    // Colour slots are filled from 1 upward from the new-cave list; slot 0 is not set here.
    for (std::size_t slot = 1; slot <= kNewCaveColours.size(); ++slot)
        lib.G_SetupCaveColorFromID(&params->colors[slot], kNewCaveColours[slot - 1]);
    // The new cave takes the set's author and web address, and today's date.
    lib.CP_SetAuthor(params, passText(copyText(lib.CSD_GetAuthor())));
    lib.CP_SetWWW(params, passText(copyText(lib.CSD_GetWWW())));
    lib.CP_SetDate(params, passText(cutSetText(today_())));
    params->diamondValue = 1;
    params->extraDiamondValue = 1;
    // Every level of the new cave gets the same time.
    std::fill(std::begin(params->caveTime), std::end(params->caveTime), kNewCaveTime);
}

bool CaveStore::BtnZapiszClick() {
    // Saving is refused during test play or when CheckInboxOutbox fails.
    if (game_.machine.testPlay || !session_.CheckInboxOutbox())
        return false;
    return ZapiszEtap(kSaveCave, -1);
}

bool CaveStore::Nowyetap1Click() {
    if (!caveListUsable() || !ConvertOldSetRandoms())
        return false;
    return ZapiszEtap(kAppendCave, -1);
}

bool CaveStore::Wstawetap1Click() {
    if (!caveListUsable() || !ConvertOldSetRandoms())
        return false;
    return ZapiszEtap(kInsertCave, -1);
}

bool CaveStore::Usunetap1Click() {
    // Removing needs at least two caves, so a set never becomes empty.
    if (!caveListUsable() || game_.lib.CSD_GetCaves() < 2 || !ConvertOldSetRandoms())
        return false;
    if (!window().ask(deleteCaveQuestion(game_.cave.gra.currentCave,
                                         CaveParamsGetName(game_.lib, game_.cave.currentParams)),
                      kQuestionCaption))
        return false;
    return ZapiszEtap(kRemoveCave, -1);
}

bool CaveStore::copyCaveByDialog() { return caveMoveByDialog(true); }

bool CaveStore::moveCaveByDialog() { return caveMoveByDialog(false); }

bool CaveStore::caveMoveByDialog(bool copy) {
    if (!caveListUsable() || !ConvertOldSetRandoms())
        return false;
    // The dialog receives the 0-based source and returns the chosen position, or nothing when
    // cancelled.
    const std::optional<int32_t> position = window().runCaveMoveDialog(
        copy ? CaveMoveMode::Copy : CaveMoveMode::Move, game_.cave.gra.currentCave - 1);
    if (!position)
        return false;
    return copy ? copyCaveTo(*position) : moveCaveTo(*position);
}

bool CaveStore::copyCaveTo(int32_t position) {
    if (!caveListUsable() || !ConvertOldSetRandoms())
        return false;
    const LibraryApi& lib = game_.lib;
    // A position equal to the cave count copies after the last cave.
    if (position < 0 || position > static_cast<int32_t>(lib.CSD_GetCaves()))
        return false;
    if (!replacingAllowed())
        return false;
    const auto target = static_cast<uint32_t>(position);
    auto source = static_cast<uint32_t>(game_.cave.gra.currentCave - 1);
    lib.CSD_InsertCave(target);
    // Inserting at or before the source pushes it down: copying cave 3 to position 1 inserts at 1,
    // and the source is then read from index 4.
    if (source >= target)
        ++source;
    lib.CSD_CopyCave(source, target);
    // Kept in step with the cave just inserted, before saveSet's row choice reads the count.
    ++game_.sets.caveCount;
    // The explicit row makes the copy the cave shown after the save.
    return saveSet(kSaveNoCaveChange, position, kCaveNotCopied);
}

bool CaveStore::moveCaveTo(int32_t position) {
    if (!caveListUsable() || !ConvertOldSetRandoms())
        return false;
    const LibraryApi& lib = game_.lib;
    const int32_t source = game_.cave.gra.currentCave - 1;
    // Moving a cave to its own place is refused as a no-op.
    if (position < 0 || position >= static_cast<int32_t>(lib.CSD_GetCaves()) || position == source ||
        !replacingAllowed())
        return false;
    lib.CSD_MoveCave(static_cast<uint32_t>(source), static_cast<uint32_t>(position));
    return saveSet(kSaveNoCaveChange, position, kCaveNotMoved);
}

bool CaveStore::loadSelectedSet() {
    if (!LoadCaveSet(game_, false))
        return false; // the program is closing
    session_.FillSetLists();
    session_.ZaladujEtap();
    return true;
}

std::string CaveStore::createSet(const std::filesystem::path& path, const std::string& name,
                                 const std::string& author, const std::string& www,
                                 const std::string& description) {
    const LibraryApi& lib = game_.lib;
    // createSet overwrites the current cave and level; Nowyzestaw1Click restores them when the
    // write fails.
    game_.cave.gra.currentCave = 1;
    game_.cave.gra.level = 0;
    // After the reset the new set holds exactly one fresh cave, at index 0.
    lib.CSD_Reset();
    game_.dropCaveHandles();
    lib.CSD_SetName(passText(cutSetText(name)));
    lib.CSD_SetAuthor(passText(cutSetText(author)));
    lib.CSD_SetWWW(passText(cutSetText(www)));
    lib.CSD_SetDesc(passText(cutSetText(description)));
    lib.CSD_SetDate(passText(cutSetText(today_())));
    lib.CSD_InsertCave(0);
    StworzNowyEtap(0);
    ConvertAllCaveMapsToObjects(lib);
    lib.CSD_ValidateCavesInternalData();
    // Returns the export's message, empty on success.
    return exportSet(lib, path);
}

void CaveStore::Nowyzestaw1Click() {
    if (game_.machine.testPlay || session_.caveChanged())
        return;
    NameDialogTexts texts{kNewSetName, {}, {}, {}};
    // The typed name is checked even on cancel, since it is used to select a set below.
    const bool ok = window().runNameDialog(NameDialogLayout::Long, texts);
    const TypedName name = checkTypedFileName(texts.name);
    // After a failed write the set that was current is read again, at its cave and level.
    std::optional<TZestawEtapow> previous;
    const int32_t cave = game_.cave.gra.currentCave, level = game_.cave.gra.level;
    std::string failure;
    if (ok) {
        const TypedName author = checkTypedText(texts.author);
        const TypedName www = checkTypedText(texts.www);
        const TypedName description = checkTypedText(texts.description);
        // The first refused field shows its refusal and ends the command without rescanning.
        for (const TypedName* typed : {&name, &author, &www, &description})
            if (!typed->accepted()) {
                window().showMessage(typed->refusal);
                return;
            }
        const std::string fileName = setFileNameOf(name.bytes) + kSetFileExtension;
        // folderNameTaken returns a check for names already in the levels folder.
        if (folderNameTaken(levelsFolder())(fileName)) {
            window().showMessage(kFileExists);
        } else {
            if (game_.sets.selectedSet >= 0 &&
                game_.sets.selectedSet < static_cast<int32_t>(game_.sets.caveSets.size()))
                previous = game_.sets.caveSets[static_cast<std::size_t>(game_.sets.selectedSet)];
            failure =
                createSet(levelsFolder() / fileName, name.bytes, author.bytes, www.bytes, description.bytes);
            // On success previous is cleared so the new set is the one selected below.
            if (failure.empty()) {
                previous.reset();
            } else {
                // On failure the cave and level that createSet reset are put back for the previous
                // set.
                game_.cave.gra.currentCave = cave;
                game_.cave.gra.level = level;
            }
        }
    }
    // Cancel too selects the set of the typed name, else the first set.
    if (!FindCaveSets(game_, false))
        return;
    game_.sets.selectedSet = previous
                                 ? session_.WybierzZestaw(previous->name, previous->format)
                                 : session_.WybierzZestaw(setFileNameOf(name.bytes), CaveSetFormat::BDCFF);
    // The failure is reported only once the previous set has been loaded again.
    if (loadSelectedSet() && !failure.empty())
        window().showMessage(failure + "\n" + kSetNotMade);
}

void CaveStore::Usunzestaw1Click() {
    GameState& g = game_;
    // Deleting needs at least two sets and a valid selection, so one set always remains.
    if (g.machine.testPlay || session_.caveChanged() || g.sets.caveSets.size() < 2 ||
        g.sets.selectedSet < 0 || g.sets.selectedSet >= static_cast<int32_t>(g.sets.caveSets.size()))
        return;
    const std::string& fileName = g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].fileName;
    if (!window().ask(deleteSetQuestion(fileName), kQuestionCaption))
        return;
    std::error_code error;
    // remove returns false both when the file is already gone, with no error set, and when removal
    // fails.
    if (!std::filesystem::remove(levelsFolder() / fileName, error)) {
        // Gone already is no reason: the file was not there to delete.
        if (!error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        window().showMessage(fileErrorText(kSetNotDeleted, levelsFolder() / fileName, error));
        return;
    }
    // The set that followed the deleted one now has its index (past the end: the first).
    if (!FindCaveSets(g, false))
        return;
    loadSelectedSet();
}

void CaveStore::Zmiennazwe1Click() {
    GameState& g = game_;
    if (g.machine.testPlay || session_.caveChanged() || g.sets.selectedSet < 0 ||
        g.sets.selectedSet >= static_cast<int32_t>(g.sets.caveSets.size()))
        return;
    const TZestawEtapow entry = g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)];
    // The dialog opens with the set's current name.
    NameDialogTexts texts{shownSetName(entry.name), {}, {}, {}};
    const bool ok = window().runNameDialog(NameDialogLayout::Short, texts);
    const TypedName name = checkTypedFileName(texts.name);
    if (ok) {
        if (!name.accepted()) {
            window().showMessage(name.refusal);
            return;
        }
        // The extension stays as it is on disk.
        const std::string fileName = setFileNameOf(name.bytes) + entry.fileName.substr(entry.name.size());
        // An unchanged file name skips the rename and only reloads.
        if (fileName != entry.fileName) {
            // Only the set itself may match the new name without regard to case.
            if (!equalsIgnoreAsciiCase(fileName, entry.fileName) &&
                folderNameTaken(levelsFolder())(fileName)) {
                window().showMessage(kFileExists);
                return;
            }
            std::error_code reason;
            switch (
                renameWithoutReplacing(levelsFolder() / entry.fileName, levelsFolder() / fileName, reason)) {
            case RenameResult::Renamed:
                break;
            case RenameResult::Exists:
                window().showMessage(kFileExists);
                return;
            case RenameResult::Failed:
                window().showMessage(fileErrorText(kSetNotRenamed, levelsFolder() / entry.fileName, reason));
                return;
            }
        }
    }
    // Reached on cancel too: the set is selected by the typed name after a rescan.
    if (!FindCaveSets(g, false))
        return;
    g.sets.selectedSet = session_.WybierzZestaw(setFileNameOf(name.bytes), entry.format);
    loadSelectedSet();
}

void CaveStore::BtnValidateClick() {
    if (!game_.cave.currentParams)
        return;
    // The edited grid is applied first so caveEdited and StoreCaveToLibrary see the latest edits.
    session_.applyEditedGrid();
    // An unchanged cave is what the library holds: storing it would rewrite
    // its colours, and the next save would write that.
    if (session_.caveEdited())
        session_.StoreCaveToLibrary();
    game_.lib.CSD_ValidateCavesInternalData();
    // The play layer is rebuilt from the validated data.
    rebuildPlayLayer(game_);
    window().showFilesPage();
    session_.ShowCaveRemarks();
}

bool CaveStore::ConvertOldSetRandoms() {
    // Only older-format sets need converting; every other set lets the calling command go on.
    if (selectedSetFormat(game_.sets) != CaveSetFormat::OldQX7K)
        return true;
    // Each choice converts every cave and writes the set to a new file. The function still returns
    // false, so the calling command stops here.
    switch (window().runConversionDialog()) {
    case kConversionResults[0]:
        ConvertRandomsToSpace();
        ZapiszEtap(kSaveNoCaveChange, -1);
        break;
    case kConversionResults[1]:
        ConvertRandomsToLayout();
        ZapiszEtap(kSaveNoCaveChange, -1);
        break;
    case kConversionResults[2]:
        KeepRandomsConvertParams();
        ZapiszEtap(kSaveNoCaveChange, -1);
        break;
    default:
        break;
    }
    return false;
}

void CaveStore::ConvertRandomsToSpace() { convertRandoms(RandomCells::Space); }

void CaveStore::ConvertRandomsToLayout() { convertRandoms(RandomCells::Layout); }

void CaveStore::KeepRandomsConvertParams() { convertRandoms(RandomCells::Keep); }

void CaveStore::convertRandoms(RandomCells choice) {
    const LibraryApi& lib = game_.lib;
    const uint32_t caves = lib.CSD_GetCaves();
    for (uint32_t cave = 0; cave < caves; ++cave) {
        // Builds the play layer of the current level: its flags mark the cells still random.
        MapDataHandle* map = lib.CSD_AtMapData(cave, game_.cave.gra.level, 1);
        CaveParamsBlock* params = lib.CSD_AtCaveParams(cave);
        if (!map || !params)
            continue;
        // Keep leaves the base layer as it is. Space writes empty space into the cells still
        // random. Layout writes the element the play layer drew there.
        if (choice != RandomCells::Keep)
            for (uint32_t y = 0; y < mapSide(params->height); ++y)
                for (uint32_t x = 0; x < mapSide(params->width); ++x) {
                    const MapCell* cell = MapDataAtElement(lib, map, x, y, kPlayLayer);
                    if (!cell || !leftToRandomFill(*cell))
                        continue;
                    const uint8_t element = choice == RandomCells::Space ? uint8_t{kLibSpace} : cell->element;
                    lib.MD_SetElement(map, x, y, element, kBaseLayer);
                }
        // Params still marked old are transformed whichever choice was made.
        if (params->oldFormat != 0)
            lib.CP_TransformFromOldQX7K(params);
    }
}

} // namespace qx7k::editor
