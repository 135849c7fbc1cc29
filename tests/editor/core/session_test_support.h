// Fixtures of the editor session's tests: a window that records what the
// session asks of it, a host that hands the game's editor hooks to the
// session, and a game on the real library (or on a copy of its table with an
// entry replaced) in a folder of its own with "Levels/".
#pragma once

#include "core_test_support.h"
#include "editor/core/editor_session.h"
#include "editor/core/format_conversion_dialog.h"
#include "game/core/cave_set_list.h"
#include "game/core/game_tick.h"
#include "game/core/profiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor::test {

using qx7k::test::RecordingHost;
using qx7k::test::RecordingSound;

class RecordingWindow : public IEditorWindow {
public:
    std::vector<std::string> calls;
    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    Rect palette;
    Rect game{100, 50, 648, 509};
    int32_t screen = 1280;
    WindowPlacement placement{"geometry before", 2};
    WindowPlacement restored;
    // Answers to the questions in turn; Yes once they run out.
    std::deque<bool> answers;
    std::vector<std::string> questions;
    // Runs once, inside the next question.
    std::function<void()> duringQuestion;
    std::vector<std::string> setTexts, caveTexts;
    int32_t setSelection = -1, caveSelection = -1;
    std::string label;
    int32_t levelPosition = -1;
    int32_t levelMaximum = -1;
    ColouredText importState;
    std::string remarks;
    bool usable = true;
    bool changedShown = false;
    bool conversionOpen = false;
    // What the cell editor holds when it is committed: it writes into the session's grids.
    std::function<void()> cellEdit;
    int32_t schemeSelection = -1;
    int conversionResult = kConversionCancelled;
    // The name dialogs opened (layout and texts), and what the user does in
    // each in turn: OK or Cancel with the texts typed; Cancel once they run out.
    struct NameDialog {
        NameDialogLayout layout;
        NameDialogTexts texts;
    };
    std::vector<NameDialog> nameDialogs;
    struct TypedNames {
        bool ok;
        NameDialogTexts texts;
    };
    std::deque<TypedNames> typedNames;
    std::optional<int32_t> chosenPosition;
    std::vector<std::string> messages;

