/*
 * Drives the element picker popup with real mouse and key events, and checks where it opens, what
 * its caption shows and which choices reach its callback. Each test opens the popup through the
 * fixture. The fixture's callback appends every choice to a vector, and a QPointer tracks the
 * popup, so once the popup closes and deletes itself the pointer reads as null. A test that
 * expects no choice checks only that the vector stays empty.
 */
#include "editor/ui/element_picker_popup.h"

#include "dialog_test_support.h"
#include "editor/core/palette.h"
#include "game/common/qt/cp1250_text.h"
#include "game/core/element_codes.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <vector>

namespace qx7k::editor::test {
namespace {

// One plain icon per library id, each of its own colour.
PickerIcons icons() {
    // Makes kIconCount solid icons whose hues are spread evenly round the wheel (id × 360 /
    // count), so no two neighbouring icons share a colour.
    PickerIcons made;
    for (int id = 0; id < kIconCount; ++id) {
        QImage icon(kIconSize, kIconSize, QImage::Format_RGB32);
        icon.fill(QColor::fromHsv(id * 360 / kIconCount, 200, 230));
        made.push_back(icon);
    }
    return made;
}

QPoint iconCentre(int entry) {
    // Takes the middle of the entry's rectangle as pickerIconRect lays it out for kIconSize icons;
    // the integer halving rounds down.
    const PickerRect r = pickerIconRect(entry, kIconSize, kIconSize);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ElementPickerPopupTest : public ::testing::Test {
protected:
    TfrmComboElement* open(uint8_t current, const QPoint& at = {100, 100}) {
        // The popup's callback does nothing but record the choice, so every check on what was
        // chosen goes through choices_.
        popup_ =
            TfrmComboElement::CreateAtCell(nullptr, current, at, icons(), [this](const PickerChoice& choice) {
                choices_.push_back(choice);
            });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup_.data(), kDeadlineMs));
        return popup_.data();
    }
    // The popup deletes itself when it closes.
    bool closed() {
        return QTest::qWaitFor([this] { return popup_.isNull(); }, kDeadlineMs);
    }
    // Deleting a null QPointer does nothing, so this only removes a popup that a test left open.
    void TearDown() override { delete popup_.data(); }

    QPointer<TfrmComboElement> popup_;
    std::vector<PickerChoice> choices_;
};

TEST_F(ElementPickerPopupTest, OpensAtTheClickAndLeftOfItAtTheRightEdge) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        QPoint click;
        int left;
    };
    // The second click is 100 pixels from the screen's right edge, too close for a 213-wide popup,
    // so the popup is expected to open left of the click: left = right + 1 − 100 − 213.
    const Case cases[] = {{{100, 120}, 100},
                          {{screen.right() + 1 - 100, 120}, screen.right() + 1 - 100 - 213}};
    for (const Case& item : cases) {
        TfrmComboElement* popup = open(kLibDiamond, item.click);
        EXPECT_EQ(popup->size(), QSize(213, 210));
        EXPECT_EQ(popup->geometry().topLeft(), QPoint(item.left, item.click.y())) << item.click.x();
        popup->close();
        ASSERT_TRUE(closed());
    }
}

TEST_F(ElementPickerPopupTest, TheOpeningReleaseChoosesNothingAndAClickChoosesTheHoveredElement) {
    TfrmComboElement* popup = open(kLibDiamond);
    EXPECT_TRUE(saveScreenshot(*popup, "element_picker"));
    moveMouse(popup, iconCentre(9));
    auto* caption = child<QLabel>(*popup, "pnlPodpis");
    EXPECT_EQ(caption->text(), fromCp1250(libraryElementName(kLibBoulder)));
    EXPECT_TRUE(saveScreenshot(*popup, "element_picker_hover"));
    // A release with no press inside the popup, like the one that ends the click that opened it,
    // must neither choose nor close.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, iconCentre(9));
    EXPECT_TRUE(choices_.empty()) << "a release without a press inside picks nothing";
    EXPECT_TRUE(popup->isVisible());

    // A full press and release over entry 12 reports exactly one choice and then closes the popup.
    QTest::mouseClick(popup, Qt::LeftButton, {}, iconCentre(12));
    ASSERT_EQ(choices_.size(), 1u);
    EXPECT_EQ(choices_[0].element, kLibFireflyLeft);
    EXPECT_EQ(choices_[0].cellText, "10");
    EXPECT_TRUE(closed());
}

TEST_F(ElementPickerPopupTest, AClickOnAGapChoosesTheCurrentElementAgain) {
    TfrmComboElement* popup = open(kLibAmoeba);
    // This point lies in the caption strip at the bottom, clear of every icon, so the caption
    // names the current element and a click chooses it again.
    const QPoint overCaption(20, popup->height() - kPickerCaptionHeight / 2);
    moveMouse(popup, overCaption);
    EXPECT_EQ(child<QLabel>(*popup, "pnlPodpis")->text(), fromCp1250(libraryElementName(kLibAmoeba)));
    QTest::mouseClick(popup, Qt::LeftButton, {}, overCaption);
    ASSERT_EQ(choices_.size(), 1u);
    EXPECT_EQ(choices_[0].element, kLibAmoeba);
    EXPECT_EQ(choices_[0].cellText, "9");
    EXPECT_TRUE(closed());
}

TEST_F(ElementPickerPopupTest, EscClosesWithoutAChoice) {
    TfrmComboElement* popup = open(kLibDiamond);
    moveMouse(popup, iconCentre(3));
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(choices_.empty());
}

} // namespace
} // namespace qx7k::editor::test
