#include "editor/core/format_conversion_dialog.h"

namespace qx7k::editor {

ConversionLayout conversionDialogLayout(int infoBottom, const std::array<int, 3>& labelHeights) {
    ConversionLayout layout;
    int top = infoBottom + 20;
    for (int i = 0; i < 3; ++i) {
        layout.optionTops[i] = top;
        top += labelHeights[i] + 10;
    }
    // The buttons keep their distance from the bottom of the designed 300-pixel
    // client: 300 x 2 - 25 - 2 x 268 + 10 below the last label.
    layout.clientHeight = layout.optionTops[2] + labelHeights[2] + 49;
    return layout;
}

int conversionDialogResult(bool ok, int selectedOption) {
    if (!ok || selectedOption < 1 || selectedOption > 3)
        return kConversionCancelled;
    return kConversionResults[selectedOption - 1];
}

} // namespace qx7k::editor
