// The text editor a settings cell opens: the cell's escaped text as plain
// lines in a borderless, stay-on-top box.
#pragma once

#include "editor/ui/dialog_support.h"

#include <QDialog>

#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace qx7k::editor {

class TfrmComboText : public QDialog {
    Q_OBJECT

public:
    // `cell` is the cell's Windows-1250 text.
    explicit TfrmComboText(std::string_view cell, QWidget* parent = nullptr);

    // Modal at the screen point; the cell's new text after OK, nothing after
    // Cancel or when OK finds the text as it opened (the cell stays as it is).
    static std::optional<std::string> EditCell(QWidget* owner, const QPoint& screenPoint,
                                               std::string_view cell, const ModalNotice& notice);

    const std::optional<std::string>& cellText() const { return cellText_; }

    // A character without a Windows-1250 byte keeps the box open with a message.
    void accept() override;

private:
    std::string openedMemo_;
    std::optional<std::string> cellText_;
    QPlainTextEdit* memo_;
};

} // namespace qx7k::editor
