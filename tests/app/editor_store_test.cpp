// Storing from the real game window's editor: Save writes the set file that
// reads back with the edit, Cancel drops a change, the cave menu's items give
// their cave order in the written file, sets are made, renamed and deleted on
// disk, a failed save keeps the old file and says so, and no game tick runs
// while an editor dialog is open.
#include "editor/core/cave_store.h"
#include "editor/core/editor_session.h"
#include "editor_e2e_support.h"
#include "main_window_fixture.h"

// Qt's keywords come after the game's headers.
#include "editor/ui/cave_move_dialog.h"
#include "editor/ui/name_dialog.h"
#include "editor/ui/palette_window.h"
#include "store_test_support.h"
#include "tests/support/read_only_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace qx7k {
namespace {

using editor::test::caveNamesInFile;
using editor::test::ModalAnswerer;
using editor::test::setFiles;
using test::BoxAnswerer;
using test::MainWindowTest;
using test::readFile;

// The inbox at grid cell (3,2), the outbox at (8,2), and a boulder in the
// bottom row at grid column `boulder`, so that each cave has its own picture.
std::string caveText(const std::string& name, int boulder) {
    // The bottom row holds ten characters, and `boulder - 1` indexes it from zero, so
    // caveText("Alpha", 3) sets index 2 and gives "W.r......W". Beta at 5 gives "W...r....W" and
    // Gamma at 7 gives "W.....r..W". The caller must keep `boulder` between 1 and 10.
    std::string bottom = "W........W\n";
    bottom[static_cast<std::size_t>(boulder - 1)] = 'r';
    return "[cave]\nName=" + name +
           "\nCaveScheduling=ms\nSize=10 6 0 0 9 5\nFrameTime=100\nCaveTime=50\nDiamondsRequired=2\n"
           "Colors=Black Black Orange Gray1 White\n[map]\nWWWWWWWWWW\nW.P....X.W\nW........W\nW........W\n" +
           bottom + "WWWWWWWWWW\n[/map]\n[/cave]\n";
}

// Each test starts from a three-cave set, Alpha, Beta and Gamma, in Levels/Store.bd, and a config
// that names it as the last set. Through that config, enterEditor opens the editor on it.
class EditorStoreTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The set is written before the config that points at it. Each cave's boulder sits at a
        // different column, so cave thumbnails differ; the read-only test asserts this for the
        // first two.
        test::writeFile("Levels/Store.bd", "[BDCFF]\n[game]\nName=Store\nLevels=1\nLives=3 9\n" +
                                               caveText("Alpha", 3) + caveText("Beta", 5) +
                                               caveText("Gamma", 7) + "[/game]\n[/BDCFF]\n");
        // An ASSERT in SetUp ends the test here if the config cannot be written.
        ASSERT_TRUE(writeConfig([](ConfigRecord& config) { config.lastCaveSet = "Store.bd"; }));
    }

    // The window is destroyed at the end of each test, so a window from one test is not left alive
    // when the next begins.
    void TearDown() override { window_.reset(); }

    // The game window started, its title's editor key, then the editor on
    // Store.bd with its palette shown.
    void enterEditor() {
        // ASSERTs inside this helper return only from the helper. Every caller therefore checks
        // HasFatalFailure() straight after calling it.
        window_ = std::make_unique<TForm1>();
        startUp(*window_);
        ASSERT_FALSE(HasFatalFailure());
        GameState& g = game();
        // Ten ticks show that the game loop is running before the editor key is sent.
        ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= 10; }));
        tap(*window_, Qt::Key_E);
        ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette(), test::kDeadlineMs));
        // The selected set comes from the config's lastCaveSet written in SetUp.
        ASSERT_EQ(g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].fileName, "Store.bd");
    }
    TForm1& window() { return *window_; }
    GameState& game() { return window_->game(); }
    editor::TForm2& palette() { return window_->palette(); }
    editor::EditorSession& session() { return window_->editor(); }

    // The cave list's row clicked as the user does.
    void clickCave(int row) {
        // The row is scrolled into view first; otherwise its visualItemRect may lie outside the
        // viewport and the click could miss it.
        QListWidget& list = *palette().ListaEtapow();
        list.scrollToItem(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    // The menu as it pops up, and its item chosen.
    static void choose(QMenu& menu, const char* caption) {
        // The aboutToShow handlers run first, as they would when the menu pops up, so item texts
        // and enabled states are up to date before the lookup. trigger() runs the action
        // synchronously, so any modal dialog it opens must already have an answerer in place.
        emit menu.aboutToShow();
        const QList<QAction*> items = menu.actions();
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const QAction* action) { return action->text() == caption; });
        ASSERT_NE(item, items.end()) << caption;
        ASSERT_TRUE((*item)->isEnabled()) << caption;
        (*item)->trigger();
    }

    // Gives the name of the cave now loaded for play or editing, read from its current params.
    std::string loadedName() { return CaveParamsGetName(game().lib, game().cave.currentParams); }

    // Stays empty until enterEditor creates the window.
    std::unique_ptr<TForm1> window_;
};

