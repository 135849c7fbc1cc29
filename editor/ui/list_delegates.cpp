/*
 * Paints the two owner-drawn lists from looks that the core works out per row, and caches the
 * seven state icons. stateIcon draws all icons once, on its first call. The delegates call
 * setListItemLook or caveListItemLook for each row and paint that row's colours, texts and icons.
 * The cave list also asks its thumbnail callback for the cave's image and converts it with
 * rgbImageToQImage. Every paint saves the painter state and restores it, so font, pen and clip
 * changes stay inside one item.
 */
#include "editor/ui/list_delegates.h"

#include "editor/core/palette_views.h"
#include "editor/core/set_file_names.h"
#include "editor/ui/colour.h"
#include "game/common/qt/cp1250_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace qx7k::editor {
namespace {

// Draws one 14 x 14 icon on a transparent background with antialiasing; an index with no case
// gives a fully transparent pixmap.
QPixmap drawStateIcon(int index) {
    QPixmap icon(kStateIconSize, kStateIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case kIconBdcff:
    case kIconOlderFormat: {
        // A page with a folded corner: blue for BDCFF files, brown for the older own format.
        const QColor face = index == kIconBdcff ? QColor(70, 120, 220) : QColor(170, 110, 40);
        QPainterPath page;
        page.moveTo(2, 1);
        page.lineTo(9, 1);
        page.lineTo(12, 4);
        page.lineTo(12, 13);
        page.lineTo(2, 13);
        page.closeSubpath();
        painter.setPen(QPen(face.darker(150), 1));
        painter.setBrush(face);
        painter.drawPath(page);
        painter.setPen(QPen(Qt::white, 1));
        // Three white text lines at y 5, 8 and 11.
        for (int y = 5; y <= 11; y += 3)
            painter.drawLine(4, y, 10, y);
        break;
    }
    case kIconValid:
        painter.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(5.5, 11), QPointF(12, 3)}));
        break;
    case kIconDirty:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(210, 30, 30));
        painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(7, 3.5), QPointF(7, 8));
        painter.drawPoint(QPointF(7, 11));
        break;
    case kIconIntermission:
        // An hourglass: a short pause between caves.
        painter.setPen(QPen(QColor(120, 80, 0), 1));
        painter.setBrush(QColor(240, 200, 40));
        painter.drawPolygon(QPolygonF(
            {QPointF(2, 1), QPointF(12, 1), QPointF(7, 7), QPointF(12, 13), QPointF(2, 13), QPointF(7, 7)}));
        break;
    case kIconRemarks:
        // A speech bubble.
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(QColor(255, 250, 190));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 9), 2, 2);
        painter.drawPolygon(QPolygonF({QPointF(3, 9.5), QPointF(3, 13.5), QPointF(7, 9.5)}));
        painter.drawLine(QPointF(3, 4), QPointF(11, 4));
        painter.drawLine(QPointF(3, 6.5), QPointF(9, 6.5));
        break;
    case kIconSameOnAllLevels:
        // Equal layers stacked: the same values on every level.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 90, 170));
        // Three bars 3 pixels high at y 1, 5 and 9, with one pixel between them.
        for (int y = 1; y <= 9; y += 4)
            painter.drawRect(1, y, 12, 3);
        break;
    default:
        break;
    }
    return icon;
}

// Only indices 0..kStateIcons-1 are drawn, so an item whose icon index is out of range, negative
// for example, simply shows no icon.
void drawStateIcon(QPainter& painter, int index, int x, int y) {
    if (index >= 0 && index < kStateIcons)
        painter.drawPixmap(x, y, stateIcon(index));
}

