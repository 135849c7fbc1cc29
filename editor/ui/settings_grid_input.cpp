#include "editor/ui/settings_grid_input.h"

#include "editor/core/settings_grids.h"
#include "editor/ui/cell_text_dialog.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/element_picker_popup.h"
#include "editor/ui/settings_grid_delegate.h"
#include "game/common/qt/cp1250_text.h"
#include "platform/keys/qt/typed_keys.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <string>

namespace qx7k::editor {
namespace {

PickerIcons pickerIcons(const ElementIcons& icons) {
    PickerIcons made;
    for (int id = 0; id < kIconCount; ++id)
        made.push_back(icons.icon(id));
    return made;
}

constexpr const char* kWatchedEditor = "qx7kWatchedEditor";

// Drops the next mouse press from wherever it is going: the press whose focus
// change opened a box. Its release went to the box, and a widget that acts
// while its button is held (the level's arrows) would never see it end.
class InterruptedPress final : public QObject {
public:
    static void drop() {
        auto* press = new InterruptedPress;
        QCoreApplication::instance()->installEventFilter(press);
        // Delivered right after the focus change, before the event loop runs again.
        press->deleteLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool press =
            event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (press)
            QCoreApplication::instance()->removeEventFilter(this);
        return press;
    }
};

} // namespace

SettingsGridInput::SettingsGridInput(const Context& context, int32_t page, QTableWidget& table)
    : QObject(&table), session_(context.session), seeds_(context.seeds), icons_(context.icons),
      modalNotice_(context.modalNotice), owner_(context.owner), page_(page), table_(table),
      viewport_(table.viewport()) {
    table_.setMouseTracking(true);
    table_.viewport()->setMouseTracking(true);
    table_.installEventFilter(this);
    table_.viewport()->installEventFilter(this);
    connect(table_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.isValid())
                    refuseSelection(current.row(), current.column(), previous.row(), previous.column());
            });
}

bool SettingsGridInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_)
        return viewportEvent(*event);
    if (watched == &table_)
        return tableEvent(*event);
    if (auto* editor = qobject_cast<QLineEdit*>(watched))
        return cellEditorEvent(*editor, *event);
    return false;
}

bool SettingsGridInput::cellEditorEvent(QLineEdit& editor, QEvent& event) {
    if (event.type() == QEvent::KeyPress)
        return cellEditorKey(editor, static_cast<const QKeyEvent&>(event));
    if (event.type() == QEvent::FocusOut)
        return cellEditorFocusOut(editor, static_cast<const QFocusEvent&>(event));
    return false;
}

bool SettingsGridInput::cellEditorKey(QLineEdit& editor, const QKeyEvent& key) {
    if (!ownEditor(editor))
        return false;
    QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    case Qt::Key_Tab:
        hint = QAbstractItemDelegate::EditNextItem;
        break;
    case Qt::Key_Backtab:
        hint = QAbstractItemDelegate::EditPreviousItem;
        break;
    default:
        if (!movesOnFromCell(key.key()))
            return false;
    }
    if (handOver(editor, hint, true).taken && movesOnFromCell(key.key())) {
        QKeyEvent move(key.type(), key.key(), key.modifiers(), key.text());
        QApplication::sendEvent(&table_, &move);
    }
    return true;
}