TEST_F(EditorStoreTest, SaveWritesTheSetThatReadsBackWithTheEditAndCancelDropsAChange) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    const std::string before = readFile("Levels/Store.bd");

    // Validation is started from the Tools page, so the switch to the Files page can be seen.
    palette().Pg()->setCurrentIndex(editor::kPageTools);
    QTest::mouseClick(palette().BtnValidate(), Qt::LeftButton);
    EXPECT_EQ(palette().Pg()->currentIndex(), editor::kPageFiles) << "validation shows the Files page";
    EXPECT_EQ(readFile("Levels/Store.bd"), before) << "validation writes nothing";

    // Marking the cave as changed enables Save. The grid is then edited directly, without the
    // palette.
    session().markCaveChanged();
    ASSERT_TRUE(palette().BtnZapisz()->isEnabled());
    g.cave.grid.code(5, 3) = kBoulder;
    QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
    EXPECT_FALSE(palette().ChkZmieniony()->isChecked());
    const std::string saved = readFile("Levels/Store.bd");
    EXPECT_NE(saved.find("W...r....W"), std::string::npos) << saved;
    // A save keeps the cave order unchanged.
    EXPECT_EQ(caveNamesInFile(saved), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // Cancel reads the set from its file again: the saved boulder stays, the new diamond goes.
    session().markCaveChanged();
    g.cave.grid.code(6, 4) = kDiamond;
    // Cancel reads the file again and clears the changed mark, but the editor stays open.
    QTest::mouseClick(palette().BtnAnuluj(), Qt::LeftButton);
    EXPECT_FALSE(palette().ChkZmieniony()->isChecked());
    EXPECT_EQ(g.cave.grid.code(5, 3), kBoulder);
    EXPECT_NE(g.cave.grid.code(6, 4), kDiamond);
    EXPECT_EQ(readFile("Levels/Store.bd"), saved);
    EXPECT_EQ(g.machine.state, GameStateId::Editor);
}

