/*
 * Keeps the vertical slider, the CaveMovePreview model in preview_, and the preview box that
 * paints the caves around the chosen position in step. Every change of position, whether from the
 * keyboard, the wheel, the slider or a drag in the box, ends in positionChanged, which sets the
 * model, the label and the repaint. Execute resets the model for a mode and source before each
 * showing and returns the model's final position on OK.
 */
#include "editor/ui/cave_move_dialog.h"

#include "game/common/qt/cp1250_text.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

namespace qx7k::editor {
namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 24;
// The slider and preview start below the two label rows plus a 4-pixel gap.
constexpr int kTop = kMargin + 2 * kLabelHeight + 4;
constexpr int kSliderWidth = 45;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 27;
// The slider and preview end one margin above the button row, which itself sits one margin above
// the bottom.
constexpr int kBottom = kCaveMoveHeight - kMargin - kButtonHeight - kMargin;

} // namespace

// The paint box: the caves around the new position, dragged with the mouse.
class CavePreviewBox : public QWidget {
public:
    explicit CavePreviewBox(TfrmCaveMove& dialog) : QWidget(&dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("pntEtap"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colours = palette();
        painter.fillRect(rect(), colours.color(QPalette::Button));
        // The highlighted band is centred vertically and is 2 * kPreviewBandHalf + 1 pixels tall.
        const int cy = height() / 2;
        const QRect band(0, cy - kPreviewBandHalf, width(), 2 * kPreviewBandHalf + 1);
        painter.fillRect(band, colours.color(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::ButtonText));
        painter.drawRect(band.adjusted(0, 0, -1, -1));
        const std::vector<PreviewEntry> entries = dialog_.preview().entries(height());
        // Only the first entry is painted with the highlighted text colour.
        for (std::size_t i = 0; i < entries.size(); ++i)
            DrawCaveEntry(painter, entries[i], i == 0);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            dialog_.preview_.startDrag(event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves are ignored unless a left press has started a drag in the model.
        if (!dialog_.preview_.dragging())
            return;
        dialog_.preview_.dragTo(event->position().toPoint().y());
        // Setting the slider emits valueChanged only when the value differs, and that runs
        // positionChanged to refresh the label and repaint.
        dialog_.slider_->setValue(dialog_.preview_.position());
    }
    void mouseReleaseEvent(QMouseEvent*) override { dialog_.preview_.endDrag(); }

private:
    void DrawCaveEntry(QPainter& painter, const PreviewEntry& entry, bool atBand) {
        const CaveMoveCaves& caves = dialog_.caves();
        // Both callbacks are optional: without a thumbnail function, or with a null image, no
        // picture is drawn, and without a name function only the title line is drawn.
        if (caves.thumbnail) {
            const QImage thumbnail = caves.thumbnail(entry.index);
            if (!thumbnail.isNull())
                painter.drawImage(kPreviewThumbnailX - thumbnail.width() / 2,
                                  entry.y - thumbnail.height() / 2, thumbnail);
        }
        painter.setPen(palette().color(atBand ? QPalette::HighlightedText : QPalette::ButtonText));
        QFont title(QStringLiteral("Sans Serif"), 10);
        title.setBold(true);
        painter.setFont(title);
        const int top = entry.y - kPreviewTextRise;
        const QRect titleRect(kPreviewTextX, top, width() - kPreviewTextX, QFontMetrics(title).height());
        // The entry's title is decoded as Latin-1, while the cave's name is decoded as
        // Windows-1250.
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(entry.text));
        if (caves.name) {
            const QFont small(QStringLiteral("Sans Serif"), 8);
            painter.setFont(small);
            painter.drawText(QRect(kPreviewTextX, titleRect.bottom() + 1, width() - kPreviewTextX,
                                   QFontMetrics(small).height()),
                             Qt::AlignLeft | Qt::AlignTop, fromCp1250(caves.name(entry.index)));
        }
    }

    TfrmCaveMove& dialog_;
};

// The dialog has a fixed size and stays on top; its children are placed by absolute geometry from
// the constants above.
TfrmCaveMove::TfrmCaveMove(CaveMoveCaves caves, ModalNotice notice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      caves_(std::move(caves)), notice_(std::move(notice)) {
    setObjectName(QStringLiteral("frmCaveMove"));
    setFont(QFont(QStringLiteral("Sans Serif"), 13));
    setFixedSize(kCaveMoveWidth, kCaveMoveHeight);

    operation_ = new QLabel(this);
    operation_->setObjectName(QStringLiteral("lbOperacja"));
    operation_->setGeometry(kMargin, kMargin, kCaveMoveWidth - 2 * kMargin, kLabelHeight);
    newPosition_ = new QLabel(this);
    newPosition_->setObjectName(QStringLiteral("lbNowaPozycja"));
    newPosition_->setGeometry(kMargin, kMargin + kLabelHeight, kCaveMoveWidth - 2 * kMargin, kLabelHeight);

    // The smallest position is at the top, and Up, PgUp and the wheel turned
    // up all go toward it.
    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName(QStringLiteral("trPozycja"));
    slider_->setInvertedAppearance(true);
    slider_->setInvertedControls(true);
    slider_->setTickPosition(QSlider::TicksBothSides);
    slider_->setTickInterval(1);
    slider_->setPageStep(10);
    slider_->setGeometry(kMargin, kTop, kSliderWidth, kBottom - kTop);
    // Keyboard, page and wheel moves on the slider all reach positionChanged through this
    // connection.
    connect(slider_, &QSlider::valueChanged, this, &TfrmCaveMove::positionChanged);

    box_ = new CavePreviewBox(*this);
    const int boxLeft = kMargin + kSliderWidth + kMargin;
    box_->setGeometry(boxLeft, kTop, kCaveMoveWidth - kMargin - boxLeft, kBottom - kTop);

    const DialogButtons buttons =
        addButtonRow(*this, this,
                     {"btnOK", "btnAnuluj", "Anuluj", kCaveMoveWidth - kMargin,
                      kCaveMoveHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, kMargin, true});
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmCaveMove::accept);
}

std::optional<int> TfrmCaveMove::Execute(CaveMoveMode mode, int source) {
    // The model is rebuilt from scratch for this mode, source and cave count before the slider
    // learns its new range.
    preview_ = CaveMovePreview(mode, source, caves_.count);
    {
        // The range may not yet hold the source: the model's position is set first.
        const QSignalBlocker blocker(slider_);
        slider_->setRange(0, preview_.maximum());
        slider_->setValue(preview_.position());
    }
    // Signals were blocked, so the label and box are brought up to date by calling positionChanged
    // directly.
    positionChanged(preview_.position());
    const QString operation = QString::fromLatin1(preview_.operationText());
    operation_->setText(operation);
    setWindowTitle(operation);
    if (execModal(*this, notice_) != QDialog::Accepted)
        return std::nullopt;
    // The result is read from the model, which the last slider change or drag has set.
    return preview_.position();
}

void TfrmCaveMove::positionChanged(int position) {
    preview_.setPosition(position);
    newPosition_->setText(QString::fromLatin1(preview_.positionText()));
    box_->update();
}

void TfrmCaveMove::wheelEvent(QWheelEvent* event) {
    if (!isVisible()) {
        QDialog::wheelEvent(event);
        return;
    }
    // While the dialog is shown, a wheel turn anywhere on it moves the slider, which also takes
    // the focus for the arrow keys.
    slider_->setFocus();
    // A sent wheel event is not passed on to the parents, so this cannot come back.
    QApplication::sendEvent(slider_, event);
}

void TfrmCaveMove::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(*this, parentWidget());
    // Drag state left over from an earlier showing is cleared, so a plain mouse move cannot drag
    // at once.
    preview_.endDrag();
    box_->update();
}

} // namespace qx7k::editor