bool SettingsGridInput::cellEditorFocusOut(QLineEdit& editor, const QFocusEvent& event) {
    // None of these leaves the cell, and the grid's delegate must not hand
    // the text over on its own: the grid closing the editor (Escape, a
    // hand-over), a box over it, another window taking the keys (the text
    // waits in the editor until the palette has them back) and the editor's
    // own menu.
    if (handingOver_ || !ownEditor(editor) || QApplication::activeModalWidget() ||
        event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return true;
    // A press moving the focus elsewhere is delivered after this.
    const bool pressing =
        event.reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
    if (handOver(editor, QAbstractItemDelegate::NoHint, false).boxShown && pressing)
        InterruptedPress::drop();
    return true;
}

bool SettingsGridInput::ownEditor(const QLineEdit& editor) const {
    return editedCell_.isValid() && table_.indexWidget(editedCell_) == &editor;
}

bool SettingsGridInput::handOverOpenEditor() {
    for (QLineEdit* editor : viewport_->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (ownEditor(*editor) && !handingOver_)
            return handOver(*editor, QAbstractItemDelegate::NoHint, false).boxShown;
    return false;
}

SettingsGridInput::HandedOver
SettingsGridInput::handOver(QLineEdit& editor, QAbstractItemDelegate::EndEditHint hint, bool byKey) {
    HandedOver result;
    const QModelIndex cell = editedCell_;
    const TypedName value =
        typedCellText(session_.settings(), page_, cell.column(), cell.row(), editor.text().toStdU16String());
    const QPointer<QLineEdit> open(&editor);
    handingOver_ = true;
    std::vector<TypedKey> typedOn;
    bool allowed = value.accepted();
    if (!allowed) {
        session_.window().showMessage(value.refusal);
        result.boxShown = true;
    } else if (value.bytes != session_.settings().grid(page_).cell(cell.column(), cell.row()) &&
               session_.settingsCellChangeAsks(page_)) {
        // Held while the question is raised and open: none of them is its answer.
        TypedKeysRecorder typedMeanwhile;
        // The keys typed on that the window system has already read reach
        // their widgets, held, before the question's box blocks them.
        if (byKey)
            QCoreApplication::processEvents();
        allowed = open && ownEditor(*open) && session_.settingsCellChangeAllowed(page_);
        result.boxShown = typedMeanwhile.modalShown();
        typedOn = typedMeanwhile.take();
    }
    QAbstractItemDelegate& delegate = *table_.itemDelegate();
    // A refused text that a key handed over stays in its editor to be mended.
    if (open && (value.accepted() || !byKey)) {
        if (allowed)
            emit delegate.commitData(open);
        emit delegate.closeEditor(open, allowed ? hint : QAbstractItemDelegate::RevertModelCache);
    }
    handingOver_ = false;
    result.taken = allowed;
    if (!allowed)
        typedOn.clear();
    // Taken out otherwise, the keyboard stays where it went.
    if (result.boxShown && byKey)
        backFromBox(typedOn);
    return result;
}

void SettingsGridInput::backFromBox(const std::vector<TypedKey>& typed) {
    // Once the hand-over's own moves are done: a window manager may give the
    // keyboard to another window (the game window) once the box goes.
    QMetaObject::invokeMethod(
        this,
        [this, typed] {
            table_.window()->activateWindow();
            // The grid, or the editor still open (a refused text), opened on
            // the next cell by Tab or by the first key typed on.
            const auto keyboard = [this]() -> QWidget& {
                for (QLineEdit* editor : viewport_->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
                    if (editor->isVisible())
                        return *editor;
                return table_;
            };
            keyboard().setFocus();
            for (const TypedKey& key : typed)
                replayTypedKeys({key}, keyboard());
        },
        Qt::QueuedConnection);
}

bool SettingsGridInput::viewportEvent(QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The grid sees neither half of a click taken here: its release would select.
        pressTaken_ = mousePress(static_cast<const QMouseEvent&>(event));
        return pressTaken_;
    case QEvent::MouseButtonRelease: {
        const bool taken = mouseRelease(static_cast<const QMouseEvent&>(event)) || pressTaken_;
        pressTaken_ = false;
        return taken;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(event);
        showHint(move.position().toPoint(), move.globalPosition().toPoint());
        return false;
    }
    case QEvent::Leave:
        hint_.clear();
        table_.setToolTip(hint_);
        QToolTip::hideText();
        return false;
    case QEvent::ToolTip:
        // The row's hint, not the cell's (the cells have none, which would hide it).
        if (!hint_.isEmpty())
            QToolTip::showText(static_cast<const QHelpEvent&>(event).globalPos(), hint_, table_.viewport());
        return true;
    case QEvent::Resize:
        // TbUstawieniaResize: the column widths follow the grid's width.
        fitSettingsColumns(table_);
        return false;
    case QEvent::ChildPolished:
        // A cell editor is polished as it opens, before the key that opened it arrives.
        if (auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent&>(event).child()))
            watchCellEditor(*editor);
        return false;
    default:
        return false;
    }
}

bool SettingsGridInput::tableEvent(QEvent& event) {
    if (event.type() == QEvent::FocusOut) {
        // The cell editor taking the keys is no leaving; a box opened by the
        // apply itself (the question before a change) is part of it; a grid
        // disabled for a test play was applied when the test began.
        const QWidget* focus = QApplication::focusWidget();
        if (table_.isEnabled() && !QApplication::activeModalWidget() &&
            !(focus && table_.isAncestorOf(focus)))
            session_.applyEditedGrid();
    }
    return false;
}

void SettingsGridInput::watchCellEditor(QLineEdit& editor) {
    if (editor.property(kWatchedEditor).toBool())
        return;
    editor.setProperty(kWatchedEditor, true);
    // An editor opens on the current cell.
    editedCell_ = table_.currentIndex();
    // Before the delegate's own filter, which would hand the text over by
    // itself on Tab and on a focus loss.
    editor.installEventFilter(this);
}

bool SettingsGridInput::mousePress(const QMouseEvent& event) {
    // A grid shaded for a test play still sees the clicks here: they open nothing.
    if (event.button() != Qt::LeftButton || !table_.isEnabled())
        return false;
    const QPoint point = event.position().toPoint();
    const int row = table_.rowAt(point.y());
    const int column = table_.columnAt(point.x());
    if (row < 0 || column < 0)
        return false;
    const SettingsGrids& grids = session_.settings();
    const QRect cell = table_.visualRect(table_.model()->index(row, column));
    const bool onButton = point.x() > cell.right() - kCellButtonZone;
    const QPoint screenPoint = event.globalPosition().toPoint();
    // A box that the open editor's text raised takes the click.
    if (page_ == kRandomPage) {
        if (elementPickerCurrent(grids, column, row)) {
            // Opened on the release: this click's release must not choose.
            if (!handOverOpenEditor())
                pickerOpening_ = PickerOpening{row, column, screenPoint};
            return true;
        }
        const int32_t level = row - grids.firstSeedRow();
        if (onButton && column == 1 && grids.firstSeedRow() >= 0 && level >= 0 && level < kLevelCount) {
            if (!handOverOpenEditor())
                session_.settingsSeedClicked(row, seeds_);
            return true;
        }
    } else if (onButton && opensTextEditor(grids, page_, column, row)) {
        if (!handOverOpenEditor())
            openTextEditor(row, column, screenPoint);
        return true;
    }
    // A refused cell leaves the selection as it is. A share only ends the editing.
    const bool refused = !cellSelectable(grids, page_, column, row);
    const bool share = page_ == kRandomPage && column == kShareColumn;
    if ((refused || share || grids.SettingKindAt(page_, row, column) == kCheckSetting) &&
        handOverOpenEditor())
        return true;
    return refused;
}

bool SettingsGridInput::mouseRelease(const QMouseEvent& event) {
    if (!pickerOpening_ || event.button() != Qt::LeftButton)
        return false;
    const PickerOpening opening = *pickerOpening_;
    pickerOpening_.reset();
    openElementPicker(opening.row, opening.column, opening.screenPoint);
    return true;
}

void SettingsGridInput::showHint(const QPoint& viewportPoint, const QPoint& screenPoint) {
    const int row = table_.rowAt(viewportPoint.y());
    QString hint;
    if (row >= 1)
        hint = fromCp1250(labelHint(session_.settings().grid(page_).cell(0, row))).replace("\r\n", "\n");
    if (hint == hint_)
        return;
    hint_ = hint;
    table_.setToolTip(hint_);
    if (hint_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(screenPoint, hint_, table_.viewport());
}

void SettingsGridInput::refuseSelection(int row, int column, int previousRow, int previousColumn) {
    const SettingsGrids& grids = session_.settings();
    if (cellSelectable(grids, page_, column, row))
        return;
    // The selection stays where it was. A key's move clears it after this
    // signal: it is selected again once the key is done.
    QItemSelectionModel& selection = *table_.selectionModel();
    if (!cellSelectable(grids, page_, previousColumn, previousRow)) {
        selection.setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    const QPersistentModelIndex back = table_.model()->index(previousRow, previousColumn);
    selection.setCurrentIndex(back, QItemSelectionModel::ClearAndSelect);
    QMetaObject::invokeMethod(
        this,
        [this, back] {
            if (back.isValid() && table_.selectionModel()->currentIndex() == back)
                table_.selectionModel()->select(back, QItemSelectionModel::ClearAndSelect);
        },
        Qt::QueuedConnection);
}

void SettingsGridInput::openElementPicker(int row, int column, const QPoint& screenPoint) {
    const std::optional<int32_t> current = elementPickerCurrent(session_.settings(), column, row);
    if (!current)
        return;
    const auto element = static_cast<uint8_t>(std::clamp<int32_t>(*current, 0, 255));
    TfrmComboElement::CreateAtCell(
        &table_, element, screenPoint, pickerIcons(icons_), [this, row, column](const PickerChoice& choice) {
            // The element the cell holds, chosen again, is no change: nothing asks nor is marked.
            if (elementChoiceChangesNothing(session_.settings(), page_, row, column, choice.cellText))
                return;
            session_.settings().grid(page_).setCell(column, row, choice.cellText);
            session_.window().settingsGridsChanged();
            QMetaObject::invokeMethod(
                this, [this, row, column] { elementChosen(row, column); }, Qt::QueuedConnection);
        });
}

void SettingsGridInput::elementChosen(int row, int column) {
    if (const std::optional<CellPlace> selected = session_.WMElementChosen(page_, row, column))
        table_.setCurrentCell(selected->row, selected->column);
}

void SettingsGridInput::openTextEditor(int row, int column, const QPoint& screenPoint) {
    const std::string cell = session_.settings().grid(page_).cell(column, row);
    const std::optional<std::string> text = TfrmComboText::EditCell(owner_, screenPoint, cell, modalNotice_);
    // Through the cell as if typed: the cave is marked changed and the cells applied.
    if (QTableWidgetItem* item = table_.item(row, column); item && text)
        item->setText(fromCp1250(*text));
}

} // namespace qx7k::editor
