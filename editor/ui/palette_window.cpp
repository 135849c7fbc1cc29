/*
 * The editor's palette window: a top row with two dock buttons and Exit, a panel for the loaded
 * cave's state, and three pages (Files with the set and cave lists, Tools with elements, tools and
 * the count grid, Settings with one table per settings grid plus Colors). The session fills the
 * widgets through setters such as fillSetList, showChangedState and setImportState, and the user's
 * clicks go back to it as session_ calls. Setters run under QSignalBlocker, so the connected
 * handlers fire only for the user's own input. Until the window manager's frame is known, show,
 * move, resize and expose events keep the frame inside the work area.
 */
#include "editor/ui/palette_window.h"

#include "editor/core/palette.h"
#include "editor/core/set_file_names.h"
#include "editor/ui/colour.h"
#include "editor/ui/count_grid.h"
#include "editor/ui/element_buttons.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/list_delegates.h"
#include "editor/ui/settings_grid_delegate.h"
#include "editor/ui/settings_grid_input.h"
#include "game/common/qt/cp1250_text.h"
#include "game/config/config_record.h"
#include "platform/keys/qt/key_event_filter.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace qx7k::editor {
namespace {

// UDLevel: positions 0..4 inside, on show the levels as the player knows them (1..5).
class LevelSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // The spin box holds levels from 0; shown, 4 becomes "5".
    QString textFromValue(int value) const override { return QString::number(value + 1); }
    // The inverse of textFromValue: "3" gives 2. validate keeps text that is not a number from
    // being accepted.
    int valueFromText(const QString& text) const override { return text.toInt() - 1; }
    // Empty text is Intermediate, so the field can be cleared and retyped. "abc" is Invalid; with
    // the range 0..4, "7" gives 6 and "0" gives -1, both Intermediate, so an out-of-range number
    // stays in the field but is never taken as the value.
    QValidator::State validate(QString& text, int&) const override {
        if (text.isEmpty())
            return QValidator::Intermediate;
        bool number = false;
        const int value = text.toInt(&number) - 1;
        if (!number)
            return QValidator::Invalid;
        return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
};

// Library texts are 8-bit; the remarks' line ends are CR LF.
QString libraryText(const std::string& text) { return fromCp1250(text).replace("\r\n", "\n"); }

// Captions are read as Latin-1.
QPushButton* button(const char* caption, QWidget* parent) {
    return new QPushButton(QString::fromLatin1(caption), parent);
}

// Puts a vertical layout on the widget, with the same margin on all four sides.
QVBoxLayout* columnOf(QWidget* widget, int margin) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(margin, margin, margin, margin);
    return column;
}

// The program's selection: the list's user handlers do not run.
void selectQuietly(QListWidget& list, int row) {
    // The blocker lives until the end of the function, so currentRowChanged never reaches the
    // session's click handlers.
    const QSignalBlocker blocker(&list);
    list.setCurrentRow(row);
}

// A bold title over the content, in a box of the parent.
QWidget* titledBox(const char* title, QWidget* content, QWidget* parent) {
    // Adding content to the box's layout reparents it into the box, so the lists can be created
    // without a parent.
    auto* box = new QWidget(parent);
    auto* column = columnOf(box, 0);
    auto* label = new QLabel(QString::fromLatin1(title), box);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    column->addWidget(label);
    column->addWidget(content);
    return box;
}

} // namespace

