// The copy and move dialog's model: the new position the track bar chooses,
// the preview of the caves around it, and dragging the preview.
#pragma once

#include <string>
#include <vector>

namespace qx7k::editor {

enum class CaveMoveMode { Copy = 0, Move = 1 };

// One cave drawn in the preview: its thumbnail centred at (kPreviewThumbnailX,
// y), its text at (kPreviewTextX, y - kPreviewTextRise) and its name below.
struct PreviewEntry {
    int index = 0;    // the cave, 0-based
    int newIndex = 0; // where it goes
    int y = 0;
    std::string text; // "Cave 2 -> 4"
    bool operator==(const PreviewEntry&) const = default;
};
inline constexpr int kPreviewThumbnailX = 100;
inline constexpr int kPreviewTextX = 150;
inline constexpr int kPreviewTextRise = 23;
inline constexpr int kPreviewBandHalf = 30;
inline constexpr int kPreviewSpacing = 56;
inline constexpr int kPreviewDragStep = 20;

class CaveMovePreview {
public:
    // Execute: the position starts at the source.
    CaveMovePreview(CaveMoveMode mode, int source, int caveCount);

    CaveMoveMode mode() const { return mode_; }
    int source() const { return source_; }
    // Copy may put the new cave after the last one.
    int maximum() const;
    int position() const { return position_; }
    void setPosition(int position);

    // The index the cave has once the operation is done.
    int PreviewCaveIndex(int cave) const;

    // "Copy selected cave" / "Move selected cave": label and window caption.
    std::string operationText() const;
    // lbNowaPozycja: the prefix and the position counted from 1.
    std::string positionText() const;
    // The band's entry first (the source at y = height div 2), then up to three
    // below it and three above, only caves that exist.
    std::vector<PreviewEntry> entries(int paintHeight) const;

    // Dragging the preview: every 20 pixels move the position by one.
    void startDrag(int y);
    void dragTo(int y);
    void endDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

private:
    CaveMoveMode mode_;
    int source_;
    int caveCount_;
    int position_;
    bool dragging_ = false;
    int dragY_ = 0;
    int dragPosition_ = 0;
};

} // namespace qx7k::editor
