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

PickerSize PickerClientSize(int w, int h) { return {6 * w + 21, 5 * h + kPickerCaptionHeight + 18}; }

PickerRect PickerIconRect(int i, int w, int h) {
    const int left = (w + 3) * (i % kPickerColumns) + 3;
    const int top = (h + 3) * (i / kPickerColumns) + 3;
    return {left, top, left + w, top + h};
}

PickerRect PickerFrameRect(int i, int w, int h) {
    const int x0 = (w + 3) * (i % kPickerColumns);
    const int y0 = (h + 3) * (i / kPickerColumns);
    return {x0 + 1, y0 + 1, x0 + w + 5, y0 + h + 5};
}

int PickerHoverIndex(int x, int y, int w, int h) {
    // Division truncates toward zero, so the three pixels left of and above
    // the first icon still count as its column and row.
    const int i = ((x - 3) / (w + 3)) % kPickerColumns + ((y - 3) / (h + 3)) * kPickerColumns;
    return i >= 0 && i < kPickerCount ? i : -1;
}

ElementPicker::ElementPicker(uint8_t current, int w, int h) : current_(current), w_(w), h_(h) {}

void ElementPicker::mouseMove(int x, int y) {
    // The popup keeps the mouse while it is outside; out there nothing is hovered.
    const PickerSize size = PickerClientSize(w_, h_);
    const bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
    hovered_ = inside ? PickerHoverIndex(x, y, w_, h_) : -1;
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
    return shown <= kLibNoElement ? LibraryElementName(shown) : std::string_view{};
}

int32_t PickerMessageParam(int row, int column) { return row * 65536 + column; }

} // namespace qx7k::editor