TForm2::TForm2(GameState& game, EditorSession& session, const ElementIcons& icons, IEditorWindow& gameSide,
               QWidget* gameWindow)
    : QWidget(gameWindow, Qt::Tool), game_(game), session_(session), icons_(icons), gameSide_(gameSide) {
    setWindowTitle(QString::fromLatin1(kPaletteCaption));
    // Typing into the palette never reaches the game's key table.
    setProperty(kKeysStayOut, true);
    setAutoFillBackground(true);

    // Single-shot, and WMRefreshGrids restarts it on every call: a burst of refresh requests ends
    // in one repaint, kGridRefreshMs after the last request.
    gridTimer_ = new QTimer(this);
    gridTimer_->setSingleShot(true);
    gridTimer_->setInterval(kGridRefreshMs);
    connect(gridTimer_, &QTimer::timeout, this, [this] { tmrGridOdswiezTimer(); });
    thumbnailTimer_ = new QTimer(this);
    thumbnailTimer_->setSingleShot(true);
    thumbnailTimer_->setInterval(kThumbnailRefreshMs);
    // A palette that is hidden or disabled (shaded during a test) skips the thumbnail repaint.
    connect(thumbnailTimer_, &QTimer::timeout, this, [this] {
        if (isVisible() && isEnabled())
            caves_->viewport()->update();
    });

    auto* layout = columnOf(this, 2);
    layout->setSpacing(2);
    layout->addWidget(makeTopPanel());
    layout->addWidget(makeFilePanel());
    // The tabs are added in this order, and pageChosen and tmrGridOdswiezTimer compare the current
    // index against kPageFiles, kPageTools and kPageSettings.
    pages_ = new QTabWidget(this);
    pages_->addTab(makeFilesPage(), "Files");
    pages_->addTab(makeToolsPage(), "Tools");
    pages_->addTab(makeSettingsPage(), "Settings");
    pages_->setCurrentIndex(kPageFiles);
    // Every tab shows: the palette grows to hold them all.
    pages_->setUsesScrollButtons(false);
    // The mouse over the pages or their tabs gives the palette the focus.
    for (QWidget* watched : {static_cast<QWidget*>(pages_), static_cast<QWidget*>(pages_->tabBar())}) {
        watched->installEventFilter(this);
        watched->setMouseTracking(true);
    }
    // Queued, so the grid refresh runs only after the tab change's own handling has returned.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { WMRefreshGrids(); }, Qt::QueuedConnection);
    });
    layout->addWidget(pages_, 1);
    // makeMenus must run before connectStore, which connects newSet_, renameSet_, copyCave_ and
    // the other actions. watchDocking relies on dockLeft_ and dockRight_, which makeTopPanel has
    // already made.
    makeMenus();
    watchDocking();
    connectStore();

    // Previews the keys, so a cell editor holding the focus does not take it.
    auto* testKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    // WindowShortcut: the key works wherever the focus is inside the palette.
    testKey->setContext(Qt::WindowShortcut);
    connect(testKey, &QShortcut::activated, this, [this] {
        // Only in the editor state; otherwise Ctrl+T does nothing.
        if (game_.machine.state == GameStateId::Editor)
            test_->click();
    });

    // The palette takes the place of the window the session had until now.
    session_.setWindow(*this);
    session_.OdswiezBufor();
    // At the work area's left and top, as high as it, the frame included; as
    // wide as the platform's font needs, never narrower than the form.
    if (const QScreen* screen = gameWindow ? gameWindow->screen() : QGuiApplication::primaryScreen()) {
        // When there is no game window, the primary screen is used. The height is the full work
        // area's, and the width is kPaletteWidth or the layout's minimum, whichever is larger.
        const QRect area = screen->availableGeometry();
        resize(std::max(kPaletteWidth, minimumSizeHint().width()), area.height());
        move(area.topLeft());
    }
    // The window handle carries the mark too: key events name the window, not the widget.
    winId();
    // winId has created the native window, so the handle can exist before the first show.
    if (QWindow* handle = windowHandle()) {
        handle->setProperty(kKeysStayOut, true);
        // Shown, the window knows the manager's frame even when nothing moved it.
        handle->installEventFilter(this);
    }
}

TForm2::~TForm2() {
    // Tearing the widgets down sends focus and resize events that nothing of
    // the editor may answer any more; the session gets its first window back.
    stopWatching();
    session_.setWindow(gameSide_);
}

// The two dock buttons are independent checkable buttons: dock releases the other one itself.
QWidget* TForm2::makeTopPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    dockLeft_ = new QToolButton(panel);
    dockLeft_->setText("<|");
    dockLeft_->setToolTip("Dock left");
    dockRight_ = new QToolButton(panel);
    dockRight_->setText("|>");
    dockRight_->setToolTip("Dock right");
    for (QToolButton* dockButton : {dockLeft_, dockRight_}) {
        dockButton->setCheckable(true);
        dockButton->setAutoRaise(true);
        row->addWidget(dockButton);
    }
    // One group that may be all up: an exclusive QButtonGroup could not be.
    connect(dockLeft_, &QToolButton::toggled, this, [this](bool down) { dock(true, down); });
    // Releasing a button calls dock with down false, which only returns: the palette and the game
    // window stay where they are.
    connect(dockRight_, &QToolButton::toggled, this, [this](bool down) { dock(false, down); });
    row->addStretch(1);
    exit_ = button("Exit from editor", panel);
    connect(exit_, &QPushButton::clicked, this, [this] { session_.WylaczEdytor(); });
    row->addWidget(exit_);
    return panel;
}

