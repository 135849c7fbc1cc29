// The palette's frame around its pages: the focus taken when the mouse moves
// over the pages, where the set list stands when the palette is shown and when
// its lists are filled again, their menus, the remarks panel, and the element
// shown when the editor is entered.
#include "editor/core/palette.h"
#include "editor/ui/element_buttons.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/list_delegates.h"
#include "editor/ui/palette_window.h"
#include "editor/ui/settings_grid_delegate.h"
#include "palette_test_support.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace qx7k::editor {
namespace {

using test::kDeadlineMs;
constexpr int kSets = 40;

class PaletteFrameTest : public test::PaletteTest {
protected:
    // Many one-cave sets, the editor entered with the set of the given row current.
    void enterWithSet(int row) {
        for (int set = 0; set < kSets; ++set) {
            const std::string name = "Set" + std::string(set < 10 ? "0" : "") + std::to_string(set);
            writeLevel(name + ".bd", test::setOf(name, test::caveOf("C", test::kTestMap)));
        }
        makePalette();
        palette_->resize(kPaletteWidth, 600);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_EQ(static_cast<int>(game().sets.caveSets.size()), kSets);
        game().sets.selectedSet = row;
        game().machine.state = GameStateId::Title;
        session().WlaczEdytor();
        ASSERT_EQ(game().machine.state, GameStateId::Editor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), kDeadlineMs));
    }

    // A cave of five levels in the editor, the palette on the screen.
    void showFiveLevelPalette() {
        writeLevel("Kavrix.bd", test::setOf("Kavrix", test::caveOf("Amoeba growth", test::kTestMap), 5));
        makePalette();
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), kDeadlineMs));
    }

    QListWidget& sets() { return *palette_->ListaZestawow(); }
    int setsTop() { return sets().indexAt(QPoint(1, 1)).row(); }
};

TEST_F(PaletteFrameTest, ShownWithALaterSetCurrentTheSetListCentresIt) {
    enterWithSet(30);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(sets().currentRow(), 30);
    const int visibleRows = sets().viewport()->height() / kSetItemHeight;
    ASSERT_GT(visibleRows, 2);
    ASSERT_LT(visibleRows, 30) << "the list must be shorter than the sets for the case to show";
    EXPECT_TRUE(QTest::qWaitFor([&] { return setsTop() == 30 - visibleRows / 2; }, kDeadlineMs))
        << "top row " << setsTop() << " for " << visibleRows << " visible rows";
}

TEST_F(PaletteFrameTest, RefillingTheListsKeepsTheSetListsTopRow) {
    enterWithSet(0);
    ASSERT_FALSE(HasFatalFailure());
    sets().scrollToItem(sets().item(12), QAbstractItemView::PositionAtTop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return setsTop() == 12; }, kDeadlineMs));
    session().FillSetLists();
    EXPECT_EQ(sets().currentRow(), 0);
    // The list lays its items out again from a zero timer; one started now fires after it.
    QTimer behind;
    behind.setSingleShot(true);
    bool settled = false;
    QObject::connect(&behind, &QTimer::timeout, [&settled] { settled = true; });
    behind.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, kDeadlineMs));
    EXPECT_EQ(setsTop(), 12);
}

TEST_F(PaletteFrameTest, AMouseMoveOverThePagesOrTheirTabsGivesTheUnfocusedPaletteTheFocus) {
    enterWithSet(0);
    ASSERT_FALSE(HasFatalFailure());
    QWidget other;
    other.setGeometry(600, 100, 200, 200);
    other.show();
    QTabWidget& pages = *palette_->Pg();
    for (QWidget* target : {static_cast<QWidget*>(&pages), static_cast<QWidget*>(pages.tabBar())}) {
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kDeadlineMs));
        ASSERT_FALSE(palette_->isActiveWindow());
        // The mouse is already over them: it moves there without entering.
        const QPoint point(target->width() - 2, target->height() / 2);
        QMouseEvent move(QEvent::MouseMove, point, target->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_TRUE(QTest::qWaitFor([&] { return palette_->isActiveWindow(); }, kDeadlineMs))
            << target->metaObject()->className();
    }

    // Shaded while a test plays, the palette leaves the keys with the game.
    session().BtnTestujClick();
    ASSERT_TRUE(game().machine.testPlay);
    ASSERT_FALSE(palette_->isEnabled());
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kDeadlineMs));
    test::EventCounter activations(QEvent::WindowActivate);
    palette_->installEventFilter(&activations);
    for (QWidget* target : {static_cast<QWidget*>(&pages), static_cast<QWidget*>(pages.tabBar())}) {
        const QPoint point(target->width() - 2, target->height() / 2);
        QMouseEvent move(QEvent::MouseMove, point, target->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    // The window system handles focus requests in order: once a later one has
    // come through, one the moves made would have shown as well.
    QWidget later;
    later.setGeometry(600, 400, 200, 200);
    later.show();
    later.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&later, kDeadlineMs));
    EXPECT_EQ(activations.count, 0);
    EXPECT_FALSE(palette_->isActiveWindow());
}