TEST_F(EditorStoreTest, TheCaveMenuGivesTheCaveOrderInTheWrittenFile) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // The steps run in sequence on the same set, each step starting from the state the last one
    // left. `row` is zero-based; `loaded` is the one-based cave number expected afterwards.
    struct Step {
        int row; // selected first
        const char* item;
        int position;                   // chosen in the copy and move dialog
        std::vector<std::string> order; // "" a new cave
        int loaded;
    };
    // Trace: New cave appends a blank fifth... fourth cave and loads it (4). Insert at Beta puts a
    // blank at row 1 and loads it (2). Delete removes it again, and Beta takes row 1 (2). Copying
    // Beta to position 0 puts a copy in front (1). Moving that copy to position 3 leaves Alpha,
    // Beta, Gamma, Beta, blank (4). A position of -1 means no copy and move dialog is expected.
    const Step steps[] = {
        {0, "New cave", -1, {"Alpha", "Beta", "Gamma", ""}, 4},
        {1, "Insert cave", -1, {"Alpha", "", "Beta", "Gamma", ""}, 2},
        {1, "Delete cave", -1, {"Alpha", "Beta", "Gamma", ""}, 2},
        {1, "Kopiuj etap", 0, {"Beta", "Alpha", "Beta", "Gamma", ""}, 1},
        {0, "Przenies etap", 3, {"Alpha", "Beta", "Gamma", "Beta", ""}, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        clickCave(step.row);
        // Clicking a row loads its cave; cave numbers are one-based, so this is row + 1.
        ASSERT_EQ(g.cave.gra.currentCave, step.row + 1);
        // Both answerers are set up before the menu item is chosen, because the modal dialog
        // blocks inside trigger(). Each step makes new ones, so answered() counts only that step.
        ModalAnswerer<editor::TfrmCaveMove> dialog([&](editor::TfrmCaveMove& shown) {
            shown.findChild<QSlider*>("trPozycja")->setValue(step.position);
            shown.findChild<QPushButton*>("btnOK")->click();
        });
        std::string question;
        ModalAnswerer<QMessageBox> yes([&](QMessageBox& box) {
            question = box.text().toStdString();
            box.button(QMessageBox::Yes)->click();
        });
        choose(*palette().PopupEtap(), step.item);
        EXPECT_EQ(dialog.answered(), step.position >= 0);
        // currentCave is read after the delete. It still equals the deleted number, because the
        // next cave moves into that row and is loaded.
        EXPECT_EQ(question,
                  std::string(step.item) == "Delete cave"
                      ? "Are you sure?\nCave " + std::to_string(g.cave.gra.currentCave) + " will be deleted."
                      : "");
        // Each menu operation writes the set file at once, with no Save.
        EXPECT_EQ(caveNamesInFile(readFile("Levels/Store.bd")), step.order);
        EXPECT_EQ(g.cave.gra.currentCave, step.loaded);
        EXPECT_EQ(palette().ListaEtapow()->count(), static_cast<int>(step.order.size()));
        // A blank name in `order` stands for the new cave, whose name is expected to read back
        // empty.
        EXPECT_EQ(loadedName(), step.order[static_cast<std::size_t>(step.loaded - 1)]);
    }
}

TEST_F(EditorStoreTest, NewRenamedAndDeletedSetsActOnDisk) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // Store.bd is among these, because SetUp wrote it.
    const std::vector<std::string> shipped = setFiles();
    // Builds the shipped list plus one file, sorted, for comparing with setFiles().
    auto withFile = [&](const std::string& file) {
        std::vector<std::string> files = shipped;
        files.push_back(file);
        std::sort(files.begin(), files.end());
        return files;
    };
    // Makes a dialog answer that types `name` into the name field and clicks OK. It captures the
    // pointer, so the text must outlive the answer; string literals do.
    auto typeName = [](const char* name) {
        return [name](editor::TFrmNazwa& dialog) {
            dialog.findChild<QLineEdit*>("EdNazwa")->setText(name);
            dialog.findChild<QPushButton*>("BtnOk")->click();
        };
    };

    {
        // The block ends each name-dialog answerer before the next one is made.
        ModalAnswerer<editor::TFrmNazwa> dialog(typeName("Fresh"));
        choose(*palette().PopupZestaw(), "New cave set");
        ASSERT_TRUE(dialog.answered());
    }
    // A new set gets its own file, becomes the selected set and has one cave.
    EXPECT_EQ(setFiles(), withFile("Fresh.bd"));
    EXPECT_EQ(g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].fileName, "Fresh.bd");
    EXPECT_EQ(palette().ListaEtapow()->count(), 1);

    {
        // Rename acts on the selected set, now Fresh.bd, so Fresh.bd is replaced by Renamed.bd.
        ModalAnswerer<editor::TFrmNazwa> dialog(typeName("Renamed"));
        choose(*palette().PopupZestaw(), "Rename");
        ASSERT_TRUE(dialog.answered());
    }
    EXPECT_EQ(setFiles(), withFile("Renamed.bd"));
    EXPECT_EQ(g.sets.caveSets[static_cast<std::size_t>(g.sets.selectedSet)].fileName, "Renamed.bd");

    std::string question;
    ModalAnswerer<QMessageBox> yes([&](QMessageBox& box) {
        question = box.text().toStdString();
        box.button(QMessageBox::Yes)->click();
    });
    // Deleting the selected set, Renamed.bd, leaves exactly the files that were there at the
    // start.
    choose(*palette().PopupZestaw(), "Delete cave set");
    EXPECT_EQ(question, std::string(editor::kDeleteSetQuestion) + "\nRenamed.bd");
    EXPECT_EQ(setFiles(), shipped);
    EXPECT_EQ(palette().ListaZestawow()->count(), static_cast<int>(shipped.size()));
    EXPECT_EQ(g.machine.state, GameStateId::Editor);
}