// The "Cave changed" box, the import-state label, Test, the loaded cave's name, the level, and
// Save, Cancel and Validate. The clicks of Save and Validate are connected in connectStore.
QWidget* TForm2::makeFilePanel() {
    auto* panel = new QWidget(this);
    auto* column = columnOf(panel, 0);
    column->setSpacing(2);

    auto* first = new QHBoxLayout;
    changed_ = new QCheckBox("Cave changed", panel);
    // Only the program ticks it.
    changed_->setEnabled(false);
    first->addWidget(changed_);
    dirty_ = new QLabel(panel);
    // Its colour is set as the window's text: the role must not follow the
    // window's background to another one.
    dirty_->setForegroundRole(QPalette::WindowText);
    first->addWidget(dirty_);
    first->addStretch(1);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    test_ = button("Test cave (ctrl+T)", panel);
    connect(test_, &QPushButton::clicked, this, [this] { session_.BtnTestujClick(); });
    second->addWidget(test_);
    loadedCave_ = new QLabel(panel);
    second->addWidget(loadedCave_);
    // The value is zero-based, and valueChanged passes it to the session that way.
    // setLevelPosition and setLevelMaximum change it under a blocker.
    level_ = new LevelSpinBox(panel);
    level_->setRange(0, kLevelCount - 1);
    level_->setToolTip("Level");
    connect(level_, &QSpinBox::valueChanged, this, [this](int level) { session_.UDLevelClick(level); });
    second->addWidget(level_);
    second->addStretch(1);
    column->addLayout(second);

    auto* third = new QHBoxLayout;
    save_ = button("Save changes", panel);
    // Save and Cancel stay disabled until showChangedState(true).
    save_->setEnabled(false);
    cancel_ = button("Cancel changes", panel);
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { session_.BtnAnulujClick(); });
    validate_ = button("Validate", panel);
    third->addWidget(save_);
    third->addWidget(cancel_);
    third->addWidget(validate_);
    column->addLayout(third);
    return panel;
}

