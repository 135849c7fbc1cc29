// The palette's storing side over a real session: Save, Validate, the set and
// cave menus with their enabling rules, the dialogs they open answered from
// inside their loops, the modal notice around each dialog, and the Files page
// kept while a set of the older own format is selected.
#include "editor/ui/palette_window.h"

#include "editor/ui/cave_move_dialog.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/format_conversion_offer.h"
#include "editor/ui/name_dialog.h"
#include "palette_test_support.h"
#include "store_test_support.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

namespace fs = std::filesystem;
using qx7k::test::readFile;
using test::caveNamesInFile;
using test::caveOf;
using test::ModalAnswerer;
using test::setFiles;
using test::setOf;

// The inbox at grid cell (3,2), the outbox at (8,2).
const std::string kMap = "WWWWWWWWWW\n"
                         "W.P....X.W\n"
                         "W........W\n"
                         "W........W\n"
                         "W........W\n"
                         "WWWWWWWWWW\n";

// Colours, so the thumbnails in the pictures are not black.
std::string cavesNamed(const std::vector<std::string>& names) {
    std::string caves;
    for (const std::string& name : names)
        caves += caveOf(name, kMap, "Colors=Black Black Orange Gray1 White\n");
    return caves;
}

class PaletteStoreTest : public test::PaletteTest {
protected:
    // The palette on a fresh game and session (an earlier one goes), told of
    // every modal loop; the editor entered on the set of this file.
    void enterOn(const std::string& fileName) {
        // The earlier palette is destroyed before makeGame builds the new game, so the new palette
        // is created only after the game and session it is given exist.
        palette_.reset();
        makeGame();
        // The store's today is pinned to a constant, so every date it writes into a set is the
        // same on each run.
        session().store().setToday([] { return std::string("2026-03-04"); });
        palette_ = std::make_unique<TForm2>(game(), session(), icons_, window_, nullptr);
        // Each notice moves modalDepth_ by one and counts itself in notices_. One dialog opened
        // and closed therefore gives two notices and a depth back at 0, which the cave-menu test
        // checks.
        palette_->setModalNotice([this](bool open) {
            modalDepth_ += open ? 1 : -1;
            ++notices_;
        });
        // The set is picked by the file's stem and a format taken from its extension: "Relics.map"
        // looks up "Relics" as OldQX7K, and any other extension looks it up as BDCFF. A negative
        // index becomes 0, and the fileName assertion below then catches a wrong pick.
        ASSERT_TRUE(FindCaveSets(game(), false));
        game().sets.selectedSet =
            std::max(0, findCaveSetIndex(game().sets.caveSets, fs::path(fileName).stem().string(),
                                         fs::path(fileName).extension() == ".map" ? CaveSetFormat::OldQX7K
                                                                                  : CaveSetFormat::BDCFF));
        enterEditor();
        // A fatal failure inside enterEditor returns only from that helper, so it is checked here
        // to stop this helper too.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName, fileName);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), test::kDeadlineMs));
    }

    // The three caves Alpha, Beta, Gamma in "Abc.bd", and a set "Other.bd".
    void enterAbc(int32_t cave) {
        // A second set exists so that "Delete cave set" has another set to fall back on.
        writeLevel("Abc.bd", setOf("Abc", cavesNamed({"Alpha", "Beta", "Gamma"})));
        writeLevel("Other.bd", setOf("Other", cavesNamed({"Omega"})));
        enterOn("Abc.bd");
        // cave is 1-based and ListaEtapowClick takes a 0-based row: enterAbc(2) clicks row 1 and
        // expects current cave 2. Cave 1 is already loaded on entry, so it needs no click.
        if (cave != 1) {
            session().ListaEtapowClick(cave - 1);
            ASSERT_EQ(game().cave.gra.currentCave, cave);
        }
    }

