#include "editor/core/element_picker.h"

#include "game/core/element_codes.h"

namespace qx7k::editor {

const std::array<uint8_t, kPickerCount> kPickerElements{
    kLibSpace,
    kLibDirt,
    kLibWall,
    kLibMagicWall,
    kLibSteelWall,
    kLibExpandingWallHorizontal,
    kLibExpandingWallVertical,
    kLibExpandingWall,
    kLibSteelWallDestructible,
    kLibBoulder,
    kLibDiamond,
    kLibAmoeba,
    kLibFireflyLeft,
    kLibFireflyUp,
    kLibFireflyRight,
    kLibFireflyDown,
    kLibButterflyDown,
    kLibButterflyLeft,
    kLibButterflyUp,
    kLibButterflyRight,
    kLibStoneflyDown,
    kLibStoneflyLeft,
    kLibStoneflyUp,
    kLibStoneflyRight,
    kLibSlime,
    kLibVoodooDoll,
};

PickerSize pickerClientSize(int iconWidth, int iconHeight) {
    return {6 * iconWidth + 21, 5 * iconHeight + kPickerCaptionHeight + 18};
}

PickerRect pickerIconRect(int entry, int iconWidth, int iconHeight) {
    const int left = (iconWidth + 3) * (entry % kPickerColumns) + 3;
    const int top = (iconHeight + 3) * (entry / kPickerColumns) + 3;
    return {left, top, left + iconWidth, top + iconHeight};
}

PickerRect pickerFrameRect(int entry, int iconWidth, int iconHeight) {
    const int x0 = (iconWidth + 3) * (entry % kPickerColumns);
    const int y0 = (iconHeight + 3) * (entry / kPickerColumns);
    return {x0 + 1, y0 + 1, x0 + iconWidth + 5, y0 + iconHeight + 5};
}

int pickerHoverIndex(int x, int y, int iconWidth, int iconHeight) {
    // Division truncates toward zero, so the three pixels left of and above
    // the first icon still count as its column and row.
    const int i =
        ((x - 3) / (iconWidth + 3)) % kPickerColumns + ((y - 3) / (iconHeight + 3)) * kPickerColumns;
    return i >= 0 && i < kPickerCount ? i : -1;
}

ElementPicker::ElementPicker(uint8_t current, int iconWidth, int iconHeight)
    : current_(current), iconWidth_(iconWidth), iconHeight_(iconHeight) {}

void ElementPicker::mouseMove(int x, int y) {
    // The popup keeps the mouse while it is outside; out there nothing is hovered.
    const PickerSize size = pickerClientSize(iconWidth_, iconHeight_);
    const bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
    hovered_ = inside ? pickerHoverIndex(x, y, iconWidth_, iconHeight_) : -1;
}

std::optional<PickerChoice> ElementPicker::mouseRelease() {
    if (!pressed_)
        return std::nullopt;
    pressed_ = false;
    if (hovered_ >= 0)
        current_ = kPickerElements[hovered_];
    return PickerChoice{current_, std::to_string(current_)};
}

std::string_view ElementPicker::caption() const {
    const uint8_t shown = hovered_ >= 0 ? kPickerElements[hovered_] : current_;
    // A cell may hold any number; only ids of the element table have a name.
    return shown <= kLibNoElement ? libraryElementName(shown) : std::string_view{};
}

int32_t pickerMessageParam(int row, int column) { return row * 65536 + column; }

} // namespace qx7k::editor
