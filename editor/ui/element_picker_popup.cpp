/*
 * A frameless popup that lets the user choose an element by its icon. The widget only draws and
 * forwards mouse events; picker_ holds the current and hovered entries, the caption text and the
 * choice, and the layout comes from pickerClientSize, pickerIconRect and pickerFrameRect.
 * CreateAtCell builds the popup sized to the icons, places it at a screen point and shows it. A
 * release that yields a choice passes it to the callback and closes the popup, while Escape or a
 * press outside closes it with no choice. WA_DeleteOnClose makes every close delete the popup as
 * well.
 */
#include "editor/ui/element_picker_popup.h"

#include "editor/core/palette.h"
#include "editor/ui/dialog_support.h"
#include "game/common/qt/cp1250_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace qx7k::editor {
namespace {

// Takes the size of the first non-null icon; if every icon is null, it uses a kIconSize square.
QSize iconSizeOf(const PickerIcons& icons) {
    for (const QImage& icon : icons)
        if (!icon.isNull())
            return icon.size();
    return {kIconSize, kIconSize};
}

QRect toQRect(const PickerRect& rect) {
    // PickerRect's right and bottom are exclusive, so right - left is the width.
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

int entryOf(uint8_t element) {
    for (int i = 0; i < kPickerCount; ++i)
        if (kPickerElements[i] == element)
            return i;
    // -1 when the element is not in kPickerElements; frame then draws nothing for it.
    return -1;
}

} // namespace

TfrmComboElement::TfrmComboElement(QWidget* owner, uint8_t current, const PickerIcons& icons, QSize iconSize,
                                   ElementChosen chosen)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), icons_(icons), iconSize_(iconSize),
      picker_(current, iconSize.width(), iconSize.height()), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("frmComboElement"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    const PickerSize size = pickerClientSize(iconSize.width(), iconSize.height());
    setFixedSize(size.width, size.height);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("pnlPodpis"));
    caption_->setGeometry(0, size.height - kPickerCaptionHeight, size.width, kPickerCaptionHeight);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAutoFillBackground(true);
    // The caption must not take the mouse: the whole picker is one hit area.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    showCaption();
}

TfrmComboElement* TfrmComboElement::CreateAtCell(QWidget* owner, uint8_t current, const QPoint& screenPoint,
                                                 const PickerIcons& icons, ElementChosen chosen) {
    // The popup deletes itself on close, so the returned pointer is valid only until then.
    auto* popup = new TfrmComboElement(owner, current, icons, iconSizeOf(icons), std::move(chosen));
    // With turnUp false, the popup is turned away only from the screen's right edge.
    popup->move(placeAtScreenPoint(screenPoint, popup->size(), false));
    popup->show();
    popup->setFocus();
    return popup;
}

void TfrmComboElement::showCaption() { caption_->setText(fromCp1250(picker_.caption())); }

void TfrmComboElement::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int width = iconSize_.width();
    const int height = iconSize_.height();
    for (int i = 0; i < kPickerCount; ++i) {
        const uint8_t element = kPickerElements[i];
        // Elements outside the icon array or with a null icon are skipped and stay black.
        if (element < icons_.size() && !icons_[element].isNull())
            painter.drawImage(toQRect(pickerIconRect(i, width, height)), icons_[element]);
    }
    // A 1-pixel outline whose right and bottom are one past its last pixel.
    auto frame = [&](int entry, const QColor& colour) {
        if (entry < 0)
            return;
        const PickerRect r = pickerFrameRect(entry, width, height);
        painter.setPen(colour);
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen draws width + 1 pixels, hence the -1; for example, left 10 and right 42
        // draw pixels 10 to 41.
        painter.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    };
    // The current entry is framed in yellow first and the hovered entry in red after it, so red
    // covers yellow when they are the same entry.
    frame(entryOf(picker_.current()), Qt::yellow);
    frame(picker_.hovered(), Qt::red);
}

void TfrmComboElement::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int hovered = picker_.hovered();
    picker_.mouseMove(point.x(), point.y());
    // The caption and frames are redrawn only when the hovered entry changes.
    if (picker_.hovered() != hovered) {
        showCaption();
        update();
    }
}

void TfrmComboElement::mousePressEvent(QMouseEvent* event) {
    // A Qt::Popup also receives presses outside itself; those close it.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    picker_.mousePress();
}

void TfrmComboElement::mouseReleaseEvent(QMouseEvent* event) {
    // The release point is fed to the picker first, so the choice is the entry under the release
    // even if no move event came before it.
    picker_.mouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    const std::optional<PickerChoice> choice = picker_.mouseRelease();
    // With no choice, the popup stays open.
    if (!choice)
        return;
    if (chosen_)
        chosen_(*choice);
    close();
}

void TfrmComboElement::leaveEvent(QEvent*) {
    // Leaving clears the picker's hover, so the caption and red frame are refreshed.
    picker_.mouseLeave();
    showCaption();
    update();
}

void TfrmComboElement::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qx7k::editor