TEST_F(PaletteFrameTest, EnteringAgainShowsSpaceDownOnTheElementButtons) {
    enterWithSet(0);
    ASSERT_FALSE(HasFatalFailure());
    palette_->Pg()->setCurrentIndex(kPageTools);
    ElementButtonPanel& elements = *palette_->PanelNarzedziaGuz();
    QTest::mouseClick(elements.button(2), Qt::LeftButton);
    ASSERT_EQ(game().editor.element, kPalette[2].code);

    ASSERT_TRUE(session().WylaczEdytor());
    game().machine.state = GameStateId::Title;
    session().WlaczEdytor();
    ASSERT_EQ(game().machine.state, GameStateId::Editor);
    EXPECT_EQ(game().editor.element, kPalette[0].code) << "entering chooses space";
    EXPECT_TRUE(elements.button(0)->isChecked()) << "and its button shows it";
    EXPECT_FALSE(elements.button(2)->isChecked());
}

TEST_F(PaletteFrameTest, ACaveWithRemarksShowsThemAndOneWithoutHidesThePanel) {
    writeLevel("Remarks.bd",
               test::setOf("Remarks", test::caveOf("Plain", test::kTestMap) +
                                          test::caveOf("Noted", test::kTestMap, "Remark=look here\n")));
    makeGame();
    palette_ = std::make_unique<TForm2>(game(), session(), icons_, window_, nullptr);
    palette_->resize(kPaletteWidth, 700);
    enterEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), kDeadlineMs));
    EXPECT_FALSE(palette_->pnlRemarks()->isVisible());
    QListWidget& caves = *palette_->ListaEtapow();
    QTest::mouseClick(caves.viewport(), Qt::LeftButton, {}, caves.visualItemRect(caves.item(1)).center());
    ASSERT_EQ(game().cave.gra.currentCave, 2);
    EXPECT_TRUE(palette_->pnlRemarks()->isVisible());
    EXPECT_EQ(palette_->memRemarks()->toPlainText(), QString("[Original] look here"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette_->memRemarks()->height() > 0; }, kDeadlineMs))
        << "the splitter gives the shown panel room";
    QTest::mouseClick(caves.viewport(), Qt::LeftButton, {}, caves.visualItemRect(caves.item(0)).center());
    EXPECT_FALSE(palette_->pnlRemarks()->isVisible());
    EXPECT_TRUE(palette_->memRemarks()->toPlainText().isEmpty());
}

TEST_F(PaletteFrameTest, TheListsLockedByAChangeOpenNoMenuUntilItIsCancelled) {
    enterWithSet(0);
    ASSERT_FALSE(HasFatalFailure());
    QListWidget& caves = *palette_->ListaEtapow();
    const auto rightClick = [](QListWidget& list, QMenu& menu) {
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualItemRect(list.item(0)).center());
        // The press pops the menu up at once.
        const bool opened = menu.isVisible();
        menu.close();
        return opened;
    };
    session().markCaveChanged();
    ASSERT_FALSE(sets().isEnabled());
    EXPECT_FALSE(rightClick(sets(), *palette_->PopupZestaw()));
    EXPECT_FALSE(rightClick(caves, *palette_->PopupEtap()));

    QTest::mouseClick(palette_->BtnAnuluj(), Qt::LeftButton);
    ASSERT_TRUE(sets().isEnabled());
    EXPECT_TRUE(rightClick(sets(), *palette_->PopupZestaw()));
    EXPECT_TRUE(rightClick(caves, *palette_->PopupEtap()));
}

// What a page shows that its width cuts: labels whose text is wider than the
// label, buttons narrower than their text needs, grid labels wider than
// their column.
QStringList cutTexts(QWidget& page) {
    QStringList cut;
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&page) || label->text().isEmpty() || label->wordWrap())
            continue;
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
    }
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&page) && !button->text().isEmpty() &&
            button->width() < button->sizeHint().width())
            cut << button->text();
    for (QTableWidget* table : page.findChildren<QTableWidget*>()) {
        if (!table->isVisibleTo(&page))
            continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString label = table->item(row, 0)->text().section(QStringLiteral("##"), 0, 0);
            if (table->fontMetrics().horizontalAdvance(label) + kLabelTextLeft > table->columnWidth(0))
                cut << label;
        }
    }
    return cut;
}