QFont sizedFont(const QFont& base, int points, bool bold) {
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The cave list's own font.
QFont caveItemFont() {
    QFont font(QStringLiteral("Sans Serif"), 13, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool listEnabled(const QStyleOptionViewItem& option) { return option.state & QStyle::State_Enabled; }
bool selected(const QStyleOptionViewItem& option) { return option.state & QStyle::State_Selected; }

// Item colours are kept in B, G, R order and go through colourFromBgr. The pen is set here too,
// for the texts that follow.
void fillItem(QPainter& painter, const QRect& rect, const ItemColours& colours) {
    painter.fillRect(rect, colourFromBgr(colours.background));
    painter.setPen(colourFromBgr(colours.font));
}

// Draws the text with its left edge at x and returns where it ends.
int drawTextAt(QPainter& painter, int x, int bottom, const QString& text) {
    const QFontMetrics metrics(painter.font());
    // The baseline is placed descent pixels above bottom, so descenders end at bottom. The return
    // value lets callers chain texts and icons from left to right.
    painter.drawText(x, bottom - metrics.descent(), text);
    return x + metrics.horizontalAdvance(text);
}

} // namespace

const QPixmap& stateIcon(int index) {
    // Function-local static initialisation runs once, on the first call, and the language makes it
    // thread-safe.
    static const std::array<QPixmap, kStateIcons> icons = [] {
        std::array<QPixmap, kStateIcons> made;
        for (int i = 0; i < kStateIcons; ++i)
            made[static_cast<std::size_t>(i)] = drawStateIcon(i);
        return made;
    }();
    static const QPixmap kNone;
    // An out-of-range index gets a reference to a static null pixmap, so the returned reference
    // always stays valid.
    return index >= 0 && index < kStateIcons ? icons[static_cast<std::size_t>(index)] : kNone;
}

QImage rgbImageToQImage(const RgbImage& image) {
    // Rejects empty sizes and buffers shorter than width * height * 3 bytes; a 10 x 4 image, for
    // example, needs at least 120 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
        return {};
    // The rows are not padded to four bytes: the stride is given.
    return QImage(image.pixels.data(), image.width, image.height, image.width * 3, QImage::Format_BGR888)
        .copy();
}

SetListDelegate::SetListDelegate(const GameState& game, QObject* parent)
    : QStyledItemDelegate(parent), game_(game) {}

void SetListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    const int row = index.row();
    // A row outside caveSets falls back to the model's display text on list colours.
    if (row < 0 || row >= static_cast<int>(game_.sets.caveSets.size())) {
        fillItem(*painter, rect, listItemColours(selected(option), listEnabled(option)));
        painter->drawText(rect.adjusted(kSetNameX, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    const SetListItem item = setListItemLook(game_.sets.caveSets[static_cast<std::size_t>(row)],
                                             selected(option), listEnabled(option));
    fillItem(*painter, rect, item.colours);
    painter->setFont(option.font);
    // Both texts share this rectangle: the format tag is aligned right, the name left.
    const QRect text = rect.adjusted(kSetNameX, 0, -2, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight, QString::fromLatin1(item.formatTag.c_str()));
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromStdU16String(shownSetName(item.name)));
    // Centres the 14-pixel icons vertically: rect centre minus 7.
    const int iconTop = rect.center().y() - kStateIconSize / 2;
    drawStateIcon(*painter, item.formatIcon, rect.left() + kSetFormatIconX, iconTop);
    drawStateIcon(*painter, item.stateIcon, rect.left() + kSetStateIconX, iconTop);
    painter->restore();
}

QSize SetListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kSetItemHeight};
}

CaveListDelegate::CaveListDelegate(const GameState& game, ThumbnailSource thumbnail, QObject* parent)
    : QStyledItemDelegate(parent), game_(game), thumbnail_(std::move(thumbnail)) {}

void CaveListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    const int row = index.row();
    // For an item that is not known, only the title text below is drawn.
    const CaveListItem item = caveListItemLook(game_, row, selected(option), listEnabled(option));
    fillItem(*painter, rect, item.colours);
    const QColor fontColour = colourFromBgr(item.colours.font);
    const QFont itemFont = caveItemFont();
    // The rightmost kCaveThumbnailColumn pixels are kept free for the thumbnail.
    const int textRight = rect.right() - kCaveThumbnailColumn;
    int textLeft = rect.left() + 5;
    if (item.known) {
        // The clip keeps the name and the state line out of the thumbnail column.
        painter->setClipRect(QRect(rect.topLeft(), QPoint(textRight, rect.bottom())));
        // "One text line below the top": one line of the item's own font, so
        // the name sits under "Cave n".
        const int lineHeight = QFontMetrics(itemFont).height();
        painter->setFont(sizedFont(option.font, 8, false));
        painter->drawText(QRect(rect.left() + 5, rect.top() + lineHeight, textRight - rect.left() - 5,
                                QFontMetrics(painter->font()).height()),
                          Qt::AlignLeft | Qt::AlignTop, fromCp1250(item.caveName));

        painter->setFont(sizedFont(option.font, 7, false));
        // rect.bottom() + 1 is the first row below the item; the icons start 15 pixels above it,
        // and the texts sit on it through drawTextAt.
        const int bottom = rect.bottom() + 1;
        const int iconTop = bottom - 15;
        drawStateIcon(*painter, item.importIcon, rect.left() + 3, iconTop);
        // Past the import icon, drawn at left + 3 and 14 wide.
        int x = rect.left() + 17;
        if (item.showStates) {
            // Each text is followed by a 3-pixel gap, and each icon takes 14 pixels, so the
            // same-on-all-levels icon lands after whatever was drawn last.
            x = drawTextAt(*painter, x, bottom, QString::fromLatin1(item.importText.c_str())) + 3;
            drawStateIcon(*painter, item.caveIcon, x, iconTop);
            x = drawTextAt(*painter, x + 14, bottom, QString::fromLatin1(item.caveText.c_str())) + 3;
        } else if (item.remarks) {
            drawStateIcon(*painter, kIconRemarks, x, iconTop);
            x = drawTextAt(*painter, x + 14, bottom, QStringLiteral("Remarks")) + 3;
        }
        if (item.sameOnAllLevels)
            drawStateIcon(*painter, kIconSameOnAllLevels, x, iconTop);
        // Clipping is turned off so the separators and the thumbnail can use the full item.
        painter->setClipping(false);

        painter->setPen(colourFromBgr(kCaveItemPen));
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter->drawLine(textRight, rect.top(), textRight, rect.bottom());

        // The callback takes 1-based cave numbers, hence row + 1. An empty image converts to a
        // null one, which draws nothing. The image is centred in the thumbnail column and
        // vertically in the item.
        const QImage thumbnail = thumbnail_ ? rgbImageToQImage(thumbnail_(row + 1)) : QImage();
        if (!thumbnail.isNull())
            painter->drawImage(textRight + kCaveThumbnailColumn / 2 - thumbnail.width() / 2,
                               rect.top() + (rect.height() - thumbnail.height()) / 2, thumbnail);
        if (item.intermission) {
            drawStateIcon(*painter, kIconIntermission, textLeft, rect.top());
            // The intermission icon pushes the title 16 pixels to the right.
            textLeft += 16;
        }
    }
    painter->setFont(itemFont);
    painter->setPen(fontColour);
    // The title is drawn for every item, known or not; the width is clamped at 0 so a narrow item
    // gives no negative rectangle.
    painter->drawText(QRect(textLeft, rect.top(), std::max(0, textRight - textLeft), rect.height()),
                      Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(item.text.c_str()));
    painter->restore();
}

QSize CaveListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Items keep a fixed height; only the width comes from the base class.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kCaveItemHeight};
}

} // namespace qx7k::editor
