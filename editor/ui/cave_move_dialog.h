// The copy and move dialog: a new position for the current cave chosen on a
// vertical track bar (or by dragging the preview of the caves around it).
#pragma once

#include "editor/core/cave_move_preview.h"
#include "editor/ui/dialog_support.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QSlider;

namespace qx7k::editor {

inline constexpr int kCaveMoveWidth = 453;
inline constexpr int kCaveMoveHeight = 506;

// The caves of the set as the preview shows them.
struct CaveMoveCaves {
    int count = 0;
    std::function<QImage(int cave)> thumbnail; // built when missing, as the cave list's
    std::function<std::string(int cave)> name; // Windows-1250
};

class CavePreviewBox;

class TfrmCaveMove : public QDialog {
    Q_OBJECT

public:
    TfrmCaveMove(CaveMoveCaves caves, ModalNotice notice, QWidget* parent = nullptr);

    // Modal: the chosen position (0-based) after OK, nothing after Cancel. The
    // caller copies or moves the cave there.
    std::optional<int> Execute(CaveMoveMode mode, int source);

    const CaveMovePreview& preview() const { return preview_; }
    const CaveMoveCaves& caves() const { return caves_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class CavePreviewBox;
    void positionChanged(int position);

    CaveMoveCaves caves_;
    ModalNotice notice_;
    CaveMovePreview preview_{CaveMoveMode::Copy, 0, 0};
    QSlider* slider_;
    CavePreviewBox* box_;
    QLabel* operation_;
    QLabel* newPosition_;
};

} // namespace qx7k::editor
