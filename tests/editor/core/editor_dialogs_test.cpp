/*
 * Checks the window-free helpers behind the editor's small dialogs: where a popup is placed, the
 * element picker's geometry, hover and clicks, the cell text editor's escaping, the conversion
 * dialog's result codes and layout, and the cave move or copy preview. All of them are driven by
 * plain numbers and strings. ElementPicker and CaveMovePreview keep state between calls, so their
 * tests call them in order: move, press, then release for the picker, and setPosition or
 * startDrag, dragTo, endDrag for the preview.
 */
#include "editor/core/cave_move_preview.h"
#include "editor/core/cell_text_edit.h"
#include "editor/core/element_picker.h"
#include "editor/core/format_conversion_dialog.h"
#include "editor/core/window_place.h"
#include "game/core/element_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

// A popup whose right edge would reach the screen's right edge flips left by its width: 1180 - 213
// = 967. At 1066 the popup ends at 1279 and still fits, while at 1067 it would end at 1280 and
// moves to 854. Only with turnUp does it flip upward the same way: 900 - 277 = 623. On the second
// screen, 2200 + 213 passes 2304, so it moves to 1987.
TEST(WindowPlaceTest, PopupsTurnAwayFromTheScreenEdges) {
    struct Case {
        const char* what;
        int x, y, width, height;
        ScreenRect screen;
        bool turnUp;
        WindowPlace place;
    };
    const ScreenRect screen{0, 0, 1280, 1024};
    const Case cases[] = {
        {"room on both sides", 100, 100, 213, 210, screen, false, {100, 100}},
        {"near the right edge", 1180, 100, 213, 210, screen, false, {967, 100}},
        {"right edge one short of the screen's", 1066, 100, 213, 210, screen, false, {1066, 100}},
        {"right edge at the screen's", 1067, 100, 213, 210, screen, false, {854, 100}},
        {"the picker never turns up", 100, 1000, 213, 210, screen, false, {100, 1000}},
        {"the text editor turns up", 100, 900, 406, 277, screen, true, {100, 623}},
        {"and left", 1000, 900, 406, 277, screen, true, {594, 623}},
        {"bottom one short", 100, 746, 406, 277, screen, true, {100, 746}},
        {"a second screen on the right", 2200, 100, 213, 210, {1280, 0, 1024, 768}, false, {1987, 100}},
        {"a second screen, room", 1300, 100, 213, 210, {1280, 0, 1024, 768}, false, {1300, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeAtPoint(c.x, c.y, c.width, c.height, c.screen, c.turnUp), c.place) << c.what;
}

TEST(ElementPickerTest, SizeIconsAndFrames) {
    // Icons sit on a 35-pixel pitch (32 plus a 3-pixel gap), six to a row, from 3: icon 7 is row
    // 1, column 1, at 38. The frame is the icon grown by 2 on each side. Width 213 is 6 × 35 + 3.
    EXPECT_EQ(pickerClientSize(32, 32), (PickerSize{213, 210}));
    EXPECT_EQ(pickerClientSize(16, 24), (PickerSize{117, 170}));
    EXPECT_EQ(pickerIconRect(0, 32, 32), (PickerRect{3, 3, 35, 35}));
    EXPECT_EQ(pickerIconRect(7, 32, 32), (PickerRect{38, 38, 70, 70}));
    EXPECT_EQ(pickerIconRect(25, 32, 32), (PickerRect{38, 143, 70, 175}));
    EXPECT_EQ(pickerFrameRect(7, 32, 32), (PickerRect{36, 36, 72, 72}));
    // The last row ends above the caption panel.
    EXPECT_LE(pickerIconRect(25, 32, 32).bottom, 210 - kPickerCaptionHeight);
}

TEST(ElementPickerTest, HoveredIndex) {
    struct Case {
        int x, y, index;
    };
    // The gap before an icon counts to the icon on its left, so x 37 is still icon 0 and x 38 is
    // icon 1. Any point past the 26th icon gives -1: (80, 150) would be index 26.
    const Case cases[] = {
        {3, 3, 0},   {40, 3, 1}, {80, 150, -1}, {0, 0, 0},      {37, 3, 0},   {38, 3, 1},
        {212, 3, 5}, {3, 38, 6}, {38, 143, 25}, {177, 143, -1}, {3, 178, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickerHoverIndex(c.x, c.y, 32, 32), c.index) << c.x << ", " << c.y;
}

TEST(ElementPickerTest, TheTableInItsOrder) {
    const std::vector<int> ids(kPickerElements.begin(), kPickerElements.end());
    EXPECT_EQ(ids, (std::vector<int>{1,  2,  3,  4,  5,  6,  23, 24, 32, 7,  8,  9,  10,
                                     11, 12, 13, 17, 14, 15, 16, 37, 34, 35, 36, 20, 21}));
}

// The release of the click that opened the picker chooses nothing. The caption follows the hovered
// element and falls back to the current one. A press followed by a release returns the hovered
// element, or the current one if nothing is hovered, along with its cell text.
TEST(ElementPickerTest, AReleaseChoosesTheHoveredOrTheCurrentElement) {
    ElementPicker picker(kLibDiamond, 32, 32);
    EXPECT_EQ(picker.caption(), "Diamond");

    // The release of the click that opened the picker.
    picker.mouseMove(40, 3);
    EXPECT_EQ(picker.caption(), "Dirt");
    EXPECT_FALSE(picker.mouseRelease());
    EXPECT_EQ(picker.current(), kLibDiamond);

    // Over the gap below the last row nothing is hovered: the current one again.
    picker.mouseMove(80, 150);
    EXPECT_EQ(picker.hovered(), -1);
    EXPECT_EQ(picker.caption(), "Diamond");
    picker.mousePress();
    const auto again = picker.mouseRelease();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->element, kLibDiamond);
    EXPECT_EQ(again->cellText, "8");

    picker.mouseMove(38, 143);
    picker.mousePress();
    const auto doll = picker.mouseRelease();
    ASSERT_TRUE(doll);
    EXPECT_EQ(doll->cellText, "21");
    EXPECT_EQ(picker.current(), kLibVoodooDoll);

    // Outside the window nothing is hovered, though the formula would find a cell.
    picker.mouseMove(-40, 40);
    EXPECT_EQ(picker.hovered(), -1);
    picker.mouseMove(3, 3);
    picker.mouseLeave();
    EXPECT_EQ(picker.hovered(), -1);

    // An element outside the table has an empty caption. The message parameter puts its first
    // value in the high 16 bits.
    EXPECT_EQ(ElementPicker(200, 32, 32).caption(), "");
    EXPECT_EQ(pickerMessageParam(7, 1), 7 * 65536 + 1);
}

TEST(CellTextEditTest, EscapingRoundTrip) {
    // The seven characters: backslash, quote, a, backslash, quote, backslash, n.
    const std::string seven = "\\\"a\\\"\\n";
    ASSERT_EQ(seven.size(), 7u);
    // Going from cell to memo turns \\, \" and \n into their characters. Going back escapes quotes
    // and newlines, and doubles a backslash only where it would otherwise start an escape, so a
    // trailing lone backslash stays single.
    EXPECT_EQ(memoTextOfCell(seven), "\"a\"\n");
    EXPECT_EQ(cellTextOfMemo("\"a\"\n"), seven);
    // An edit that leaves the memo text as it was gives no new cell text.
    EXPECT_EQ(finishTextEdit(memoTextOfCell(seven), memoTextOfCell(seven)), std::nullopt);

    struct Case {
        std::string memo;
        std::string cell;
    };
    const Case cases[] = {
        {"x\ny", "x\\ny"},        {"x\r\ny", "x\\ny"},
        {"x\ry", "x\\ny"},        {"x\n\ny\n", "x\\n\\ny\\n"},
        {"C:\\new", "C:\\\\new"}, {"a\\", "a\\"},
        {"\\\\", "\\\\\\"},       {"say \\\"hi\\\"", "say \\\\\\\"hi\\\\\\\""},
        {"\x80 5", "\x80 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellTextOfMemo(c.memo), c.cell) << c.memo;
        const std::string back = memoTextOfCell(c.cell);
        EXPECT_EQ(cellTextOfMemo(back), c.cell) << c.memo;
        // CR LF and a lone CR both become \n in the cell, so only the memos without CR come back
        // exactly.
        if (c.memo.find('\r') == std::string::npos) {
            EXPECT_EQ(back, c.memo);
        }
    }
    EXPECT_EQ(finishTextEdit("a", "a\nb"), std::optional<std::string>("a\\nb"));
}

TEST(ConversionDialogTest, ResultsAndLayout) {
    // When accepted, options 1 and 2 and the default map to their own codes, and option 0 maps to
    // 2. A cancel gives 2 whatever option was chosen.
    EXPECT_EQ(conversionDialogResult(true, 1), 1);
    EXPECT_EQ(conversionDialogResult(true, 2), 6);
    EXPECT_EQ(conversionDialogResult(true, kConversionDefaultOption), 7);
    EXPECT_EQ(conversionDialogResult(true, 0), 2);
    EXPECT_EQ(conversionDialogResult(false, 1), 2);
    EXPECT_EQ(conversionDialogResult(false, 3), 2);

    // The first option starts 20 below the 100-pixel info text, and each later one starts 10 below
    // the bottom of the one before it.
    EXPECT_EQ(conversionDialogLayout(100, {13, 26, 39}), (ConversionLayout{{120, 143, 179}, 267}));
    EXPECT_TRUE(kConversionInfo.starts_with("Selected cave set is saved in old file format (*.MAP)."));
    EXPECT_TRUE(kConversionInfo.ends_with("What do you want to do now?"));
    EXPECT_NE(kConversionOptions[2].find("function  (random"), std::string_view::npos);
}

TEST(CaveMovePreviewTest, IndexMapping) {
    struct Case {
        CaveMoveMode mode;
        int source, position;
        std::vector<std::pair<int, int>> mapped;
    };
    // The map gives each cave's old index and its new one. A move from 1 to 3 shifts caves 2 and 3
    // up by one. A copy to position p shifts every cave at p or later down by one, to make room
    // for the new cave.
    const Case cases[] = {
        {CaveMoveMode::Move, 1, 3, {{0, 0}, {2, 1}, {3, 2}, {4, 4}}},
        {CaveMoveMode::Move, 3, 1, {{0, 0}, {1, 2}, {2, 3}, {4, 4}}},
        {CaveMoveMode::Copy, 0, 3, {{0, 0}, {2, 2}, {3, 4}}},
        {CaveMoveMode::Copy, 2, 1, {{0, 0}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        CaveMovePreview preview(c.mode, c.source, 5);
        preview.setPosition(c.position);
        for (const auto& [a, mapped] : c.mapped)
            EXPECT_EQ(preview.PreviewCaveIndex(a), mapped) << c.source << " -> " << c.position << ": " << a;
    }
}

// The moved or copied cave is listed first, at the band. The other caves follow at 56-pixel steps:
// first those below the band, then those above it going upward, with 1-based numbers in the
// labels.
TEST(CaveMovePreviewTest, EntriesAroundTheBand) {
    struct Case {
        const char* what;
        CaveMoveMode mode;
        int source, position, count;
        std::vector<PreviewEntry> entries;
    };
    // A 400-pixel box: the band at 200.
    const Case cases[] = {
        {"move cave 2 of 5 to position 4",
         CaveMoveMode::Move,
         1,
         3,
         5,
         {{1, 3, 200, "Cave 2 -> 4"},
          {4, 4, 256, "Cave 5 -> 5"},
          {3, 2, 144, "Cave 4 -> 3"},
          {2, 1, 88, "Cave 3 -> 2"},
          {0, 0, 32, "Cave 1 -> 1"}}},
        {"copy cave 1 of 3 after the last",
         CaveMoveMode::Copy,
         0,
         3,
         3,
         {{0, 3, 200, "Cave 1 -> 4"},
          {2, 2, 144, "Cave 3 -> 3"},
          {1, 1, 88, "Cave 2 -> 2"},
          {0, 0, 32, "Cave 1 -> 1"}}},
        {"move cave 4 of 5 to position 2",
         CaveMoveMode::Move,
         3,
         1,
         5,
         {{3, 1, 200, "Cave 4 -> 2"},
          {1, 2, 256, "Cave 2 -> 3"},
          {2, 3, 312, "Cave 3 -> 4"},
          {4, 4, 368, "Cave 5 -> 5"},
          {0, 0, 144, "Cave 1 -> 1"}}},
    };
    for (const Case& c : cases) {
        CaveMovePreview preview(c.mode, c.source, c.count);
        preview.setPosition(c.position);
        EXPECT_EQ(preview.entries(400), c.entries) << c.what;
    }
}

TEST(CaveMovePreviewTest, RangeTextsAndDragging) {
    CaveMovePreview copy(CaveMoveMode::Copy, 2, 5);
    // A copy can go after the last cave, so its maximum is the count. A move only has count - 1
    // places to go. The position starts at the source cave.
    EXPECT_EQ(copy.maximum(), 5);
    EXPECT_EQ(copy.position(), 2);
    EXPECT_EQ(copy.operationText(), "Copy selected cave");
    EXPECT_EQ(copy.positionText(), "Position of new cave: 3");

    CaveMovePreview move(CaveMoveMode::Move, 2, 5);
    EXPECT_EQ(move.maximum(), 4);
    EXPECT_EQ(move.operationText(), "Move selected cave");
    EXPECT_EQ(move.positionText(), "New position of the cave: 3");

    struct Drag {
        int dy, position;
    };
    // Every whole 20 pixels of drag moves one position, so ±19 does nothing and 45 moves two. The
    // result is clamped to 0 and the maximum, as 200 pixels and setPosition(9) both show.
    for (const Drag d : {Drag{45, 4}, Drag{-45, 0}, Drag{19, 2}, Drag{-19, 2}, Drag{20, 3}, Drag{200, 4}}) {
        move.setPosition(2);
        move.startDrag(100);
        move.dragTo(100 + d.dy);
        EXPECT_EQ(move.position(), d.position) << d.dy;
        move.endDrag();
    }
    // Without a press the mouse moves nothing.
    move.setPosition(2);
    move.dragTo(300);
    EXPECT_EQ(move.position(), 2);
    move.setPosition(9);
    EXPECT_EQ(move.position(), 4);
}

} // namespace
} // namespace qx7k::editor