// Every tab of the bar inside it, with no scroll arrows (a bar not on show has nothing to show).
bool allTabsShow(const QTabBar& bar) {
    if (!bar.isVisible())
        return true;
    for (const QToolButton* arrow : bar.findChildren<QToolButton*>())
        if (arrow->isVisible())
            return false;
    return bar.count() == 0 || bar.tabRect(bar.count() - 1).right() < bar.width();
}

// Until the window manager has told its frame, a frame moved or grown past the
// work area is brought back inside it (here without a window manager, whose
// frame margins the placement arithmetic takes the same way).
TEST_F(PaletteFrameTest, AFrameOutsideTheWorkAreaIsBroughtBackInside) {
    showFiveLevelPalette();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    const QRect area = form.screen()->availableGeometry();
    form.move(area.left() - 120, area.top() - 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(form.frameGeometry()); }, kDeadlineMs))
        << "moved: frame at " << form.frameGeometry().x() << "," << form.frameGeometry().y();
    form.resize(form.width(), area.height() + 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(form.frameGeometry()); }, kDeadlineMs))
        << "grown: frame " << form.frameGeometry().height() << " high";
}

// The palette as first made and shown: its frame (title bar included) at the
// work area's top left and as high as it, as wide as its content needs in the
// platform's font, so that no label is cut and every tab shows. Pictures of
// every page go to the screenshots.
TEST_F(PaletteFrameTest, FirstShownTheFrameIsInTheWorkAreaAndNothingIsCut) {
    showFiveLevelPalette();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return form.frameGeometry().topLeft() == area.topLeft() &&
                   form.frameGeometry().height() == area.height();
        },
        kDeadlineMs))
        << "frame " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
        << form.frameGeometry().height() << " high";
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    EXPECT_GE(form.width(), kPaletteWidth) << "never narrower than the form";

    QTabWidget& pages = *form.Pg();
    QTabWidget& settingsPages = *form.PgUs();
    struct Shown {
        int page;
        int settingsPage;
        const char* name;
    };
    const Shown shown[] = {
        {kPageFiles, -1, "toolbox_files"},
        {kPageTools, -1, "toolbox_tools"},
        {kPageSettings, kCaveSetPage, "toolbox_settings_cave_set"},
        {kPageSettings, kGeneralPage, "toolbox_settings_general"},
        {kPageSettings, kRandomPage, "toolbox_settings_random"},
        {kPageSettings, kLevelsPage, "toolbox_settings_levels"},
        {kPageSettings, kSettingsPages, "toolbox_settings_colors"},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        pages.setCurrentIndex(s.page);
        if (s.settingsPage >= 0)
            settingsPages.setCurrentIndex(s.settingsPage);
        // The column widths follow the page's change from the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cutTexts(form).isEmpty(); }, kDeadlineMs))
            << cutTexts(form).join(" | ").toStdString();
        EXPECT_TRUE(allTabsShow(*pages.tabBar()));
        EXPECT_TRUE(allTabsShow(*settingsPages.tabBar()));
        EXPECT_TRUE(test::saveScreenshot(form, s.name));
    }
}

// The level selector shows the level as the player knows it, 1..5; its
// position stays the level from 0.
TEST_F(PaletteFrameTest, TheLevelSelectorShowsLevelsFromOne) {
    writeLevel("Five.bd", test::setOf("Five", test::caveOf("C", test::kTestMap), 5));
    makePalette();
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    QSpinBox& level = *palette().UDLevel();
    EXPECT_EQ(level.value(), 0);
    EXPECT_EQ(level.text(), QString("1"));
    EXPECT_EQ(palette().LbEtapWczytany()->text(), QString("Cave 1/1"));
    level.setFocus();
    QTest::keyClick(&level, Qt::Key_Up);
    EXPECT_EQ(game().cave.gra.level, 1);
    EXPECT_EQ(level.text(), QString("2"));
    EXPECT_EQ(palette().LbEtapWczytany()->text(), QString("Cave 1/2"));
    level.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&level, "5");
    QTest::keyClick(&level, Qt::Key_Return);
    EXPECT_EQ(game().cave.gra.level, 4) << "the fifth level";
    EXPECT_EQ(level.text(), QString("5"));
    QTest::keyClick(&level, Qt::Key_Up);
    EXPECT_EQ(game().cave.gra.level, 4) << "there is no sixth";
}

} // namespace
} // namespace qx7k::editor
