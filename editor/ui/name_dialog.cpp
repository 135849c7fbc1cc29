/*
 * Builds a fixed-width dialog of four label and edit rows with OK and Cancel. SetLongLayout hides
 * the author, WWW and description rows in the short layout and moves the buttons to the new
 * bottom. accept checks the name with the caller's check or with checkTypedName. In the long
 * layout it also converts the other three texts with checkTypedText, and it stores the result only
 * when everything is accepted. askName configures the dialog, runs it modally and copies out that
 * result.
 */
#include "editor/ui/name_dialog.h"

#include "editor/core/typed_name.h"
#include "game/common/qt/cp1250_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace qx7k::editor {
namespace {

constexpr int kMargin = 8;
constexpr int kRowStep = 44;
constexpr int kEditTop = 16;
constexpr int kEditHeight = 22;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
// The buttons keep this distance between their top and the client's bottom.
constexpr int kButtonRise = 33;

// Creates a child widget and gives it its object name.
template <class W> W* make(QWidget* parent, const char* name) {
    W* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TFrmNazwa::TFrmNazwa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNazwa"));
    setWindowTitle(QStringLiteral("Enter name"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    nameLabel_ = make<QLabel>(this, "LbPodajNazwe");
    authorLabel_ = make<QLabel>(this, "LbAutor");
    wwwLabel_ = make<QLabel>(this, "LbWWW");
    descriptionLabel_ = make<QLabel>(this, "LbOpis");
    nameEdit_ = make<QLineEdit>(this, "EdNazwa");
    authorEdit_ = make<QLineEdit>(this, "EdAutor");
    wwwEdit_ = make<QLineEdit>(this, "EdWWW");
    descriptionEdit_ = make<QLineEdit>(this, "EdOpis");
    nameLabel_->setText(QStringLiteral("Name"));
    authorLabel_->setText(QStringLiteral("Author"));
    wwwLabel_->setText(QStringLiteral("WWW"));
    descriptionLabel_->setText(QStringLiteral("Description"));
    const int width = kNameDialogWidth - 2 * kMargin;
    QLabel* labels[] = {nameLabel_, authorLabel_, wwwLabel_, descriptionLabel_};
    QLineEdit* edits[] = {nameEdit_, authorEdit_, wwwEdit_, descriptionEdit_};
    for (int row = 0; row < 4; ++row) {
        // Row k starts at 8 + 44k, with a 16-pixel label over a 22-pixel edit; row 3, for example,
        // has its label at 140 and its edit from 156.
        labels[row]->setGeometry(kMargin, kMargin + row * kRowStep, width, kEditTop);
        edits[row]->setGeometry(kMargin, kMargin + row * kRowStep + kEditTop, width, kEditHeight);
    }

    // OK is the default button: Enter in any of the edits reaches it.
    const DialogButtons buttons = addButtonRow(*this, this,
                                               {"BtnOk", "BtnAnuluj", "Cancel", kNameDialogWidth - kMargin, 0,
                                                kButtonWidth, kButtonHeight, kButtonGap, true});
    okButton_ = buttons.ok;
    cancelButton_ = buttons.cancel;
    connect(okButton_, &QPushButton::clicked, this, &TFrmNazwa::accept);

    // The buttons were created at top 0; this call also sets their real vertical place.
    SetLongLayout(true);
}

void TFrmNazwa::SetLongLayout(bool longLayout) {
    longLayout_ = longLayout;
    for (QWidget* row : std::initializer_list<QWidget*>{authorLabel_, authorEdit_, wwwLabel_, wwwEdit_,
                                                        descriptionLabel_, descriptionEdit_})
        row->setVisible(longLayout);
    const int height = longLayout ? kNameDialogLongHeight : kNameDialogShortHeight;
    // Anchored to the bottom right corner.
    const int top = height - kButtonRise;
    cancelButton_->move(cancelButton_->x(), top);
    okButton_->move(okButton_->x(), top);
    setFixedSize(kNameDialogWidth, height);
}

void TFrmNazwa::setTexts(const NameDialogFields& texts) {
    nameEdit_->setText(fromCp1250(texts.name));
    authorEdit_->setText(fromCp1250(texts.author));
    wwwEdit_->setText(fromCp1250(texts.www));
    descriptionEdit_->setText(fromCp1250(texts.description));
}

void TFrmNazwa::accept() {
    const std::u16string name = nameEdit_->text().toStdU16String();
    // An empty refusal means the name is accepted.
    const std::string refusal = check_ ? check_(name) : checkTypedName(name).refusal;
    if (!refusal.empty()) {
        QMessageBox::warning(this, QStringLiteral("Error!"), fromCp1250(refusal));
        nameEdit_->setFocus();
        return;
    }
    // The author, WWW and description stay empty unless the long layout is shown.
    NameDialogResult result{name, {}, {}, {}};
    if (longLayout_) {
        const std::pair<QLineEdit*, std::string*> texts[] = {
            {authorEdit_, &result.author}, {wwwEdit_, &result.www}, {descriptionEdit_, &result.description}};
        // The first refused text stops the loop and takes focus; result_ is left unchanged.
        for (const auto& [edit, bytes] : texts) {
            TypedName typed = checkTypedText(edit->text().toStdU16String());
            if (!typed.accepted()) {
                QMessageBox::warning(this, QStringLiteral("Error!"), fromCp1250(typed.refusal));
                edit->setFocus();
                return;
            }
            *bytes = std::move(typed.bytes);
        }
    }
    // result_ is written only after every check has passed, and QDialog::accept then ends exec
    // with Accepted.
    result_ = std::move(result);
    QDialog::accept();
}

void TFrmNazwa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(*this, parentWidget());
    nameEdit_->setFocus();
}

std::optional<NameDialogResult> askName(QWidget* parent, bool longLayout, const NameDialogFields& texts,
                                        const ModalNotice& notice, NameCheck check) {
    TFrmNazwa dialog(parent);
    // Layout, texts and check are all set before the modal loop starts.
    dialog.SetLongLayout(longLayout);
    dialog.setTexts(texts);
    dialog.setNameCheck(std::move(check));
    if (execModal(dialog, notice) != QDialog::Accepted)
        return std::nullopt;
    // The result is copied out before the dialog, a local, is destroyed.
    return dialog.result();
}

} // namespace qx7k::editor
