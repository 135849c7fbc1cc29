/*
 * Holds the state of the copy/move dialog: the chosen position, which is always clamped to
 * 0..maximum(), and the drag anchor. PreviewCaveIndex maps any original cave index to its index
 * after the operation. entries uses that mapping to lay out the source row at the centre and up to
 * three neighbours on each side. Dragging stores the start y and the position at that moment; each
 * dragTo recomputes the position from those two values, not incrementally.
 */
#include "editor/core/cave_move_preview.h"

#include <algorithm>

namespace qx7k::editor {

CaveMovePreview::CaveMovePreview(CaveMoveMode mode, int source, int caveCount)
    : mode_(mode), source_(source), caveCount_(caveCount), position_(0) {
    setPosition(source);
}

int CaveMovePreview::maximum() const {
    // Copy allows one slot past the last cave (appending), while move stays within the existing
    // caves. With 5 caves, copy gives 0..5 and move gives 0..4; an empty set gives 0.
    return std::max(0, mode_ == CaveMoveMode::Copy ? caveCount_ : caveCount_ - 1);
}

void CaveMovePreview::setPosition(int position) { position_ = std::clamp(position, 0, maximum()); }

// For a copy, every cave at or after the new position shifts down by one. For a move from s to p,
// caves between them shift toward s: moving 1 to 3 sends cave 2 to 1 and 3 to 2. Moving 3 to 1
// sends cave 1 to 2 and 2 to 3. The source itself returns unchanged here; entries pairs it with
// position_ directly.
int CaveMovePreview::PreviewCaveIndex(int cave) const {
    const int a = cave;
    const int p = position_;
    const int s = source_;
    if (mode_ == CaveMoveMode::Copy)
        return a >= p ? a + 1 : a;
    if (s < a && a <= p)
        return a - 1;
    if (a < s)
        return a >= p ? a + 1 : a;
    return a;
}

std::string CaveMovePreview::operationText() const {
    return mode_ == CaveMoveMode::Copy ? "Copy selected cave" : "Move selected cave";
}

std::string CaveMovePreview::positionText() const {
    const char* prefix =
        mode_ == CaveMoveMode::Copy ? "Position of new cave: " : "New position of the cave: ";
    return prefix + std::to_string(position_ + 1);
}

std::vector<PreviewEntry> CaveMovePreview::entries(int paintHeight) const {
    const int cy = paintHeight / 2;
    std::vector<PreviewEntry> shown;
    // Indices outside 0..caveCount-1 are skipped, so near either end of the set fewer than three
    // rows appear on that side.
    auto add = [&](int index, int newIndex, int y) {
        if (index >= 0 && index < caveCount_)
            shown.push_back({index, newIndex, y,
                             "Cave " + std::to_string(index + 1) + " -> " + std::to_string(newIndex + 1)});
    };
    add(source_, position_, cy);
    const bool move = mode_ == CaveMoveMode::Move;
    // A moved cave leaves its old place: the caves from it on show one further.
    for (int j = 0; j < 3; ++j) {
        int e = position_ + j;
        // Example: move source 2 to position 4. The first row above looks at k = 3, bumped to 4,
        // and PreviewCaveIndex(4) = 3. So original cave 4 appears just above the moved cave, as it
        // will after the move.
        if (move && e >= source_)
            ++e;
        add(e, PreviewCaveIndex(e), cy + kPreviewSpacing * (j + 1));
    }
    for (int j = 0; j < 3; ++j) {
        int k = position_ - 1 - j;
        if (move && k >= source_)
            ++k;
        add(k, PreviewCaveIndex(k), cy - kPreviewSpacing * (j + 1));
    }
    return shown;
}

void CaveMovePreview::startDrag(int y) {
    dragging_ = true;
    dragY_ = y;
    dragPosition_ = position_;
}

void CaveMovePreview::dragTo(int y) {
    if (dragging_)
        setPosition(dragPosition_ + (y - dragY_) / kPreviewDragStep);
}

} // namespace qx7k::editor