// The file may not grow past a few bytes while the save runs: the export
// fails as on a full disk (read-only folders do not stop root).
class FileSizeLimit {
public:
    // Only the soft limit is lowered, to 64 bytes, which is far below Store.bd's size, so a save
    // cannot complete. Under POSIX, a write past the limit raises SIGXFSZ, which ends the process
    // by default. With the signal ignored, the write fails with EFBIG instead.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { lift(); }
    // lifted_ makes this run once. After an explicit lift(), the destructor leaves the limit and
    // the handler alone.
    void lift() {
        if (lifted_)
            return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // Holds both the soft and hard limits as they were, for lift() to restore.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool lifted_ = false;
};

TEST_F(EditorStoreTest, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    const std::string before = readFile("Levels/Store.bd");
    const std::vector<std::string> files = setFiles();
    session().markCaveChanged();
    g.cave.grid.code(5, 3) = kBoulder;

    std::string message;
    {
        FileSizeLimit limit;
        ModalAnswerer<QMessageBox> ok([&](QMessageBox& box) {
            // The limit is lifted as soon as the failure message shows. Nothing written after
            // that, while the box is handled or after it closes, meets the 64-byte cap.
            limit.lift();
            message = box.text().toStdString();
            box.accept();
        });
        QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
    }
    // The message is the editor's save error, then the path and the system text for EFBIG.
    EXPECT_EQ(message, std::string(editor::kSaveError) +
                           "\nLevels/Store.bd: " + std::generic_category().message(EFBIG))
        << "the file and the system's reason";
    EXPECT_EQ(readFile("Levels/Store.bd"), before);
    // An unchanged file list means the failed save left no temporary or partial file beside the
    // set.
    EXPECT_EQ(setFiles(), files) << "no half-written file is left";
    EXPECT_TRUE(palette().ChkZmieniony()->isChecked()) << "the edit is kept";
    EXPECT_EQ(g.cave.grid.code(5, 3), kBoulder);

    // The limit is gone by now, so the same Save succeeds and clears the changed mark.
    QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
    EXPECT_FALSE(palette().ChkZmieniony()->isChecked()) << "saved once the disk takes it";
    EXPECT_NE(readFile("Levels/Store.bd").find("W...r....W"), std::string::npos);
}

// Answers every message box while it lives: Yes to a question, OK to a
// message; the texts in order.
class MessageBoxes {
public:
    // Every 20 ms the timer looks at the active modal widget and handles it only if it is a
    // visible QMessageBox. seen_ keeps a box from being handled twice while it is closing. A box
    // with a Yes button gets Yes; any other box is accepted.
    MessageBoxes() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == seen_)
                return;
            seen_ = box;
            texts_.push_back(box->text().toStdString());
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        });
        timer_.start();
    }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    QTimer timer_;
    QMessageBox* seen_ = nullptr;
    std::vector<std::string> texts_;
};

