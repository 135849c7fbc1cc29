/*
 * Builds the Tools page's two button panels. Each panel makes checkable, auto-raised buttons
 * through groupButton, adds them to an exclusive QButtonGroup with ids equal to their indices,
 * checks one at the start and turns the group's idClicked into its own signal. The element panel
 * maps the id through kPalette to a game code; the tool panel passes the id on as the tool.
 * Element buttons take their pictures from ElementIcons and their hints from the library names,
 * while the tool pictures are drawn here.
 */
#include "editor/ui/element_buttons.h"

#include "editor/core/palette.h"
#include "editor/ui/element_icons.h"
#include "game/core/element_codes.h"

#include <QPainter>

namespace qx7k::editor {
namespace {

// Indexed by tool, so the order must follow EditorTool.
constexpr std::array<const char*, kToolButtons> kToolHints = {"Draw",           "Rectangle", "Lines",
                                                              "Count elements", "Copy",      "Paste"};

// The tools' pictures: a dot, a filled square, a slanted line, a counted
// grid, two sheets and a sheet with an arrow.
QIcon toolIcon(int tool) {
    // The pixmap starts transparent, so an unknown tool gets an empty picture.
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    switch (tool) {
    case kToolDraw:
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(10, 10), 3, 3);
        break;
    case kToolRectangle:
        painter.setBrush(Qt::darkGray);
        painter.drawRect(4, 4, 12, 12);
        break;
    case kToolLines:
        painter.drawLine(3, 17, 17, 3);
        break;
    case kToolCount:
        painter.setPen(QPen(Qt::black, 1));
        // Four lines each way, 4 pixels apart and running from 3 to 15, make a 3 x 3 grid of
        // cells.
        for (int i = 0; i <= 3; ++i) {
            painter.drawLine(3 + 4 * i, 3, 3 + 4 * i, 15);
            painter.drawLine(3, 3 + 4 * i, 15, 3 + 4 * i);
        }
        break;
    case kToolCopy:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(2, 2, 10, 12);
        painter.drawRect(7, 6, 10, 12);
        break;
    case kToolPaste:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(4, 6, 12, 12);
        painter.setPen(QPen(Qt::black, 2));
        // A downward arrow whose tip at (10, 11) lands inside the sheet below it.
        painter.drawLine(10, 1, 10, 11);
        painter.drawLine(7, 8, 10, 11);
        painter.drawLine(13, 8, 10, 11);
        break;
    default:
        break;
    }
    return QIcon(picture);
}

QToolButton* groupButton(QButtonGroup* group, QWidget* parent, int id, QRect place) {
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setGeometry(place);
    // The id given here is what idClicked reports and what button() looks up, so panel indices and
    // group ids are the same numbers.
    group->addButton(button, id);
    return button;
}

} // namespace

ElementButtonPanel::ElementButtonPanel(const ElementIcons& icons, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    for (int k = 0; k < kPaletteSize; ++k) {
        const ButtonPlace place = paletteButtonPlace(k);
        QToolButton* button = groupButton(
            group_, this, k, QRect(place.left, place.top, kElementButtonSize, kElementButtonSize));
        // The button's picture and hint come from the row's library id, but elementChosen sends
        // that row's game code.
        const uint8_t id = kPalette[static_cast<std::size_t>(k)].libraryId;
        // Before the icons are loaded, glyph gives a null pixmap, so the button shows no picture.
        button->setIcon(QIcon(icons.glyph(id)));
        button->setIconSize(QSize(kIconSize, kIconSize));
        const std::string_view hint = libraryElementName(id);
        button->setToolTip(QString::fromLatin1(hint.data(), static_cast<qsizetype>(hint.size())));
    }
    // Checking in code does not emit idClicked, so no element signal is sent for this starting
    // state.
    group_->button(0)->setChecked(true);
    setMinimumHeight(kElementPanelHeight);
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int button) { emit elementChosen(kPalette[static_cast<std::size_t>(button)].code); });
}

QToolButton* ElementButtonPanel::button(int index) const {
    return qobject_cast<QToolButton*>(group_->button(index));
}

ToolButtonPanel::ToolButtonPanel(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    for (int tool = 0; tool < kToolButtons; ++tool) {
        QToolButton* button = groupButton(
            group_, this, tool, QRect(2 + (kToolButtonSize + 2) * tool, 2, kToolButtonSize, kToolButtonSize));
        button->setIcon(toolIcon(tool));
        button->setToolTip(kToolHints[static_cast<std::size_t>(tool)]);
    }
    group_->button(kToolDraw)->setChecked(true);
    // Paste starts disabled.
    setPasteEnabled(false);
    // The width reaches the last button's right edge plus 2 (2 + 32 * 6 = 194), and the height
    // adds 2 above and 2 below.
    setMinimumSize(2 + (kToolButtonSize + 2) * kToolButtons, kToolButtonSize + 4);
    connect(group_, &QButtonGroup::idClicked, this, [this](int tool) { emit toolChosen(tool); });
}

QToolButton* ToolButtonPanel::button(int tool) const {
    return qobject_cast<QToolButton*>(group_->button(tool));
}

// A disabled button cannot be clicked, so toolChosen never carries kToolPaste while it is off.
void ToolButtonPanel::setPasteEnabled(bool enabled) { group_->button(kToolPaste)->setEnabled(enabled); }

} // namespace qx7k::editor