    void showPalette() override { calls.push_back("show palette"); }
    void hidePalette() override { calls.push_back("hide palette"); }
    Rect paletteFrame() const override { return palette; }
    void undock() override { calls.push_back("undock"); }
    void setPaletteUsable(bool on) override {
        usable = on;
        calls.push_back(on ? "palette usable" : "palette shaded");
    }
    WindowPlacement gameWindowPlacement() const override { return placement; }
    void restoreGameWindowPlacement(const WindowPlacement& saved) override {
        restored = saved;
        calls.push_back("restore placement");
    }
    Rect gameWindowFrame() const override { return game; }
    void setGameWindowFrame(const Rect& frame) override {
        game = frame;
        calls.push_back("game frame");
    }
    int32_t screenWidth() const override { return screen; }
    void showGameWindowNormal() override { calls.push_back("game window normal"); }
    void setGameClientSize(int32_t width, int32_t height) override {
        calls.push_back("client " + std::to_string(width) + " x " + std::to_string(height));
    }
    void focusGameWindow() override { calls.push_back("focus game window"); }
    void fillSetList(const std::vector<std::string>& texts, int32_t selected) override {
        setTexts = texts;
        setSelection = selected;
        calls.push_back("fill sets");
    }
    void fillCaveList(const std::vector<std::string>& texts, int32_t selected) override {
        caveTexts = texts;
        caveSelection = selected;
        calls.push_back("fill caves");
    }
    void selectSet(int32_t row) override { setSelection = row; }
    void selectCave(int32_t row) override { caveSelection = row; }
    void focusSetList() override { calls.push_back("focus sets"); }
    void focusCaveList() override { calls.push_back("focus caves"); }
    void showChangedState(bool changed) override {
        changedShown = changed;
        calls.push_back(changed ? "changed" : "unchanged");
    }
    void setTestButtonEnabled(bool enabled) override {
        calls.push_back(enabled ? "test button on" : "test button off");
    }
    void setLoadedCaveLabel(const std::string& text) override { label = text; }
    void setLevelPosition(int32_t level) override { levelPosition = level; }
    void setLevelMaximum(int32_t maximum) override { levelMaximum = maximum; }
    void setImportState(const ColouredText& state) override { importState = state; }
    void showRemarks(const std::string& text) override { remarks = text; }
    void showCopyBuffer(const std::string& size, bool pasteEnabled) override {
        calls.push_back("copy buffer " + size + (pasteEnabled ? " paste" : ""));
    }
    void showCount(const ToolHooks::Count&) override { calls.push_back("count"); }
    void startThumbnailTimer() override { calls.push_back("thumbnail timer on"); }
    void stopThumbnailTimer() override { calls.push_back("thumbnail timer off"); }
    void settingsGridsChanged() override { calls.push_back("settings grids"); }
    void commitCellEdit() override {
        calls.push_back("commit cell edit");
        if (cellEdit)
            cellEdit();
    }
    void caveColoursChanged() override { calls.push_back("cave colours"); }
    void colourSchemesChanged(int32_t selected) override {
        schemeSelection = selected;
        calls.push_back("colour schemes");
    }
    bool conversionDialogOpen() const override { return conversionOpen; }
    int runConversionDialog() override {
        calls.push_back("conversion offer");
        return conversionResult;
    }
    bool runNameDialog(NameDialogLayout layout, NameDialogTexts& texts) override {
        nameDialogs.push_back({layout, texts});
        if (typedNames.empty())
            return false;
        texts = typedNames.front().texts;
        const bool ok = typedNames.front().ok;
        typedNames.pop_front();
        return ok;
    }
    std::optional<int32_t> runCaveMoveDialog(CaveMoveMode mode, int32_t source) override {
        calls.push_back(std::string(mode == CaveMoveMode::Copy ? "copy" : "move") + " dialog from " +
                        std::to_string(source));
        return chosenPosition;
    }
    void showFilesPage() override { calls.push_back("files page"); }
    bool ask(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + ": " + text);
        // What a modal loop would deliver while the question is open.
        if (duringQuestion)
            std::exchange(duringQuestion, {})();
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

// A value handed over to the setting's own cell (or the cell `offset` beside
// it), as the palette hands a cell editor's text over.
inline void handOverCell(EditorSession& session, int32_t id, const std::string& value, int32_t offset = 0) {
    const SettingPlace place = session.settings().FindSetting(id);
    session.settingsCellEdited(place.page, place.column + 1 + offset, place.row, value);
}

// The editor's hooks reach the session as the program's hooks hand them on;
// the tools' ticks are only recorded, so no test here rests on the tools.
class SessionHost : public RecordingHost {
public:
    EditorSession* session = nullptr;
    GameState* game = nullptr;
    void recordCaveResult(int32_t cave, int32_t level, bool finished) override {
        RecordingHost::recordCaveResult(cave, level, finished);
        RecordCaveResult(*game, cave, level, finished);
    }
    bool editorWindowExists() const override { return session != nullptr; }
    void editorSetLevelMaximum(int32_t maximum) override { session->setLevelMaximum(maximum); }
    void editorRefreshLists() override { session->refreshLists(); }
    void editorRefreshCaveView() override { session->refreshCaveView(); }
    void editorReturnAfterTest() override {
        RecordingHost::editorReturnAfterTest();
        session->PowrotDoEdytoraPoTescie();
    }
    int32_t editorFindCaveSet(const std::string& name, CaveSetFormat format) override {
        return session->WybierzZestaw(name, format);
    }
    void openEditor() override {
        RecordingHost::openEditor();
        session->WlaczEdytor();
    }
};

// The cave's parameter block byte for byte, and its random-fill list: what an
// unchanged cave must keep.
using ParamsBytes = std::array<unsigned char, sizeof(CaveParamsBlock)>;
inline ParamsBytes bytesOf(const CaveParamsBlock* block) {
    ParamsBytes bytes{};
    std::memcpy(bytes.data(), block, bytes.size());
    return bytes;
}

inline std::vector<std::pair<uint8_t, int32_t>> randomFillOf(GameState& game) {
    std::vector<std::pair<uint8_t, int32_t>> entries;
    for (uint32_t i = 0; i < game.lib.CP_GetRandomFillElements(game.cave.currentParams); ++i) {
        const RandomFillEntry* e = game.lib.CP_AtRandomFillElement(game.cave.currentParams, i);
        entries.emplace_back(e->element, e->probability);
    }
    return entries;
}

// Inboxes at (3,2) and (6,4), the outbox at (8,2), a boulder left to the
// random fill at (4,5).
inline const std::string kTestMap = "WWWWWWWWWW\n"
                                    "W.P....X.W\n"
                                    "W........W\n"
                                    "W....P...W\n"
                                    "W..@.....W\n"
                                    "WWWWWWWWWW\n";

// A set file holding the caves given, with the number of levels given.
inline std::string setOf(const std::string& name, const std::string& caves, int levels = 1) {
    return "[BDCFF]\n[game]\nName=" + name + "\nLevels=" + std::to_string(levels) + "\nLives=3 9\n" + caves +
           "[/game]\n[/BDCFF]\n";
}

// A 10 x 6 cave of the map given (six rows of ten), played by the default engine.
inline std::string caveOf(const std::string& name, const std::string& map, const std::string& extra = "") {
    return "[cave]\nName=" + name +
           "\nCaveScheduling=ms\nSize=10 6 0 0 9 5\nFrameTime=100\nCaveTime=50\nDiamondsRequired=2\n" +
           extra + "[map]\n" + map + "[/map]\n[/cave]\n";
}

// Where line n (from 1) of a text of LF lines begins.
inline std::size_t lineStart(const std::string& text, int line) {
    std::size_t at = 0;
    for (int n = 1; n < line; ++n)
        at = text.find('\n', at) + 1;
    return at;
}

class SessionTest : public qx7k::test::TempFolderTest {
protected:
    void SetUp() override {
        enter();
        std::filesystem::create_directory("Levels");
        CSD_Reset();
        api_ = linkedLibrary();
    }