// A vertical splitter with the sets, the caves and the remarks. The cave list gets three times the
// set list's share of extra height, and the remarks box stays hidden until showRemarks has text.
QWidget* TForm2::makeFilesPage() {
    auto* page = new QWidget(this);
    auto* column = columnOf(page, 2);
    splitZestawy_ = new QSplitter(Qt::Vertical, page);

    sets_ = new QListWidget;
    sets_->setItemDelegate(new SetListDelegate(game_, sets_));
    sets_->setUniformItemSizes(true);
    titledBox("Cave sets", sets_, splitZestawy_);

    caves_ = new QListWidget;
    // The delegate draws each cave with the thumbnail the session returns for its index.
    caves_->setItemDelegate(new CaveListDelegate(
        game_, [this](int32_t cave) -> const RgbImage& { return session_.caveThumbnail(cave); }, caves_));
    caves_->setUniformItemSizes(true);
    QFont caveFont(QStringLiteral("Sans Serif"), 13);
    caveFont.setBold(true);
    caves_->setFont(caveFont);
    titledBox("Caves", caves_, splitZestawy_);

    remarks_ = new QPlainTextEdit;
    remarks_->setReadOnly(true);
    remarksPanel_ = titledBox("Remarks", remarks_, splitZestawy_);
    remarksPanel_->hide();
    splitZestawy_->setStretchFactor(0, 1);
    splitZestawy_->setStretchFactor(1, 3);
    column->addWidget(splitZestawy_);

    // The user's choice only: programmatic selections run under a blocker.
    connect(sets_, &QListWidget::currentRowChanged, this,
            [this](int row) { session_.ListaZestawowClick(row); });
    connect(caves_, &QListWidget::currentRowChanged, this,
            [this](int row) { session_.ListaEtapowClick(row); });
    // The filters on the viewports catch right clicks for the set and cave menus. NoContextMenu
    // keeps Qt's own context-menu event from firing as well.
    for (QListWidget* list : {sets_, caves_}) {
        list->viewport()->installEventFilter(this);
        list->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return page;
}

QWidget* TForm2::makeToolsPage() {
    auto* page = new QWidget(this);
    auto* column = columnOf(page, 2);
    // The chosen element and tool are written straight into game_.editor, which the drawing tools
    // read.
    elements_ = new ElementButtonPanel(icons_, page);
    connect(elements_, &ElementButtonPanel::elementChosen, this,
            [this](int code) { game_.editor.element = code; });
    column->addWidget(elements_);
    auto* toolRow = new QHBoxLayout;
    tools_ = new ToolButtonPanel(page);
    connect(tools_, &ToolButtonPanel::toolChosen, this,
            [this](int tool) { game_.editor.tool = static_cast<qx7k::EditorTool>(tool); });
    toolRow->addWidget(tools_);
    copySize_ = new QLabel(page);
    toolRow->addWidget(copySize_);
    toolRow->addStretch(1);
    column->addLayout(toolRow);
    labeledRandom_ = new QCheckBox("Labeled random elements", page);
    // The option is stored as 1 or 0. showEvent sets the box from it again each time the palette
    // appears.
    connect(labeledRandom_, &QCheckBox::toggled, this,
            [this](bool on) { game_.config.options[kOptionEditorLabels] = on ? 1 : 0; });
    column->addWidget(labeledRandom_);
    count_ = new CountGrid(icons_, page);
    column->addWidget(count_, 1);
    // The panels show the tool and element the editor holds (the tool survives leaving it).
    tools_->button(static_cast<int>(game_.editor.tool))->setChecked(true);
    return page;
}

// One table per settings page, from 0 to kSettingsPages - 1, kept in settingsTables_. The tab
// shows the table, or for the General page the holder that installSettingsInput returns with the
// Options panel under it. Colors comes last.
QWidget* TForm2::makeSettingsPage() {
    auto* page = new QWidget(this);
    auto* column = columnOf(page, 2);
    settingsPages_ = new QTabWidget(page);
    for (int settingsPage = 0; settingsPage < kSettingsPages; ++settingsPage) {
        auto* table = new QTableWidget(settingsPages_);
        // The level count is read through the lambda each time it is needed, so it follows the
        // cave loaded at that moment.
        table->setItemDelegate(new SettingsGridDelegate(
            session_.settings(), settingsPage, icons_, [this] { return game_.cave.gra.levelCount; }, table));
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        // Flat, no border, on the face colour below its rows.
        table->setFrameShape(QFrame::NoFrame);
        table->viewport()->setBackgroundRole(QPalette::Button);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // A single click does not open an editor: it reaches cellClicked, which the session takes
        // as a checkbox click.
        table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::DoubleClicked);
        // The table is filled before itemChanged is connected, so the first fill is never taken as
        // an edit.
        showSettingsPage(*table, session_.settings(), settingsPage);
        fitSettingsMinimumWidth(*table);
        // settingsCellEdited refills every table under a blocker, so its own refill does not come
        // back here.
        connect(table, &QTableWidget::itemChanged, this, [this, settingsPage](QTableWidgetItem* item) {
            settingsCellEdited(settingsPage, item->row(), item->column());
        });
        connect(table, &QTableWidget::cellClicked, this, [this, settingsPage](int row, int cell) {
            // The session takes the page, then the column, then the row: Qt's row and column are
            // swapped in this call.
            session_.settingsCheckClicked(settingsPage, cell, row);
        });
        connect(table, &QTableWidget::currentCellChanged, this, [this, settingsPage](int row, int cell) {
            session_.StrZliczanieSelectCell(settingsPage, cell, row);
        });
        settingsTables_[static_cast<std::size_t>(settingsPage)] = table;
        settingsPages_->addTab(installSettingsInput(settingsPage, table),
                               fromCp1250(session_.settings().grid(settingsPage).title()));
    }
    settingsPages_->addTab(makeColoursPage(), "Colors");
    settingsPages_->setUsesScrollButtons(false);
    connect(settingsPages_, &QTabWidget::currentChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { WMRefreshGrids(); }, Qt::QueuedConnection);
    });
    column->addWidget(settingsPages_);
    return page;
}

