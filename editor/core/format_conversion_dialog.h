// The offer to convert a cave set of the older own format: its texts, the
// layout of its options and its result.
#pragma once

#include <array>
#include <string_view>

namespace qx7k::editor {

inline constexpr std::string_view kConversionHeader = "Warning";
inline constexpr std::string_view kConversionInfo =
    "Selected cave set is saved in old file format (*.MAP).\r\n\r\n"
    "To edit it, the cave set has to be converted to the new format. The new format uses the new "
    "function for random elements, which can generate the same random layer as the classic game.\r\n\r\n"
    "What do you want to do now?";
inline constexpr std::array<std::string_view, 3> kConversionOptions{
    "Convert random elements to empty space",
    "Convert random elements to their layout without possibility of using them as random (remains only "
    "selected level!)",
    "Leave random elements, but use new random function  (random layout will be changed!)",
};
inline constexpr int kConversionTextWidth = 460;
// The option that is selected when the dialog opens (1-based).
inline constexpr int kConversionDefaultOption = 3;
// The dialog's results: an option's, and Cancel's.
inline constexpr std::array<int, 3> kConversionResults{1, 6, 7};
inline constexpr int kConversionCancelled = 2;

struct ConversionLayout {
    std::array<int, 3> optionTops{}; // each label's and its radio button's top
    int clientHeight = 0;
    bool operator==(const ConversionLayout&) const = default;
};
// From the info text's bottom and the wrapped option labels' heights.
ConversionLayout conversionDialogLayout(int infoBottom, const std::array<int, 3>& labelHeights);

// The result of OK with option 1..3 selected (0: none), or of Cancel.
int conversionDialogResult(bool ok, int selectedOption);

} // namespace qx7k::editor