// Levels/ read-only as on a read-only mount: each operation that writes at
// once fails, says that its change was not made, and leaves the set list, the
// cave list with its thumbnails and the cave shown as the files hold them. A
// later save writes none of the failed changes.
TEST_F(EditorStoreTest, WithLevelsReadOnlyTheListsStayAsTheFilesAre) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    const std::string set = readFile("Levels/Store.bd");
    const std::vector<std::string> files = setFiles();
    const std::vector<std::string> caves{"Alpha", "Beta", "Gamma"};
    ASSERT_EQ(caveNamesInFile(set), caves);
    clickCave(1);
    ASSERT_EQ(g.cave.gra.currentCave, 2);
    // The set list's rows, the current row, the caves and the thumbnails are recorded while
    // writing still works, as the baseline for every failed case.
    const int setRow = palette().ListaZestawow()->currentRow();
    std::vector<QString> setTexts;
    for (int row = 0; row < palette().ListaZestawow()->count(); ++row)
        setTexts.push_back(palette().ListaZestawow()->item(row)->text());
    std::vector<std::vector<uint8_t>> thumbnails;
    for (int cave = 1; cave <= 3; ++cave)
        thumbnails.push_back(session().caveThumbnail(cave).pixels);
    // Different thumbnails make the later comparison able to tell the caves apart.
    ASSERT_NE(thumbnails[0], thumbnails[1]);

    // The test is skipped, not failed, where the folder cannot be made read-only; running as root
    // is one such case, as FileSizeLimit's comment notes.
    test::ReadOnlyFolder readOnly("Levels");
    if (!readOnly.held())
        GTEST_SKIP() << "Levels/ cannot be made read-only here: " << readOnly.why();
    const std::string reason = std::generic_category().message(readOnly.reason());
    const std::string saveError = std::string(editor::kSaveError) + "\nLevels/";
    // `menu` picks the palette's cave or set menu through a member pointer. `position` -1 and a
    // null `name` each mean that dialog is not expected.
    struct Case {
        QMenu* (editor::TForm2::*menu)() const;
        const char* item;
        int position;     // in the copy and move dialog
        const char* name; // typed into the name dialog
        std::string message;
    };
    // Operations on caves fail while writing Store.bd, and New cave set fails on its new file. The
    // messages for these start with the save error. Rename and delete of a set start with their
    // own text, then the path.
    const Case cases[] = {
        {&editor::TForm2::PopupEtap, "New cave", -1, nullptr,
         saveError + "Store.bd: " + reason + "\n" + editor::kCaveNotAdded},
        {&editor::TForm2::PopupEtap, "Insert cave", -1, nullptr,
         saveError + "Store.bd: " + reason + "\n" + editor::kCaveNotAdded},
        {&editor::TForm2::PopupEtap, "Delete cave", -1, nullptr,
         saveError + "Store.bd: " + reason + "\n" + editor::kCaveNotDeleted},
        {&editor::TForm2::PopupEtap, "Kopiuj etap", 0, nullptr,
         saveError + "Store.bd: " + reason + "\n" + editor::kCaveNotCopied},
        {&editor::TForm2::PopupEtap, "Przenies etap", 2, nullptr,
         saveError + "Store.bd: " + reason + "\n" + editor::kCaveNotMoved},
        {&editor::TForm2::PopupZestaw, "New cave set", -1, "Fresh",
         saveError + "Fresh.bd: " + reason + "\n" + editor::kSetNotMade},
        {&editor::TForm2::PopupZestaw, "Rename", -1, "Renamed",
         std::string(editor::kSetNotRenamed) + "\nLevels/Store.bd: " + reason},
        {&editor::TForm2::PopupZestaw, "Delete cave set", -1, nullptr,
         std::string(editor::kSetNotDeleted) + "\nLevels/Store.bd: " + reason},
    };
    // No case changes anything, so each one starts from the same baseline recorded above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A new MessageBoxes for each case keeps only that case's texts.
        MessageBoxes boxes;
        ModalAnswerer<editor::TfrmCaveMove> moveDialog([&](editor::TfrmCaveMove& shown) {
            shown.findChild<QSlider*>("trPozycja")->setValue(c.position);
            shown.findChild<QPushButton*>("btnOK")->click();
        });
        ModalAnswerer<editor::TFrmNazwa> nameDialog([&](editor::TFrmNazwa& shown) {
            shown.findChild<QLineEdit*>("EdNazwa")->setText(c.name);
            shown.findChild<QPushButton*>("BtnOk")->click();
        });
        choose(*(palette().*c.menu)(), c.item);
        // Boxes are answered by polling, so the test waits until one has been seen. The last text
        // is the one checked.
        ASSERT_TRUE(waitFor([&] { return !boxes.texts().empty(); })) << "a message";
        EXPECT_EQ(boxes.texts().back(), c.message);
        EXPECT_EQ(moveDialog.answered(), c.position >= 0);
        EXPECT_EQ(nameDialog.answered(), c.name != nullptr);

        EXPECT_EQ(readFile("Levels/Store.bd"), set);
        EXPECT_EQ(setFiles(), files);
        ASSERT_EQ(palette().ListaZestawow()->count(), static_cast<int>(setTexts.size()));
        for (int row = 0; row < palette().ListaZestawow()->count(); ++row)
            EXPECT_EQ(palette().ListaZestawow()->item(row)->text(), setTexts[static_cast<std::size_t>(row)]);
        EXPECT_EQ(palette().ListaZestawow()->currentRow(), setRow);
        std::vector<std::string> library;
        // The library the game plays from must still hold the three caves, in their order.
        for (uint32_t cave = 0; cave < g.lib.CSD_GetCaves(); ++cave)
            library.push_back(CaveParamsGetName(g.lib, g.lib.CSD_AtCaveParams(cave)));
        EXPECT_EQ(library, caves);
        EXPECT_EQ(palette().ListaEtapow()->count(), 3);
        // The cave list keeps Beta, row 1, as its current row.
        EXPECT_EQ(palette().ListaEtapow()->currentRow(), 1);
        for (int cave = 1; cave <= 3; ++cave)
            EXPECT_EQ(session().caveThumbnail(cave).pixels, thumbnails[static_cast<std::size_t>(cave - 1)])
                << "thumbnail " << cave;
        EXPECT_EQ(g.cave.gra.currentCave, 2);
        EXPECT_EQ(loadedName(), "Beta");
        EXPECT_FALSE(palette().ChkZmieniony()->isChecked());
    }

    // Writable again, a save of the cave writes the set as it was, with the edit alone.
    readOnly.lift();
    session().markCaveChanged();
    g.cave.grid.code(5, 3) = kBoulder;
    QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
    EXPECT_FALSE(palette().ChkZmieniony()->isChecked());
    const std::string saved = readFile("Levels/Store.bd");
    EXPECT_EQ(caveNamesInFile(saved), caves);
    EXPECT_NE(saved.find("W...r....W"), std::string::npos) << saved;
    EXPECT_EQ(setFiles(), files);
}

