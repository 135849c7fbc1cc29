// The element and tool buttons: places, hints, groups and what a click chooses.
#include "editor/ui/element_buttons.h"

#include "editor/core/palette.h"
#include "editor/ui/element_icons.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qx7k::editor {
namespace {

// The fixture loads the real sheet once per test; an ASSERT failure in SetUp skips that test's
// body.
class ElementButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qx7k::test::RecordingAssetHost host;
        ASSERT_TRUE(icons_.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", host));
    }
    ElementIcons icons_;
};

TEST_F(ElementButtonsTest, ElementButtonsSitInRowsOfSixWithTheElementsNames) {
    ElementButtonPanel panel(icons_);
    struct Case {
        int button;
        QRect place;
        const char* hint;
    };
    // The places follow from rows of six 38-pixel buttons on a 40-pixel pitch starting at 2.
    // Button 5 is in column 5, at x = 2 + 5 × 40 = 202. Button 6 wraps to row 1, at y = 42. Button
    // 29 is row 4, column 5, at (202, 162).
    const Case cases[] = {
        {0, {2, 2, 38, 38}, "Space"},
        {5, {202, 2, 38, 38}, "Magic wall"},
        {6, {2, 42, 38, 38}, "Expanding wall (horizontal)"},
        {11, {202, 42, 38, 38}, "Inbox"},
        {17, {202, 82, 38, 38}, "Butterfly Left"},
        {29, {202, 162, 38, 38}, "Random"},
    };
    for (const Case& c : cases) {
        QToolButton* button = panel.button(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->geometry(), c.place) << c.button;
        EXPECT_EQ(button->toolTip(), QString(c.hint)) << c.button;
        // Buttons carry only an icon and a hint, never text.
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_TRUE(button->autoRaise());
    }
    // Every palette entry has a button with an icon, all in one group, and button 0 starts
    // checked.
    for (int k = 0; k < kPaletteSize; ++k)
        EXPECT_FALSE(panel.button(k)->icon().isNull()) << k;
    EXPECT_EQ(panel.group()->buttons().size(), kPaletteSize);
    EXPECT_EQ(panel.group()->checkedId(), 0);
}

// The clicks go to button 29 and then twice to button 3; the panel must be shown for QTest clicks
// to reach the buttons.
TEST_F(ElementButtonsTest, AClickChoosesTheRowsCodeAndReleasesTheOtherButton) {
    ElementButtonPanel panel(icons_);
    panel.resize(250, kElementPanelHeight);
    panel.show();
    QSignalSpy chosen(&panel, &ElementButtonPanel::elementChosen);
    QTest::mouseClick(panel.button(29), Qt::LeftButton);
    QTest::mouseClick(panel.button(3), Qt::LeftButton);
    QTest::mouseClick(panel.button(3), Qt::LeftButton);
    // The repeated click on button 3 still emits, so three signals arrive.
    ASSERT_EQ(chosen.size(), 3);
    // Button 29 emits 99999 instead of a palette code, while button 3 emits its kPalette entry's
    // code.
    EXPECT_EQ(chosen[0][0].toInt(), 99999);
    EXPECT_EQ(chosen[1][0].toInt(), kPalette[3].code);
    EXPECT_TRUE(panel.button(3)->isChecked()) << "a click on the button down keeps it down";
    // Only the last button clicked stays checked; both earlier ones are released.
    EXPECT_FALSE(panel.button(0)->isChecked());
    EXPECT_FALSE(panel.button(29)->isChecked());
    EXPECT_TRUE(test::saveScreenshot(panel, "editor_element_buttons"));
}

TEST(ToolButtonsTest, ToolsAreChosenByTheirTagAndPasteWaitsForTheBuffer) {
    ToolButtonPanel panel;
    panel.show();
    const char* hints[] = {"Draw", "Rectangle", "Lines", "Count elements", "Copy", "Paste"};
    // Each tool's hint matches its index in the hints array.
    for (int tool = 0; tool < kToolButtons; ++tool) {
        EXPECT_EQ(panel.button(tool)->toolTip(), QString(hints[tool]));
        EXPECT_TRUE(panel.button(tool)->isCheckable());
    }
    EXPECT_TRUE(panel.button(kToolDraw)->isChecked());
    // Paste starts disabled, and Draw starts checked.
    EXPECT_FALSE(panel.button(kToolPaste)->isEnabled());

    QSignalSpy chosen(&panel, &ToolButtonPanel::toolChosen);
    QTest::mouseClick(panel.button(kToolPaste), Qt::LeftButton);
    // A click on a disabled button emits nothing.
    EXPECT_EQ(chosen.size(), 0) << "paste is disabled";
    QTest::mouseClick(panel.button(kToolLines), Qt::LeftButton);
    // Enabling paste makes the next click count, so only Lines and Paste are recorded.
    panel.setPasteEnabled(true);
    QTest::mouseClick(panel.button(kToolPaste), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0][0].toInt(), kToolLines);
    EXPECT_EQ(chosen[1][0].toInt(), kToolPaste);
    // Choosing another tool releases Draw.
    EXPECT_FALSE(panel.button(kToolDraw)->isChecked());
    EXPECT_TRUE(test::saveScreenshot(panel, "editor_tool_buttons"));
}

} // namespace
} // namespace qx7k::editor