void TForm2::makeMenus() {
    setMenu_ = new QMenu(this);
    newSet_ = setMenu_->addAction("New cave set");
    deleteSet_ = setMenu_->addAction("Delete cave set");
    renameSet_ = setMenu_->addAction("Rename");
    refreshSets_ = setMenu_->addAction("Refresh list (with validation)");
    connect(refreshSets_, &QAction::triggered, this, [this] { session_.SetOdswiez1Click(); });
    // Enabling is worked out each time a menu opens, from the current rows and counts.
    connect(setMenu_, &QMenu::aboutToShow, this, [this] { PopupZestawPopup(); });

    caveMenu_ = new QMenu(this);
    newCave_ = caveMenu_->addAction("New cave");
    insertCave_ = caveMenu_->addAction("Insert cave");
    deleteCave_ = caveMenu_->addAction("Delete cave");
    copyCave_ = caveMenu_->addAction("Kopiuj etap");
    moveCave_ = caveMenu_->addAction("Przenies etap");
    connect(caveMenu_, &QMenu::aboutToShow, this, [this] { PopupEtapPopup(); });
}

void TForm2::PopupZestawPopup() {
    const bool selection = sets_->currentRow() >= 0;
    // Delete needs a selected set and at least two sets: with only one set it is greyed out.
    deleteSet_->setEnabled(selection && sets_->count() >= 2);
    renameSet_->setEnabled(selection);
}

void TForm2::PopupEtapPopup() { deleteCave_->setEnabled(caves_->currentRow() >= 0 && caves_->count() >= 2); }