TEST_F(EditorStoreTest, NoGameTickRunsWhileAnEditorDialogIsOpen) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // Ten further ticks show the editor's ticks run before any dialog is opened.
    const int32_t running = g.machine.tickCount + 10;
    ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= running; })) << "the editor's ticks run";

    int32_t opened = -1, closing = -1;
    // The tick count is read on entering the answer and again before closing. Meanwhile qWaitFor
    // keeps the dialog's event loop running.
    ModalAnswerer<editor::TfrmCaveMove> dialog([&](editor::TfrmCaveMove& shown) {
        opened = g.machine.tickCount;
        // Dozens of rounds of the dialog's loop, each of which would run the
        // ticks due, were they let run; counted, not timed, so load cannot thin them.
        int rounds = 0;
        QTimer round;
        QObject::connect(&round, &QTimer::timeout, [&rounds] { ++rounds; });
        // At 17 ms a round, 60 rounds take about a second. The 60-second deadline only stops the
        // wait from hanging.
        round.start(17);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 60; }, 60000));
        closing = g.machine.tickCount;
        shown.findChild<QPushButton*>("btnAnuluj")->click();
    });
    choose(*palette().PopupEtap(), "Kopiuj etap");
    ASSERT_TRUE(dialog.answered());
    // Equal counts mean no tick ran during the whole time the dialog was open.
    EXPECT_EQ(closing, opened);
    // The host's modal flag is cleared once the dialog closes; otherwise ticks would stay stopped.
    EXPECT_FALSE(window().host().modalOpen());
    EXPECT_TRUE(waitFor([&] { return g.machine.tickCount > closing + 10; })) << "the ticks run again";
}

