/*
 * Builds a fixed-size modal dialog with a bold header, a wrapped info text and three wrapped
 * option texts, each with a radio button in one button group. The three option heights are
 * measured first and passed with the first free row to conversionDialogLayout, which returns each
 * option's top and the client height. The buttons are then placed from that height. OK ends the
 * loop with the code conversionDialogResult gives for the selected option, and offer runs the
 * dialog through execModal, turning a rejection into kConversionCancelled.
 */
#include "editor/ui/format_conversion_offer.h"

#include "editor/core/format_conversion_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qx7k::editor {
namespace {

constexpr int kBorder = 6;
constexpr int kLabelLeft = kBorder + 22;
constexpr int kClientWidth = kLabelLeft + kConversionTextWidth + kBorder;
constexpr int kHeaderHeight = 24;
constexpr int kRadioSize = 17;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
// Between the buttons' top and the client's bottom, as designed (300 - 268).
constexpr int kButtonRise = 32;

// The bytes are read as Latin-1, and each CR LF pair becomes a single newline, so every line break
// in the text is one "\n".
QString plainLines(std::string_view text) {
    QString lines = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* wrappedLabel(QWidget* parent, const char* name, std::string_view text, int left, int top, int width) {
    auto* label = new QLabel(plainLines(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With word wrap on, heightForWidth gives the height the wrapped text needs at this width, so
    // each label is exactly as tall as its text; the constructor reads these heights back to lay
    // out the options.
    label->setGeometry(left, top, width, label->heightForWidth(width));
    return label;
}

} // namespace

TfrmZmianaFormatu::TfrmZmianaFormatu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmZmianaFormatu"));
    const QString header = plainLines(kConversionHeader);
    setWindowTitle(header);

    auto* headerLabel = new QLabel(header, this);
    headerLabel->setObjectName(QStringLiteral("lbNaglowek"));
    QFont bold = headerLabel->font();
    bold.setBold(true);
    headerLabel->setFont(bold);
    headerLabel->setAlignment(Qt::AlignCenter);
    headerLabel->setGeometry(kBorder, kBorder, kClientWidth - 2 * kBorder, kHeaderHeight);

    // QRect::bottom() is top + height - 1, so bottom() + 1 is the first free row under the info
    // text, where the layout starts.
    const QLabel* info = wrappedLabel(this, "lbInfo", kConversionInfo, kBorder, kBorder + kHeaderHeight,
                                      kClientWidth - 2 * kBorder);
    std::array<int, 3> heights{};
    const char* const labelNames[] = {"lbOpcja1", "lbOpcja2", "lbOpcja3"};
    const char* const radioNames[] = {"rbOpcja1", "rbOpcja2", "rbOpcja3"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // The top is 0 for now: the real tops are known only after all three heights have been
        // measured.
        labels_[i] =
            wrappedLabel(this, labelNames[i], kConversionOptions[i], kLabelLeft, 0, kConversionTextWidth);
        // Lets a press on an option's text select its radio button (see eventFilter).
        labels_[i]->installEventFilter(this);
        heights[i] = labels_[i]->height();
        radios_[i] = new QRadioButton(this);
        radios_[i]->setObjectName(QLatin1String(radioNames[i]));
        // The ids 1..3 follow the numbering that selectedOption returns.
        group->addButton(radios_[i], i + 1);
    }
    const ConversionLayout layout = conversionDialogLayout(info->geometry().bottom() + 1, heights);
    for (int i = 0; i < 3; ++i) {
        labels_[i]->move(kLabelLeft, layout.optionTops[i]);
        radios_[i]->setGeometry(kBorder, layout.optionTops[i], kRadioSize, kRadioSize);
    }
    // kConversionDefaultOption counts from 1, so 1 is subtracted to index the array.
    radios_[kConversionDefaultOption - 1]->setChecked(true);

    // The buttons keep a fixed distance above the computed bottom, so they move down when the
    // option texts grow taller.
    const int buttonTop = layout.clientHeight - kButtonRise;
    const DialogButtons buttons = addButtonRow(*this, this,
                                               {"btnOK", "btnAnuluj", "Cancel", kClientWidth - kBorder,
                                                buttonTop, kButtonWidth, kButtonHeight, kButtonGap, true});
    connect(buttons.ok, &QPushButton::clicked, this,
            [this] { done(conversionDialogResult(true, selectedOption())); });
    setFixedSize(kClientWidth, layout.clientHeight);
}

// Returns the first checked radio as 1..3; in an exclusive group at most one is checked.
int TfrmZmianaFormatu::selectedOption() const {
    for (int i = 0; i < 3; ++i)
        if (radios_[i]->isChecked())
            return i + 1;
    return 0;
}

// The press still goes on to the base filter, so it is not swallowed.
bool TfrmZmianaFormatu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 3; ++i)
            if (watched == labels_[i])
                radios_[i]->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void TfrmZmianaFormatu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(*this, parentWidget());
}

int TfrmZmianaFormatu::offer(QWidget* parent, const ModalNotice& notice) {
    TfrmZmianaFormatu dialog(parent);
    const int result = execModal(dialog, notice);
    // Esc and the window's close button reject: that is Cancel.
    return result == QDialog::Rejected ? kConversionCancelled : result;
}

} // namespace qx7k::editor
