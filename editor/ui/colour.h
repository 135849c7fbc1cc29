// Colours as the editor's tables give them, 0xBBGGRR (blue in the high byte).
#pragma once

#include <QColor>

#include <cstdint>

namespace qx7k::editor {

QColor colourFromBgr(uint32_t bgr);

} // namespace qx7k::editor