    // Looks up an item by its exact caption. A missing item records a non-fatal failure and gives
    // nullptr.
    static QAction* menuItem(QMenu& menu, const QString& caption) {
        for (QAction* action : menu.actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    // The menu as it pops up, and its item chosen.
    static void choose(QMenu& menu, const QString& caption) {
        // Emitting aboutToShow runs the menu's enabling code as if it had popped up, without
        // showing it. The item must be enabled before it is triggered. trigger runs the item
        // synchronously, so any dialog it opens must already have a ModalAnswerer waiting.
        emit menu.aboutToShow();
        QAction* item = menuItem(menu, caption);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << caption.toStdString();
        item->trigger();
    }

    std::string loadedName() { return CaveParamsGetName(game().lib, game().cave.currentParams); }

    // modalDepth_ is the number of modal loops open by the notices; notices_ is how many notices
    // have arrived.
    int modalDepth_ = 0;
    int notices_ = 0;
};

TEST_F(PaletteStoreTest, MenuItemsAndValidateAreEnabledByTheirRules) {
    struct Case {
        const char* what;
        int sets;
        int caves;
        bool selections;
        bool deleteSet, rename, deleteCave;
    };
    // One set with one cave disables both deletions but keeps Rename. With nothing selected, all
    // three are disabled.
    const Case cases[] = {
        {"two sets of three caves", 2, 3, true, true, true, true},
        {"one set of one cave", 1, 1, true, false, true, false},
        {"nothing selected", 2, 3, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every set file is removed first, so a set written by an earlier case is not found again.
        for (const std::string& file : setFiles())
            fs::remove(fs::path("Levels") / file);
        // Each cave is named "Alpha"; repeated names are allowed here.
        writeLevel("Abc.bd", setOf("Abc", cavesNamed(std::vector<std::string>(c.caves, "Alpha"))));
        if (c.sets > 1)
            writeLevel("Other.bd", setOf("Other", cavesNamed({"Omega"})));
        enterOn("Abc.bd");
        ASSERT_FALSE(HasFatalFailure());
        TForm2& form = palette();
        if (!c.selections) {
            // An index of -1 clears the selection in both lists.
            form.selectSet(-1);
            form.selectCave(-1);
        }
        emit form.PopupZestaw()->aboutToShow();
        emit form.PopupEtap()->aboutToShow();
        EXPECT_TRUE(menuItem(*form.PopupZestaw(), "New cave set")->isEnabled());
        EXPECT_EQ(menuItem(*form.PopupZestaw(), "Delete cave set")->isEnabled(), c.deleteSet);
        EXPECT_EQ(menuItem(*form.PopupZestaw(), "Rename")->isEnabled(), c.rename);
        // These four items and Validate are expected enabled in every case.
        for (const char* always : {"New cave", "Insert cave", "Kopiuj etap", "Przenies etap"})
            EXPECT_TRUE(menuItem(*form.PopupEtap(), always)->isEnabled()) << always;
        EXPECT_EQ(menuItem(*form.PopupEtap(), "Delete cave")->isEnabled(), c.deleteCave);
        EXPECT_TRUE(form.BtnValidate()->isEnabled());
        // Leaving the editor lets the next case's enterOn start on a new game.
        session().WylaczEdytor();
    }
}

TEST_F(PaletteStoreTest, SaveWritesTheChangedCaveAndRefusesOneWithoutInbox) {
    enterAbc(2);
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    const std::string before = readFile("Levels/Abc.bd");
    // The cave is marked changed first; Save is expected enabled only after that.
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // Grid coordinates are 1-based over the 10×6 map, so (5,3) is a floor cell inside the walls.
    game().cave.grid.code(5, 3) = kBoulder;
    ASSERT_TRUE(form.BtnZapisz()->isEnabled());
    QTest::mouseClick(form.BtnZapisz(), Qt::LeftButton);

    // The saved file differs, yet the cave order is unchanged. The editor stays on cave 2, and the
    // cave reloaded from disk still holds the boulder.
    const std::string saved = readFile("Levels/Abc.bd");
    EXPECT_NE(saved, before);
    EXPECT_EQ(caveNamesInFile(saved), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(form.ChkZmieniony()->isChecked()) << "saved, the cave is unchanged";
    EXPECT_EQ(game().cave.gra.currentCave, 2);
    EXPECT_EQ(game().cave.grid.code(5, 3), kBoulder) << "the cave read back from the file holds the edit";
    EXPECT_TRUE(host_.errors.empty());

    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // Turns every kPlayer cell into dirt, which removes kMap's inbox. Save must then report
    // kNoInboxOrOutbox once, keep the changed mark, and leave the file as it was.
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 10; ++x)
            if (game().cave.grid.code(x, y) == kPlayer)
                game().cave.grid.code(x, y) = kDirt;
    QTest::mouseClick(form.BtnZapisz(), Qt::LeftButton);
    EXPECT_EQ(host_.errors, (std::vector<std::string>{kNoInboxOrOutbox}));
    EXPECT_TRUE(form.ChkZmieniony()->isChecked()) << "refused, the cave stays changed";
    EXPECT_EQ(readFile("Levels/Abc.bd"), saved);
}

TEST_F(PaletteStoreTest, AFailedSaveIsShownAndTheFileStaysWhole) {
    // The export is replaced before enterAbc builds the game. It sets errno to ENOSPC and returns
    // GALLMOND_CANNOT_OPEN, as a full disk would.
    api_.CSD_Export = [](const char*, uint8_t, int32_t) -> int32_t {
        errno = ENOSPC;
        return GALLMOND_CANNOT_OPEN;
    };
    enterAbc(1);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Abc.bd");
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    game().cave.grid.code(5, 3) = kBoulder;
    QTest::mouseClick(palette().BtnZapisz(), Qt::LeftButton);
    // The message is kSaveError, then a new line, then the path and the system text for the errno
    // that was set. This shows errno is carried into what the user sees.
    EXPECT_EQ(window_.messages, (std::vector<std::string>{std::string(kSaveError) + "\nLevels/Abc.bd: " +
                                                          std::generic_category().message(ENOSPC)}));
    // The failed save leaves the file untouched and the cave still changed, with its edit held in
    // memory.
    EXPECT_EQ(readFile("Levels/Abc.bd"), before);
    EXPECT_TRUE(palette().ChkZmieniony()->isChecked());
    EXPECT_TRUE(palette().BtnZapisz()->isEnabled()) << "the user may try again";
    EXPECT_EQ(game().cave.grid.code(5, 3), kBoulder);
}

TEST_F(PaletteStoreTest, ValidateShowsTheFilesPageAndWritesNothing) {
    enterAbc(1);
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    const std::string before = readFile("Levels/Abc.bd");
    // Starting on the Tools page makes Validate's switch to the Files page visible.
    form.Pg()->setCurrentIndex(kPageTools);
    ASSERT_EQ(form.Pg()->currentIndex(), kPageTools);
    QTest::mouseClick(form.BtnValidate(), Qt::LeftButton);
    EXPECT_EQ(form.Pg()->currentIndex(), kPageFiles);
    // Validate neither marks the cave changed nor writes the file.
    EXPECT_FALSE(form.ChkZmieniony()->isChecked());
    EXPECT_EQ(readFile("Levels/Abc.bd"), before);
}

// Each item on Alpha, Beta, Gamma with one cave loaded; the file's caves and
// the cave loaded afterwards.
TEST_F(PaletteStoreTest, TheCaveMenuGivesTheCaveOrderInTheWrittenFile) {
    struct Case {
        const char* item;
        int32_t cave;                   // loaded before, 1-based
        // A position of -1 means the item opens no copy or move dialog.
        int position;                   // chosen in the copy and move dialog
        std::vector<std::string> order; // "" a new cave
        int32_t loaded;
        const char* screenshot;
    };
    // The slider is 0-based. Moving Alpha to 2 gives Beta, Gamma, Alpha with Alpha loaded as cave
    // 3. Copying to 3 appends a second Alpha and loads cave 4. Deleting cave 2 leaves Alpha,
    // Gamma, with Gamma now loaded as cave 2.
    const Case cases[] = {
        {"New cave", 2, -1, {"Alpha", "Beta", "Gamma", ""}, 4, nullptr},
        {"Insert cave", 2, -1, {"Alpha", "", "Beta", "Gamma"}, 2, nullptr},
        {"Delete cave", 2, -1, {"Alpha", "Gamma"}, 2, nullptr},
        {"Kopiuj etap", 1, 3, {"Alpha", "Beta", "Gamma", "Alpha"}, 4, "palette_copy_cave"},
        {"Przenies etap", 1, 2, {"Beta", "Gamma", "Alpha"}, 3, "palette_move_cave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // enterAbc writes Abc.bd again, so each case starts from the same three caves.
        enterAbc(c.cave);
        ASSERT_FALSE(HasFatalFailure());
        window_.questions.clear();
        notices_ = 0;
        int depthInside = 0;
        ModalAnswerer<TfrmCaveMove> answerer([&](TfrmCaveMove& dialog) {
            // The depth is read inside the dialog's own loop. This is where the game must already
            // have been told that a modal loop is open.
            depthInside = modalDepth_;
            const bool copy = std::string(c.item) == "Kopiuj etap";
            EXPECT_EQ(dialog.windowTitle(),
                      copy ? QString("Copy selected cave") : QString("Move selected cave"));
            auto* slider = dialog.findChild<QSlider*>("trPozycja");
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->value(), c.cave - 1) << "it opens at the loaded cave";
            // Three caves give copy four places (0..3) and move three (0..2).
            EXPECT_EQ(slider->maximum(), copy ? 3 : 2);
            slider->setValue(c.position);
            EXPECT_TRUE(test::saveScreenshot(dialog, c.screenshot));
            dialog.findChild<QPushButton*>("btnOK")->click();
        });
        choose(*palette().PopupEtap(), c.item);
        // Only the copy and move items reach the dialog.
        EXPECT_EQ(answerer.answered(), c.position >= 0);
        if (c.position >= 0) {
            EXPECT_EQ(depthInside, 1) << "the game is told while the dialog's loop runs";
            EXPECT_EQ(notices_, 2);
            EXPECT_EQ(modalDepth_, 0);
        }
        // Only "Delete cave" asks a question; no answer is queued for it here.
        EXPECT_EQ(window_.questions.size(), std::string(c.item) == "Delete cave" ? 1u : 0u);
        EXPECT_EQ(caveNamesInFile(readFile("Levels/Abc.bd")), c.order);
        EXPECT_EQ(game().cave.gra.currentCave, c.loaded);
        EXPECT_EQ(palette().ListaEtapow()->currentRow(), c.loaded - 1);
        EXPECT_EQ(palette().ListaEtapow()->count(), static_cast<int>(c.order.size()));
        // For a new cave the expected name is "", the name the order table gives it.
        EXPECT_EQ(loadedName(), c.order[static_cast<std::size_t>(c.loaded - 1)]);
    }
}

TEST_F(PaletteStoreTest, CancellingTheCopyDialogOrTheDeleteQuestionChangesNothing) {
    enterAbc(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Abc.bd");
    ModalAnswerer<TfrmCaveMove> cancel(
        [](TfrmCaveMove& dialog) { dialog.findChild<QPushButton*>("btnAnuluj")->click(); });
    choose(*palette().PopupEtap(), "Kopiuj etap");
    EXPECT_TRUE(cancel.answered());
    // A queued false declines the delete question.
    window_.answers = {false};
    choose(*palette().PopupEtap(), "Delete cave");
    ASSERT_EQ(window_.questions.size(), 1u);
    // The question names the cave by its 1-based number, 2 here.
    EXPECT_TRUE(window_.questions[0].starts_with("Question: Are you sure?\nCave 2, "))
        << window_.questions[0];
    EXPECT_EQ(readFile("Levels/Abc.bd"), before);
    EXPECT_EQ(game().cave.gra.currentCave, 2);
    EXPECT_EQ(palette().ListaEtapow()->count(), 3);
}

TEST_F(PaletteStoreTest, NewRenamedAndDeletedSetsActOnDisk) {
    enterAbc(1);
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    auto edit = [](QDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); };

    // Cancel too makes the set of the name typed current; nothing is written.
    ModalAnswerer<TFrmNazwa> cancelledSet([&](TFrmNazwa& dialog) {
        // Cancelling after typing an existing set's name still selects that set: Other becomes
        // current and Omega loads, but no file is written.
        edit(dialog, "EdNazwa")->setText("Other");
        dialog.findChild<QPushButton*>("BtnAnuluj")->click();
    });
    choose(*form.PopupZestaw(), "New cave set");
    ASSERT_TRUE(cancelledSet.answered());
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Other.bd"}));
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName, "Other.bd");
    EXPECT_EQ(loadedName(), "Omega");
    EXPECT_EQ(modalDepth_, 0);

    // A name the folder cannot take keeps the dialog open with the refusal.
    QString refusal;
    // The new-set dialog opens at its long height, with a default name and an empty author, inside
    // one modal loop.
    ModalAnswerer<TFrmNazwa> newSet([&](TFrmNazwa& dialog) {
        EXPECT_EQ(modalDepth_, 1);
        EXPECT_EQ(dialog.height(), kNameDialogLongHeight);
        EXPECT_EQ(edit(dialog, "EdNazwa")->text(), QString("New cave set"));
        EXPECT_TRUE(edit(dialog, "EdAutor")->text().isEmpty());
        EXPECT_TRUE(test::saveScreenshot(dialog, "palette_new_set_dialog"));
        // A name holding a path step is refused. The refusal is a message box with its own loop,
        // nested in the name dialog's loop. The inner answerer accepts it, and its scope ends
        // before the next click.
        edit(dialog, "EdNazwa")->setText("../Fresh");
        {
            ModalAnswerer<QMessageBox> box([&](QMessageBox& shown) {
                refusal = shown.text();
                shown.accept();
            });
            dialog.findChild<QPushButton*>("BtnOk")->click();
            EXPECT_TRUE(box.answered());
        }
        ASSERT_TRUE(dialog.isVisible()) << "the refused name is not taken";
        // The leading spaces are dropped from the file's name, as the expected set files show.
        edit(dialog, "EdNazwa")->setText(QString::fromUtf16(u"  Fresh \u0141"));
        edit(dialog, "EdAutor")->setText("Me");
        dialog.findChild<QPushButton*>("BtnOk")->click();
    });
    choose(*form.PopupZestaw(), "New cave set");
    ASSERT_TRUE(newSet.answered());
    EXPECT_FALSE(refusal.isEmpty());
    // The file's name is UTF-8, the set's name inside it 8-bit.
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Fresh \xC5\x81.bd", "Other.bd"}));
    const std::string fresh = readFile("Levels/Fresh \xC5\x81.bd");
    // The Name line in the file ends with "\r\n".
    EXPECT_NE(fresh.find("Name=Fresh \xA3\r\n"), std::string::npos);
    EXPECT_NE(fresh.find("Author=Me"), std::string::npos);
    // A new set starts with one cave.
    EXPECT_EQ(caveNamesInFile(fresh).size(), 1u);
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName,
              "Fresh \xC5\x81.bd");
    // The set list shows the name followed by its format tag.
    EXPECT_EQ(form.ListaZestawow()->currentItem()->text(), QString::fromUtf16(u"Fresh \u0141   [BDCFF]"));
    EXPECT_EQ(form.ListaZestawow()->currentRow(), game().sets.selectedSet);
    EXPECT_EQ(form.ListaEtapow()->count(), 1);
    EXPECT_EQ(modalDepth_, 0);

    ModalAnswerer<TFrmNazwa> rename([&](TFrmNazwa& dialog) {
        // Rename uses the short height and opens on the set's current name.
        EXPECT_EQ(dialog.height(), kNameDialogShortHeight);
        EXPECT_EQ(edit(dialog, "EdNazwa")->text(), QString::fromUtf16(u"Fresh \u0141"));
        EXPECT_TRUE(test::saveScreenshot(dialog, "palette_rename_dialog"));
        edit(dialog, "EdNazwa")->setText("Renamed");
        dialog.findChild<QPushButton*>("BtnOk")->click();
    });
    choose(*form.PopupZestaw(), "Rename");
    ASSERT_TRUE(rename.answered());
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Other.bd", "Renamed.bd"}));
    // The renamed file is byte for byte the old one. Only the file's name changes; the Name line
    // inside keeps the old name.
    EXPECT_EQ(readFile("Levels/Renamed.bd"), fresh);
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName, "Renamed.bd");