    void TearDown() override {
        session_.reset();
        game_.reset();
        CSD_Reset();
    }

    // The game and its session on the library table as it stands (replace
    // entries of api_ before).
    void makeGame() {
        game_ = std::make_unique<GameState>(api_, host_, sound_);
        host_.attachTo(*game_);
        game_->keys = &keys_;
        game_->clockSeed = qx7k::test::fixedClockSeed;
        game_->view.clientWidth = 640;
        game_->view.clientHeight = 480;
        session_ = std::make_unique<EditorSession>(*game_, window_, std::filesystem::path(kSchemeFileName),
                                                   schemeWriter_);
        host_.session = session_.get();
        host_.game = game_.get();
    }

    static void writeLevel(const std::string& name, const std::string& text) {
        qx7k::test::writeFile(std::filesystem::path("Levels") / name, text);
    }

    // The sets in "Levels/" listed, and the editor entered from the title with the first.
    void enterEditor() {
        if (!game_)
            makeGame();
        ASSERT_TRUE(FindCaveSets(game(), false));
        game().machine.state = GameStateId::Title;
        session().WlaczEdytor();
        ASSERT_EQ(game().machine.state, GameStateId::Editor);
    }

    GameState& game() { return *game_; }
    EditorSession& session() { return *session_; }

    // Ticks the game until the condition holds; false after many ticks.
    bool tickUntil(const std::function<bool()>& condition, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            GameTick(*game_);
        }
        return condition();
    }

    LibraryApi api_{};
    SessionHost host_;
    RecordingSound sound_;
    KeyStateTable keys_;
    RecordingWindow window_;
    // Writes "kolory.txt" when set before makeGame(); the safe writer otherwise.
    SchemeFileWriter schemeWriter_;

private:
    std::unique_ptr<GameState> game_;
    std::unique_ptr<EditorSession> session_;
};

} // namespace qx7k::editor::test
