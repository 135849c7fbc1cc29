/*
 * Turns the sprite sheet into the editor's element icons. WczytajIkony reads the TGA through the
 * asset host and hands it to makeIcons. For each library id, makeIcons cuts out the sprite named
 * by iconSprite with spriteImage, paints the marks over it with drawMarks, and keeps both the
 * plain image and a pixmap that is masked wherever pixels are magenta. icon and glyph return these
 * by library id, or an empty one before loading or for an id out of range. The marks use a
 * 32-pixel frame centred on (16, 16): text is centred in the icon, and arrows run to 5 pixels from
 * an edge.
 */
#include "editor/ui/element_icons.h"

#include "game/assets/asset_host.h"
#include "game/core/element_codes.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace qx7k::editor {
namespace {

enum class Direction { Left, Up, Right, Down };

// Both strokes go back along the shaft and out to either side by kHead; for example, Left at tip
// (5, 16) gives strokes to (10, 21) and (10, 11).
void drawArrowHead(QPainter& painter, QPointF tip, Direction direction) {
    constexpr double kHead = 5;
    QPointF back, side;
    switch (direction) {
    case Direction::Left:
        back = {kHead, 0};
        side = {0, kHead};
        break;
    case Direction::Right:
        back = {-kHead, 0};
        side = {0, kHead};
        break;
    case Direction::Up:
        back = {0, kHead};
        side = {kHead, 0};
        break;
    case Direction::Down:
        back = {0, -kHead};
        side = {kHead, 0};
        break;
    }
    // The two strokes meet at the tip, making an open V with no fill.
    painter.drawLine(tip, tip + back + side);
    painter.drawLine(tip, tip + back - side);
}

// A creature's first direction: a shaft from the centre to the edge it faces.
void drawCreatureArrow(QPainter& painter, Direction direction) {
    const QPointF centre(16, 16);
    QPointF tip;
    switch (direction) {
    case Direction::Left:
        tip = {5, 16};
        break;
    case Direction::Right:
        tip = {27, 16};
        break;
    case Direction::Up:
        tip = {16, 5};
        break;
    case Direction::Down:
        tip = {16, 27};
        break;
    }
    painter.drawLine(centre, tip);
    drawArrowHead(painter, tip, direction);
}

// A shaft runs from edge to edge with a head at each end; the plain expanding wall draws both
// directions as a cross.
void drawDoubleArrow(QPainter& painter, bool horizontal) {
    if (horizontal) {
        painter.drawLine(QPointF(5, 16), QPointF(27, 16));
        drawArrowHead(painter, {5, 16}, Direction::Left);
        drawArrowHead(painter, {27, 16}, Direction::Right);
    } else {
        painter.drawLine(QPointF(16, 5), QPointF(16, 27));
        drawArrowHead(painter, {16, 5}, Direction::Up);
        drawArrowHead(painter, {16, 27}, Direction::Down);
    }
}

QFont markFont() {
    QFont font(QStringLiteral("Monospace"), 12, QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    // Pure red and black, as the marks were drawn on a bitmap.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void drawCentredText(QPainter& painter, const QString& text, QPoint offset, QColor colour) {
    painter.setPen(colour);
    painter.drawText(QRect(offset, QSize(kIconSize, kIconSize)), Qt::AlignCenter, text);
}

void drawMarks(QImage& icon, int libraryId) {
    QPainter painter(&icon);
    // With antialiasing off, every stroke pixel is exactly kIconMark, with no blend of mark and
    // sprite.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(kIconMark), 2));
    painter.setFont(markFont());
    const QColor red = QColor::fromRgb(kIconMark);
    switch (libraryId) {
    case kLibRandom:
        drawCentredText(painter, "?", {0, 0}, red);
        break;
    case kLibInbox:
        drawCentredText(painter, "IN", {0, 0}, red);
        break;
    case kLibOutbox:
    case kLibHiddenOutbox:
        // A black copy one pixel down and to the right is drawn first, so the red text sits on a
        // shadow.
        drawCentredText(painter, "OUT", {1, 1}, Qt::black);
        drawCentredText(painter, "OUT", {0, 0}, red);
        break;
    case kLibExpandingWallHorizontal:
        drawDoubleArrow(painter, true);
        break;
    case kLibExpandingWallVertical:
        drawDoubleArrow(painter, false);
        break;
    case kLibExpandingWall:
        drawDoubleArrow(painter, true);
        drawDoubleArrow(painter, false);
        break;
    case kLibSteelWallDestructible:
        // The destructible steel wall is marked with two crossing diagonals.
        painter.drawLine(QPointF(6, 6), QPointF(26, 26));
        painter.drawLine(QPointF(26, 6), QPointF(6, 26));
        break;
    case kLibFireflyLeft:
    case kLibButterflyLeft:
    case kLibStoneflyLeft:
        drawCreatureArrow(painter, Direction::Left);
        break;
    case kLibFireflyUp:
    case kLibButterflyUp:
    case kLibStoneflyUp:
        drawCreatureArrow(painter, Direction::Up);
        break;
    case kLibFireflyRight:
    case kLibButterflyRight:
    case kLibStoneflyRight:
        drawCreatureArrow(painter, Direction::Right);
        break;
    case kLibFireflyDown:
    case kLibButterflyDown:
    case kLibStoneflyDown:
        drawCreatureArrow(painter, Direction::Down);
        break;
    default:
        break;
    }
}

} // namespace

QImage spriteImage(const TTextureImage& sheet, int sprite) {
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    const int bytes = sheet.bytesPerPixel();
    // Sheets with fewer than 3 bytes per pixel or with no size give an all-black icon.
    if (bytes < 3 || sheet.width <= 0 || sheet.height <= 0)
        return image;
    // Sprites are laid out row by row, kSheetSpritesPerRow to a row: sprite s starts at column s
    // mod kSheetSpritesPerRow and row s div kSheetSpritesPerRow, each cell kIconSize wide and
    // high.
    const int left = (sprite % kSheetSpritesPerRow) * kIconSize;
    const int top = (sprite / kSheetSpritesPerRow) * kIconSize;
    for (int y = 0; y < kIconSize; ++y) {
        // The sheet's rows come bottom first.
        const int sheetRow = sheet.height - 1 - (top + y);
        if (sheetRow < 0)
            break;
        // Columns past the sheet's width stay black.
        for (int x = 0; x < kIconSize && left + x < sheet.width; ++x) {
            const uint8_t* pixel =
                sheet.pixels.data() + (static_cast<std::size_t>(sheetRow) * sheet.width + left + x) *
                                          static_cast<std::size_t>(bytes);
            // In 32-bit sheets, any pixel that is not fully opaque is skipped and keeps the black
            // fill.
            if (bytes == 4 && pixel[3] != 255)
                continue;
            image.setPixel(x, y, qRgb(pixel[0], pixel[1], pixel[2]));
        }
    }
    return image;
}

bool ElementIcons::WczytajIkony(const std::string& sheetPath, AssetHost& host) {
    TTextureImage sheet;
    if (!LoadTGA(sheet, sheetPath, host)) {
        // The failure returns before makeIcons, so loaded_ stays false and icon and glyph give
        // empties.
        host.showMessage("Nie wczytano textury", "ERROR");
        return false;
    }
    makeIcons(sheet);
    return true;
}

void ElementIcons::makeIcons(const TTextureImage& sheet) {
    for (int id = 0; id < kIconCount; ++id) {
        QImage image = spriteImage(sheet, iconSprite(static_cast<uint8_t>(id)));
        drawMarks(image, id);
        QPixmap glyph = QPixmap::fromImage(image);
        // createMaskFromColor with MaskInColor marks the magenta pixels, and the mask hides them
        // on the glyph only; the image keeps its magenta.
        glyph.setMask(QBitmap::fromImage(image.createMaskFromColor(kIconTransparent, Qt::MaskInColor)));
        // The image is moved only after the pixmap and mask have been built from it.
        icons_[static_cast<std::size_t>(id)] = std::move(image);
        glyphs_[static_cast<std::size_t>(id)] = std::move(glyph);
    }
    // loaded_ is set only after every id has been made, so icon and glyph never return a partly
    // built set.
    loaded_ = true;
}

const QImage& ElementIcons::icon(int libraryId) const {
    // A static empty image is returned by reference, so callers can hold a const reference without
    // a dangling temporary.
    static const QImage kNone;
    if (!loaded_ || libraryId < 0 || libraryId >= kIconCount)
        return kNone;
    return icons_[static_cast<std::size_t>(libraryId)];
}

const QPixmap& ElementIcons::glyph(int libraryId) const {
    static const QPixmap kNone;
    if (!loaded_ || libraryId < 0 || libraryId >= kIconCount)
        return kNone;
    return glyphs_[static_cast<std::size_t>(libraryId)];
}

} // namespace qx7k::editor