    ModalAnswerer<TFrmNazwa> cancelled(
        [&](TFrmNazwa& dialog) { dialog.findChild<QPushButton*>("BtnAnuluj")->click(); });
    choose(*form.PopupZestaw(), "Rename");
    ASSERT_TRUE(cancelled.answered());
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Other.bd", "Renamed.bd"}));
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName, "Renamed.bd");

    // No answer is queued, and the deletion goes ahead. The question names the file, the file
    // goes, and the list shrinks to the two remaining sets with its row matching selectedSet.
    choose(*form.PopupZestaw(), "Delete cave set");
    EXPECT_EQ(window_.questions,
              (std::vector<std::string>{std::string("Question: ") + kDeleteSetQuestion + "\nRenamed.bd"}));
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Other.bd"}));
    EXPECT_EQ(form.ListaZestawow()->count(), 2);
    EXPECT_EQ(form.ListaZestawow()->currentRow(), game().sets.selectedSet);
    EXPECT_EQ(modalDepth_, 0);
}

class PaletteOlderSetTest : public PaletteStoreTest {
protected:
    void SetUp() override {
        PaletteStoreTest::SetUp();
        // The older-format set is copied in from the shipped levels. map_ keeps its bytes so the
        // test can check that a conversion leaves the .map untouched.
        fs::copy_file(fs::path(QX7K_LEVELS_DIR) / "Relics.map", "Levels/Relics.map");
        writeLevel("Abc.bd", setOf("Abc", cavesNamed({"Alpha"})));
        map_ = readFile("Levels/Relics.map");
        ASSERT_FALSE(map_.empty());
    }