// Docks the palette at the left or right edge of its screen's work area, as high as the area
// including the frame, and gives the game window the rest. Example: an area from x 0 with width
// 1920 and a frame 300 wide; docking right puts the frame's left edge at 1919 + 1 - 300 = 1620,
// and the game gets x 0 with width 1620. Docking left gives the game x 300 with width 1620.
void TForm2::dock(bool left, bool down) {
    QToolButton* other = left ? dockRight_ : dockLeft_;
    // Pressing one button releases the other one without sending a signal.
    if (down && other->isChecked()) {
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    if (!down)
        return;
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int paletteLeft = left ? area.left() : area.right() + 1 - frame.width();
    // Adding the offset between the widget's position and its frame's puts the frame's left edge,
    // not the widget's, at paletteLeft.
    move(paletteLeft + (x() - frame.x()), area.top() + (y() - frame.y()));
    // The frame's decoration is taken off, so that the frame, not the client area, fills the
    // area's height.
    resize(width(), area.height() - (frame.height() - height()));
    // The game window fills the rest of the work area.
    const int gameLeft = left ? area.left() + frame.width() : area.left();
    gameSide_.setGameWindowFrame({gameLeft, area.top(), area.width() - frame.width(), area.height()});
}

void TForm2::showPalette() {
    // Entering chose space: the element buttons show what the tools draw.
    for (int row = 0; row < kPaletteSize; ++row)
        if (kPalette[static_cast<std::size_t>(row)].code == game_.editor.element)
            elements_->button(row)->setChecked(true);
    show();
}

void TForm2::hidePalette() { hide(); }

Rect TForm2::paletteFrame() const {
    const QRect frame = frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// Releases both buttons without calling dock: the windows stay where they are.
void TForm2::undock() {
    for (QToolButton* dockButton : {dockLeft_, dockRight_}) {
        const QSignalBlocker blocker(dockButton);
        dockButton->setChecked(false);
    }
}

void TForm2::setPaletteUsable(bool usable) {
    // Disabling the palette also disables every child, so nothing in it takes clicks during a
    // test.
    setEnabled(usable);
    // Shaded while a test plays; usable, the window's own colour again (the
    // labels' text roles follow it).
    setBackgroundRole(usable ? QPalette::Window : QPalette::Dark);
}

// Refills a list without the user handlers firing and keeps its scroll position. A selected value
// of -1 leaves no current row.
void TForm2::fillList(QListWidget& list, const QStringList& texts, int32_t selected) {
    const QSignalBlocker blocker(&list);
    const int top = list.verticalScrollBar()->value();
    list.clear();
    list.addItems(texts);
    list.setCurrentRow(selected);
    list.verticalScrollBar()->setValue(top);
}

void TForm2::fillSetList(const std::vector<std::string>& texts, int32_t selected) {
    // The sets are named by their files.
    QStringList shown;
    for (const std::string& text : texts)
        shown << QString::fromStdU16String(shownSetName(text));
    fillList(*sets_, shown, selected);
}

void TForm2::fillCaveList(const std::vector<std::string>& texts, int32_t selected) {
    QStringList shown;
    for (const std::string& text : texts)
        shown << fromCp1250(text);
    fillList(*caves_, shown, selected);
}

void TForm2::selectSet(int32_t row) { selectQuietly(*sets_, row); }

void TForm2::selectCave(int32_t row) { selectQuietly(*caves_, row); }

void TForm2::focusSetList() { sets_->setFocus(); }

void TForm2::focusCaveList() { caves_->setFocus(); }

// While a cave has unsaved changes, the lists, Exit and Refresh are locked and only Save and
// Cancel are enabled; eventFilter also opens no menu over a disabled list.
void TForm2::showChangedState(bool changed) {
    {
        const QSignalBlocker blocker(changed_);
        changed_->setChecked(changed);
    }
    save_->setEnabled(changed);
    cancel_->setEnabled(changed);
    sets_->setEnabled(!changed);
    caves_->setEnabled(!changed);
    exit_->setEnabled(!changed);
    refreshSets_->setEnabled(!changed);
}

void TForm2::setTestButtonEnabled(bool enabled) { test_->setEnabled(enabled); }

void TForm2::setLoadedCaveLabel(const std::string& text) { loadedCave_->setText(fromCp1250(text)); }

void TForm2::setLevelPosition(int32_t level) {
    const QSignalBlocker blocker(level_);
    level_->setValue(level);
}

void TForm2::setLevelMaximum(int32_t maximum) {
    const QSignalBlocker blocker(level_);
    level_->setMaximum(maximum);
}

// The colour comes as BGR and is put on WindowText, the role set on this label in makeFilePanel.
void TForm2::setImportState(const ColouredText& state) {
    dirty_->setText(fromCp1250(state.text));
    QPalette colours = dirty_->palette();
    colours.setColor(QPalette::WindowText, colourFromBgr(state.colour));
    dirty_->setPalette(colours);
}

// Empty text hides the box. Otherwise the text is shown from its start, with CR LF turned into
// newlines.
void TForm2::showRemarks(const std::string& text) {
    if (text.empty()) {
        remarks_->clear();
        remarksPanel_->hide();
        return;
    }
    remarks_->setPlainText(libraryText(text));
    remarks_->moveCursor(QTextCursor::Start);
    remarksPanel_->show();
}

void TForm2::showCopyBuffer(const std::string& size, bool pasteEnabled) {
    copySize_->setText(QString::fromStdString(size));
    tools_->setPasteEnabled(pasteEnabled);
}

void TForm2::showCount(const ToolHooks::Count& count) { count_->FillCountGrid(count); }

void TForm2::startThumbnailTimer() { thumbnailTimer_->start(); }

void TForm2::stopThumbnailTimer() { thumbnailTimer_->stop(); }

// Each table is refilled under its blocker, so the refill does not send itemChanged back into
// settingsCellEdited.
void TForm2::settingsGridsChanged() {
    for (int page = 0; page < kSettingsPages; ++page) {
        QTableWidget* table = settingsTables_[static_cast<std::size_t>(page)];
        const QSignalBlocker blocker(table);
        showSettingsPage(*table, session_.settings(), page);
        table->viewport()->update();
    }
}

// Each grid's input object hands over the text of any cell editor still open.
void TForm2::commitCellEdit() {
    for (SettingsGridInput* input : findChildren<SettingsGridInput*>())
        input->handOverOpenEditor();
}

// Every table is refilled whether the text was accepted or not, so a refused text is replaced by
// the stored value.
void TForm2::settingsCellEdited(int page, int row, int column) {
    const QString typed = settingsTables_[static_cast<std::size_t>(page)]->item(row, column)->text();
    const TypedName value = typedCellText(session_.settings(), page, column, row, typed.toStdU16String());
    // A cell editor's text comes refused or allowed from its hand-over; the
    // text editor's has no character without a byte.
    if (value.accepted())
        session_.settingsCellEdited(page, column, row, value.bytes);
    settingsGridsChanged();
}

// Columns are fitted at once for every table; the repaint waits for the single-shot timer.
void TForm2::WMRefreshGrids() {
    for (QTableWidget* table : settingsTables_)
        fitSettingsColumns(*table);
    gridTimer_->start();
}

void TForm2::tmrGridOdswiezTimer() {
    // Only the visible page repaints: the Settings page with all its children, or the Tools page's
    // count grid. The Files page gets nothing.
    if (pages_->currentIndex() == kPageSettings) {
        // A widget's update leaves its children (the grid's cells, the colour pictures) as they are.
        QWidget* page = settingsPages_->currentWidget();
        page->update();
        for (QWidget* child : page->findChildren<QWidget*>())
            child->update();
    } else if (pages_->currentIndex() == kPageTools)
        count_->viewport()->update();
}

// The title bar's close button does nothing: the palette goes away through Exit.
void TForm2::closeEvent(QCloseEvent* event) { event->ignore(); }

// Pulls the frame inside the work area, shrinking it first where it is larger. Example: area
// (0,0,1920,1040) and a frame 300x1080 at (10,-20) with 30 px of decoration: the height becomes
// 1040, top clamp(-20,0,0) = 0, so resize(300,1010) and move(10,0). Because width and height never
// exceed the area's, the clamp's low bound is never above its high bound.
void TForm2::fitFrameIntoWorkArea() {
    const QScreen* screen = this->screen();
    if (!screen || !isVisible())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - size();
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - height);
    if (width != frame.width() || height != frame.height())
        resize(width - extra.width(), height - extra.height());
    // A window's position is its frame's.
    if (left != frame.left() || top != frame.top())
        move(left, top);
    // Once the native frame has margins, frameKnown_ stops the move, resize and expose events from
    // calling here. Only an undocked palette tells the session.
    if (windowHandle() && !windowHandle()->frameMargins().isNull()) {
        frameKnown_ = true;
        if (!docked())
            session_.paletteFramed();
    }
}

void TForm2::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager's frame comes after the first show: the title bar
    // must not lie above the work area then.
    if (!frameKnown_)
        fitFrameIntoWorkArea();
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!frameKnown_)
        fitFrameIntoWorkArea();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // At show the frame is not known yet, so the fit is queued.
    if (!frameKnown_)
        QMetaObject::invokeMethod(
            this, [this] { fitFrameIntoWorkArea(); }, Qt::QueuedConnection);
    {
        const QSignalBlocker blocker(labeledRandom_);
        labeledRandom_->setChecked(game_.optionOn(kOptionEditorLabels));
    }
    session_.FormShow();
    // The current set in the middle of the list.
    const int row = sets_->currentRow();
    if (row > 0) {
        // Centres the current set: with 20 visible rows and row 30 current, the scroll value
        // becomes 20. Row 0 needs no scrolling.
        const int visibleRows = sets_->viewport()->height() / kSetItemHeight;
        sets_->verticalScrollBar()->setValue(std::max(0, row - visibleRows / 2));
    }
}

// Three kinds of watched object: the native window (Expose fits the frame until it is known), the
// pages and their tab bar (hovering activates an inactive, enabled palette), and the two list
// viewports (right clicks).
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && !frameKnown_)
            fitFrameIntoWorkArea();
        return false;
    }
    if ((watched == pages_ || watched == pages_->tabBar()) &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && !isActiveWindow() &&
        isEnabled()) {
        activateWindow();
        return false;
    }
    const bool setView = watched == sets_->viewport();
    if (!setView && watched != caves_->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    // A right-click never selects: the menu acts on the set and cave shown as current.
    // A list locked by a change offers no menu.
    if (type == QEvent::MouseButtonPress && static_cast<QWidget*>(watched)->isEnabled())
        (setView ? setMenu_ : caveMenu_)->popup(mouse->globalPosition().toPoint());
    // Every right-button press, release and double click is eaten, so the list's own selection
    // never sees the right button.
    return true;
}

// The change goes through pageChosen; moving to the Files page is never taken back.
void TForm2::showFilesPage() { pages_->setCurrentIndex(kPageFiles); }

} // namespace qx7k::editor
