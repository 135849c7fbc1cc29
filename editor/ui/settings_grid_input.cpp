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

// A key that a line editor turns into a change of its text.
bool changesText(const QKeyEvent& key) {
    if (!key.text().isEmpty() && key.text().at(0).isPrint())
        return true;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (key.matches(edit))
            return true;
    return false;
}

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
    if (event.type() == QEvent::KeyPress) {
        // Keys that come before the question's box holds the keyboard.
        if (typedMeanwhile_) {
            typedMeanwhile_->record(static_cast<const QKeyEvent&>(event));
            return true;
        }
        backFromQuestion_ = false;
        // Asked before the key reaches the editor: a question opened from the
        // editor's own key handling would outlive the editor.
        if (session_.caveChanged() || !changesText(static_cast<const QKeyEvent&>(event)))
            return false;
        // The keys typed on while the question is open belong to the cell.
        TypedKeysRecorder typedMeanwhile;
        typedMeanwhile_ = &typedMeanwhile;
        // The window switches of the box's going may come before the change is made.
        backFromQuestion_ = true;
        const bool allowed = session_.settingsCellTyped();
        typedMeanwhile_ = nullptr;
        std::vector<TypedKey> typed = typedMeanwhile.take();
        backFromQuestion_ = allowed && typedMeanwhile.modalShown();
        if (!allowed)
            dropCellEditor(editor);
        if (!typedMeanwhile.modalShown())
            return !allowed;
        if (!allowed)
            typed.clear();
        // After the key that asked has reached the editor (or the editor is gone).
        QMetaObject::invokeMethod(
            this,
            [this, typed = std::move(typed), guarded = QPointer<QLineEdit>(&editor)] {
                typedAfterQuestion(guarded, typed);
            },
            Qt::QueuedConnection);
        return !allowed;
    }
    if (event.type() == QEvent::MouseButtonPress)
        backFromQuestion_ = false;
    if (event.type() != QEvent::FocusOut)
        return false;
    // A box over the open editor (the question before a change) is no leaving
    // of the cell: the delegate would commit the editor and close it meanwhile.
    // Nor are the window manager's switches of the active window as the box
    // goes, until the user types or clicks on.
    return QApplication::activeModalWidget() != nullptr ||
           (backFromQuestion_ &&
            static_cast<const QFocusEvent&>(event).reason() == Qt::ActiveWindowFocusReason);
}

void SettingsGridInput::dropCellEditor(QLineEdit& editor) {
    // From the event loop: the editor may be inside its own handling of the key.
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QLineEdit>(&editor)] {
            // Unless the grid closed it meanwhile (the focus left it), which hides it.
            if (guarded && !guarded->isHidden())
                emit table_.itemDelegate()->closeEditor(guarded, QAbstractItemDelegate::RevertModelCache);
        },
        Qt::QueuedConnection);
}

void SettingsGridInput::typedAfterQuestion(QLineEdit* editor, const std::vector<TypedKey>& typed) {
    // The question's box took the keyboard from the palette: it comes back to
    // this cell. Asked also while Qt still counts the palette active: a window
    // manager may give the keyboard to another window (the game window) once
    // the box goes.
    table_.window()->activateWindow();
    if (editor && editor->isVisible()) {
        editor->setFocus();
        replayTypedKeys(typed, *editor);
        // The keys typed meanwhile are not the user's typing on.
        backFromQuestion_ = true;
    } else {
        table_.setFocus();
    }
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
    case QEvent::KeyPress:
        // The arrows and the page keys reach the grid from an open cell editor,
        // which ignores them: the cell's text counts before the grid moves on.
        if (movesOnFromCell(static_cast<const QKeyEvent&>(event).key()))
            keyApplies();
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
    if (event.type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent&>(event).key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            keyApplies();
        return false;
    }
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

void SettingsGridInput::keyApplies() {
    if (session_.settingsCellTyped())
        session_.applyEditedGrid();
}

void SettingsGridInput::watchCellEditor(QLineEdit& editor) {
    if (editor.property(kWatchedEditor).toBool())
        return;
    editor.setProperty(kWatchedEditor, true);
    // Before the delegate's own filter, which commits and closes on a focus loss.
    editor.installEventFilter(this);
    // Text that comes in without a key (pasted from the editor's menu) marks
    // the cave changed too; refused, the text goes.
    connect(&editor, &QLineEdit::textEdited, this, [this, &editor] {
        if (!session_.settingsCellTyped())
            dropCellEditor(editor);
    });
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
    if (page_ == kRandomPage) {
        if (elementPickerCurrent(grids, column, row)) {
            session_.window().commitCellEdit();
            // Opened on the release: this click's release must not choose.
            pickerOpening_ = PickerOpening{row, column, screenPoint};
            return true;
        }
        const int32_t level = row - grids.firstSeedRow();
        if (onButton && column == 1 && grids.firstSeedRow() >= 0 && level >= 0 && level < kLevelCount) {
            session_.window().commitCellEdit();
            session_.settingsSeedClicked(row, seeds_);
            return true;
        }
    } else if (onButton && opensTextEditor(grids, page_, column, row)) {
        session_.window().commitCellEdit();
        openTextEditor(row, column, screenPoint);
        return true;
    }
    // A refused cell leaves the selection as it is. A share only ends the editing.
    const bool refused = !cellSelectable(grids, page_, column, row);
    const bool share = page_ == kRandomPage && column == kShareColumn;
    if (refused || share || grids.SettingKindAt(page_, row, column) == kCheckSetting)
        session_.window().commitCellEdit();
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
