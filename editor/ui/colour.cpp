/*
 * Unpacks 0xBBGGRR with red in the low byte, so 0x0000FF gives pure red.
 */
#include "editor/ui/colour.h"

namespace qx7k::editor {

QColor colourFromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace qx7k::editor