    // The answer clicks the button of this name.
    std::unique_ptr<ModalAnswerer<TfrmZmianaFormatu>> answerOffer(const char* button) {
        // Each answerer checks that the offer arrives with the dialog flagged open, one modal loop
        // open, and the Files page already restored. It counts offers_, saves a picture only for
        // the first offer, and presses the named button.
        return std::make_unique<ModalAnswerer<TfrmZmianaFormatu>>([this, button](TfrmZmianaFormatu& dialog) {
            EXPECT_TRUE(palette().conversionDialogOpen());
            EXPECT_EQ(modalDepth_, 1);
            EXPECT_EQ(palette().Pg()->currentIndex(), kPageFiles) << "the change is refused first";
            offers_ += 1;
            if (offers_ == 1) {
                EXPECT_TRUE(test::saveScreenshot(dialog, "palette_conversion_offer"));
            }
            dialog.findChild<QPushButton*>(button)->click();
        });
    }

    // The click goes through the tab bar at the centre of the tab, as a user's would, so the
    // page-change refusal runs.
    void clickTab(int page) {
        QTabBar* bar = palette().Pg()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    std::string map_;
    int offers_ = 0;
};

TEST_F(PaletteOlderSetTest, LeavingTheFilesPageOffersTheConversionAndStays) {
    enterOn("Relics.map");
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();

    auto cancel = answerOffer("btnAnuluj");
    clickTab(kPageTools);
    // Just after the click the page is already Files again, because the change is refused at once.
    // The offer shows later, so the wait runs until it has been answered and its loop has closed.
    EXPECT_EQ(form.Pg()->currentIndex(), kPageFiles);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->answered() && modalDepth_ == 0; }, 60000));
    EXPECT_FALSE(form.conversionDialogOpen());
    EXPECT_EQ(form.Pg()->currentIndex(), kPageFiles);
    // Cancel writes nothing.
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Relics.map"}));

    // The cave list's items make the same offer.
    auto cancelAgain = answerOffer("btnAnuluj");
    // The cave menu makes its offer while the item runs, so it is answered before choose returns.
    choose(*form.PopupEtap(), "New cave");
    EXPECT_TRUE(cancelAgain->answered());
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Relics.map"}));

    // OK keeps the random cells (the option chosen when it opens): a new set, still on the Files page.
    auto convert = answerOffer("btnOK");
    clickTab(kPageSettings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return convert->answered() && modalDepth_ == 0; }, 60000));
    EXPECT_EQ(form.Pg()->currentIndex(), kPageFiles) << "refused after a conversion too";
    // OK writes Relics.bd beside the untouched .map and selects the new set. That makes three
    // offers in all.
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Abc.bd", "Relics.bd", "Relics.map"}));
    EXPECT_EQ(readFile("Levels/Relics.map"), map_);
    const TZestawEtapow& current = game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)];
    EXPECT_EQ(current.fileName, "Relics.bd");
    EXPECT_EQ(form.ListaZestawow()->currentRow(), game().sets.selectedSet);
    EXPECT_EQ(offers_, 3);

    clickTab(kPageTools);
    // The selected set is now in the BDCFF format, so leaving the Files page is allowed.
    EXPECT_EQ(form.Pg()->currentIndex(), kPageTools) << "the converted set leaves the page";
    // An offer is posted while the click is handled: a call posted after it runs behind it.
    bool flushed = false;
    bool offeredAgain = false;
    // This queued call runs after any offer the click posted. It records whether an offer is open
    // and closes any modal widget, so an unexpected offer cannot hold up the wait.
    QMetaObject::invokeMethod(
        &form,
        [&] {
            offeredAgain = form.conversionDialogOpen();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            flushed = true;
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flushed; }, 60000));
    EXPECT_FALSE(offeredAgain);
    EXPECT_EQ(offers_, 3);
    // Both tab changes are allowed now and bring no further offer.
    clickTab(kPageFiles);
    clickTab(kPageSettings);
    EXPECT_EQ(form.Pg()->currentIndex(), kPageSettings);
}

} // namespace
} // namespace qx7k::editor
