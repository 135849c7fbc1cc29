// The name dialog of new cave sets, renamed sets and colour schemes: a name,
// and in the long layout also author, WWW and description.
#pragma once

#include "editor/ui/dialog_support.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qx7k::editor {

inline constexpr int kNameDialogWidth = 376;
inline constexpr int kNameDialogLongHeight = 273;
inline constexpr int kNameDialogShortHeight = 101;

// What the dialog opens with, Windows-1250 as the library and the files keep it.
struct NameDialogFields {
    std::string name, author, www, description;
};
// What OK gives: the name as typed (the caller's own check trims and converts
// it), the other texts Windows-1250.
struct NameDialogResult {
    std::u16string name;
    std::string author, www, description;
};
// Why a typed name is refused; empty when it is accepted.
using NameCheck = std::function<std::string(std::u16string_view name)>;

class TFrmNazwa : public QDialog {
    Q_OBJECT

public:
    explicit TFrmNazwa(QWidget* parent = nullptr);

    void SetLongLayout(bool longLayout);
    // Every field, so nothing of an earlier use stays.
    void setTexts(const NameDialogFields& texts);
    // Without one, names are checked as typed names of the editor are.
    void setNameCheck(NameCheck check) { check_ = std::move(check); }
    // Valid after OK.
    const NameDialogResult& result() const { return result_; }

    // A refused name or text keeps the dialog open with a message.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool longLayout_ = true;
    NameCheck check_;
    NameDialogResult result_;
    QLabel* nameLabel_;
    QLabel* authorLabel_;
    QLabel* wwwLabel_;
    QLabel* descriptionLabel_;
    QLineEdit* nameEdit_;
    QLineEdit* authorEdit_;
    QLineEdit* wwwEdit_;
    QLineEdit* descriptionEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

// Shows the dialog modally; nothing on Cancel.
std::optional<NameDialogResult> askName(QWidget* parent, bool longLayout, const NameDialogFields& texts,
                                        const ModalNotice& notice, NameCheck check = {});

} // namespace qx7k::editor
