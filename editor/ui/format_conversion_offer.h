// The offer to convert a cave set of the older own format before it is edited.
#pragma once

#include "editor/ui/dialog_support.h"

#include <QDialog>

#include <array>

class QLabel;
class QRadioButton;

namespace qx7k::editor {

class TfrmZmianaFormatu : public QDialog {
    Q_OBJECT

public:
    explicit TfrmZmianaFormatu(QWidget* parent = nullptr);

    // Modal: 1, 6 or 7 for the chosen conversion, 2 for none.
    static int offer(QWidget* parent, const ModalNotice& notice);

    // 1..3, 0 when none is selected.
    int selectedOption() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLabel*, 3> labels_{};
    std::array<QRadioButton*, 3> radios_{};
};

} // namespace qx7k::editor