// Store.bd damaged in Beta's map (its second row is line 33), and the
// question before a save writes over it: Enter answers No and the file stays
// byte for byte; Yes writes what was read, and the set is no longer damaged.
class DamagedStoreTest : public EditorStoreTest {
protected:
    // The damaged file replaces Store.bd before the editor starts, so the editor reads it at
    // startup. Only the caves read before the damage are loaded, and the label reports the damage.
    void saveOverTheDamage(const std::string& damaged, const std::string& question) {
        test::writeFile("Levels/Store.bd", damaged);
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(palette().LbDirty()->text(), QString("Import dirty!"));
        ASSERT_EQ(g().cave.gra.currentCave, 1);
        // `question` is the part each damage test supplies. The shared warning about writing only
        // what was read follows it.
        const std::string full = question + "\nSaving writes only what was read, in place of the whole file. "
                                            "Write it over the file?";
        session().markCaveChanged();
        g().cave.grid.code(5, 3) = kBoulder;
        {
            // NoButton makes the answerer press the default, as Enter does. The checks then show
            // that the default is No and that the question is asked only once.
            test::EveryBoxAnswerer enter(QMessageBox::NoButton);
            QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
            EXPECT_EQ(enter.texts(), std::vector<std::string>{full});
            EXPECT_EQ(enter.captions(), std::vector<std::string>{"Question"});
            EXPECT_EQ(enter.defaults(), std::vector<QMessageBox::StandardButton>{QMessageBox::No});
        }
        // Answering No keeps the file byte for byte and keeps the edit and the damage label.
        EXPECT_EQ(readFile("Levels/Store.bd"), damaged);
        EXPECT_TRUE(palette().ChkZmieniony()->isChecked()) << "the edit stays";
        EXPECT_EQ(g().cave.grid.code(5, 3), kBoulder);
        EXPECT_EQ(palette().LbDirty()->text(), QString("Import dirty!"));

        BoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
        EXPECT_EQ(yes.text(), full);
        const std::string saved = readFile("Levels/Store.bd");
        // Yes writes only what was read, Alpha and Beta. The set then counts as valid and the
        // label changes to OK.
        EXPECT_EQ(caveNamesInFile(saved), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_NE(saved.find("W...r....W"), std::string::npos) << "the edit is written";
        EXPECT_FALSE(palette().ChkZmieniony()->isChecked());
        EXPECT_EQ(palette().LbDirty()->text(), QString("Import OK"));
        EXPECT_EQ(g().sets.caveSets[static_cast<std::size_t>(g().sets.selectedSet)].state,
                  CaveSetState::Valid);
    }

    // Shorthand for game(), used inside saveOverTheDamage.
    GameState& g() { return game(); }
    // The second row of Beta's map, and its fifth character.
    std::size_t inBetasMap() {
        const std::string whole = readFile("Levels/Store.bd");
        // The search for the row starts from Beta's name, so it finds Beta's copy and not Alpha's.
        // Adding 4 gives the fifth character, the '.' after "W.P.".
        return whole.find("W.P....X.W", whole.find("Name=Beta")) + 4;
    }
};

TEST_F(DamagedStoreTest, AZeroByteInACavesMap) {
    std::string damaged = readFile("Levels/Store.bd");
    const std::size_t at = inBetasMap();
    // A zero byte at that offset stops the reading there. The message reports the offset and the
    // size - at bytes left unread.
    damaged[at] = '\0';
    saveOverTheDamage(damaged,
                      "The set file Store.bd was not read to its end.\nA zero byte stopped the reading in "
                      "cave 2, \"Beta\", at line 33 (offset " +
                          std::to_string(at) + ").\nNot read: the rest of cave 2 and what follows, " +
                          std::to_string(damaged.size() - at) + " bytes in 25 more lines, with 1 more cave.");
}

TEST_F(DamagedStoreTest, ATextCutInsideACave) {
    // Cutting the file at the same offset ends it inside Beta's map, so nothing remains beyond the
    // cut.
    saveOverTheDamage(
        readFile("Levels/Store.bd").substr(0, inBetasMap()),
        "The set file Store.bd was not read to its end.\nThe file ends in cave 2, \"Beta\", at line "
        "33: the rest of that cave is not in it.\nNothing of the file lies beyond.");
}

} // namespace
} // namespace qx7k
