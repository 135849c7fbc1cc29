/*
 * Opens a frameless text box on a settings cell's text. The cell is turned into memo lines for
 * editing. On OK the text is checked for Windows-1250 and passed to finishTextEdit together with
 * the text as first shown, and the result becomes the cell's new text or no value.
 */
#include "editor/ui/cell_text_dialog.h"

#include "editor/core/cell_text_edit.h"
#include "editor/core/typed_name.h"
#include "game/common/qt/cp1250_text.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace qx7k::editor {
namespace {

constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kGap = 8;

} // namespace

TfrmComboText::TfrmComboText(std::string_view cell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      openedMemo_(memoTextOfCell(cell)) {
    setObjectName(QStringLiteral("frmComboText"));
    setFixedSize(kTextEditorWidth, kTextEditorHeight);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memTekst"));
    memo_->setGeometry(0, 0, kTextEditorWidth, kTextEditorHeight - kPanelHeight);
    memo_->setFont(QFont(QStringLiteral("Sans Serif"), 13));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setPlainText(fromCp1250(openedMemo_));
    // The box may show a text a little otherwise (a lone CR as a line break):
    // what it shows at first counts as unchanged.
    std::string shown;
    // When the shown text has no Windows-1250 form, openedMemo_ keeps the text converted from the
    // cell.
    if (toCp1250(memo_->toPlainText(), shown))
        openedMemo_ = std::move(shown);

    auto* panel = new QWidget(this);
    panel->setGeometry(0, kTextEditorHeight - kPanelHeight, kTextEditorWidth, kPanelHeight);
    // Enter belongs to the memo: it makes a line break.
    const DialogButtons buttons =
        addButtonRow(*this, panel,
                     {"btnOK", "btnAnuluj", "Cancel", kTextEditorWidth - kGap,
                      (kPanelHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, kGap, false});
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmComboText::accept);
    memo_->setFocus();
}

void TfrmComboText::accept() {
    const TypedName memo = checkTypedText(memo_->toPlainText().toStdU16String());
    // On a refusal the dialog stays open with the warning, focus returns to the box, and cellText_
    // is left unchanged.
    if (!memo.accepted()) {
        QMessageBox::warning(this, QStringLiteral("Error!"), fromCp1250(memo.refusal));
        memo_->setFocus();
        return;
    }
    // cellText_ takes whatever finishTextEdit returns for the opened and final bytes, and that may
    // be no value.
    cellText_ = finishTextEdit(openedMemo_, memo.bytes);
    QDialog::accept();
}

std::optional<std::string> TfrmComboText::EditCell(QWidget* owner, const QPoint& screenPoint,
                                                   std::string_view cell, const ModalNotice& notice) {
    TfrmComboText dialog(cell, owner);
    // The dialog is moved to the screen point, with turnUp set, before it runs modally through
    // execModal.
    dialog.move(placeAtScreenPoint(screenPoint, dialog.size(), true));
    if (execModal(dialog, notice) != QDialog::Accepted)
        return std::nullopt;
    return dialog.cellText();
}

} // namespace qx7k::editor
