// The element picker that a settings cell opens: 26 elements in rows of six
// under a caption naming the hovered (or current) one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx7k::editor {

inline constexpr int kPickerColumns = 6;
inline constexpr int kPickerCount = 26;
inline constexpr int kPickerCaptionHeight = 32;
// The picker table: library element ids in the order they are shown.
extern const std::array<uint8_t, kPickerCount> kPickerElements;

struct PickerSize {
    int width = 0, height = 0;
    bool operator==(const PickerSize&) const = default;
};
// Client size for icons of the given size (213 x 210 for 32-pixel icons).
PickerSize pickerClientSize(int iconWidth, int iconHeight);

struct PickerRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PickerRect&) const = default;
};
// The place of the icon of table entry `entry` (right and bottom exclusive).
PickerRect pickerIconRect(int entry, int iconWidth, int iconHeight);
// The 1-pixel frame around an entry's icon; right and bottom are one past the frame's
// last pixel, so one pixel of black stays between it and the icon.
PickerRect pickerFrameRect(int entry, int iconWidth, int iconHeight);
// The table entry under (x, y), or -1 for none.
int pickerHoverIndex(int x, int y, int iconWidth, int iconHeight);

// What a release chose: the cell's new text (the library id in decimal).
struct PickerChoice {
    uint8_t element = 0;
    std::string cellText;
};

// The picker's state from its opening to its choice.
class ElementPicker {
public:
    ElementPicker(uint8_t current, int iconWidth, int iconHeight);

    void mouseMove(int x, int y);
    void mouseLeave() { hovered_ = -1; }
    // A press inside the picker; the release of the click that opened it
    // arrives without one and must not pick.
    void mousePress() { pressed_ = true; }
    // The hovered element (else the current one) is chosen; nothing without a
    // press inside.
    std::optional<PickerChoice> mouseRelease();

    int hovered() const { return hovered_; }
    uint8_t current() const { return current_; }
    // The name of the hovered element, else of the current one.
    std::string_view caption() const;

private:
    uint8_t current_;
    int iconWidth_, iconHeight_;
    int hovered_ = -1;
    bool pressed_ = false;
};

// Message 1126's LParam: row x 65536 + column.
int32_t pickerMessageParam(int row, int column);

} // namespace qx7k::editor
