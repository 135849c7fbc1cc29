/*
 * Renders the game's glyph atlases with Qt. Each cell index is mapped to one CP1250 character by
 * glyphText, and drawGlyph draws it white on a transparent square; the diamond cell is drawn as a
 * vector path instead of text. putCell then copies the result into a sheet that is 8 cells wide.
 * makePixelFont draws at 16 pixels without antialiasing and turns each pixel into a hard 2 x 2
 * block, while makeSmoothFont draws at full cell size with antialiasing and adds a dark rim. Both
 * return an empty Image when the font file cannot be registered.
 */
#include "fonts.h"

#include "noise.h"

#include "game/common/cp1250.h"
#include "game/common/font_glyphs.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace assetgen {
namespace {

using qx7k::cp1250Char;
using qx7k::glyphCharacter;
using qx7k::kDiamondGlyph;

// The edge length of one atlas cell, in pixels; the 8 x 16 sheet is therefore 256 x 512.
constexpr int kCell = 32;

QString familyOf(const std::string& fontFile) {
    // A negative id means Qt could not load the file; both font makers treat the empty family that
    // results as a missing font.
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.front();
}

// The diamond icon as a path in a box of the given size.
QPainterPath diamondPath(double size, double inset) {
    // Points are fractions of the box, and m pulls the side and bottom points away from the edges.
    // For example, with size 32 and inset 4 the top edge runs from (9.6, 7.84) to (22.4, 7.84),
    // the widest points are (28, 12.16) and (4, 12.16), and the tip is at (16, 28).
    const double s = size, m = inset;
    QPainterPath p;
    p.moveTo(s * 0.3, m + s * 0.12);
    p.lineTo(s * 0.7, m + s * 0.12);
    p.lineTo(s - m, s * 0.38);
    p.lineTo(s * 0.5, s - m);
    p.lineTo(m, s * 0.38);
    p.closeSubpath();
    return p;
}

void putCell(Image& sheet, int cellIndex, const QImage& cell) {
    // Cells are laid out row-major, 8 to a row; for example index 10 lands at x 64, y 32. The cell
    // image must be at least kCell square.
    const int ox = (cellIndex % 8) * kCell, oy = (cellIndex / 8) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const QRgb p = cell.pixel(x, y);
            sheet.setBytes(ox + x, oy + y, static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                           static_cast<uint8_t>(qBlue(p)), static_cast<uint8_t>(qAlpha(p)));
        }
}

} // namespace

std::u16string glyphText(int cellIndex) {
    // The diamond cell is forced to -1 so it never gets text. A negative character marks an unused
    // cell.
    const int character = cellIndex == kDiamondGlyph ? -1 : glyphCharacter(cellIndex);
    if (character < 0)
        return {};
    return std::u16string(1, cp1250Char(static_cast<unsigned char>(character)));
}

namespace {

// One glyph (or the diamond icon) drawn white on a transparent square of the
// given size; null for unused cells.
QImage drawGlyph(int cellIndex, const QFont& font, int size, bool smooth, int bottomMargin) {
    const std::u16string text = glyphText(cellIndex);
    // An unused cell returns a null image, which both font makers skip. The diamond also has no
    // text, but it is still drawn.
    if (text.empty() && cellIndex != kDiamondGlyph)
        return {};
    QImage image(size, size, QImage::Format_ARGB32);
    // Uncovered pixels keep alpha 0, which both font makers read as background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    if (cellIndex == kDiamondGlyph) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The pixel font uses a smaller inset so the shape nearly fills the 16-pixel square.
        painter.drawPath(diamondPath(size, smooth ? 4 : 1.5));
        if (smooth) {
            // The girdle line of the gem.
            painter.setPen(QPen(QColor(0, 0, 0, 0), 1.5));
            // Clear mode erases whatever the line covers, so the stroke cuts a transparent gap
            // across the gem at the height of its widest points.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.drawLine(QPointF(4, size * 0.38), QPointF(size - 4, size * 0.38));
        }
    } else {
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The rectangle is shortened by bottomMargin, and bottom alignment keeps each glyph that
        // many pixels above the cell's lower edge.
        painter.drawText(QRect(0, 0, size, size - bottomMargin), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::fromStdU16String(text));
    }
    return image;
}

} // namespace

Image makePixelFont(const std::string& fontFile) {
    const QString family = familyOf(fontFile);
    if (family.isEmpty())
        return {};
    // The sheet starts zero-filled, so skipped cells stay fully transparent.
    Image sheet(8 * kCell, 16 * kCell);
    QFont font(family);
    font.setPixelSize(13);
    font.setBold(true);
    // Unantialiased, fully hinted text gives hard pixels; the alpha threshold below only has to
    // keep or drop each one.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    constexpr int kSmall = 16;
    for (int i = 0; i < qx7k::kFontGlyphCells; ++i) {
        const QImage small = drawGlyph(i, font, kSmall, false, 1);
        if (small.isNull())
            continue;
        // Every small pixel becomes a 2 x 2 block, fully on or off.
        QImage cell(kCell, kCell, QImage::Format_ARGB32);
        // Each cell pixel reads the small pixel at half its coordinates; for example (5, 9) reads
        // (2, 4).
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                cell.setPixel(x, y,
                              qAlpha(small.pixel(x / 2, y / 2)) >= 128 ? qRgba(255, 255, 255, 255)
                                                                       : qRgba(0, 0, 0, 0));
        putCell(sheet, i, cell);
    }
    return sheet;
}

Image makeSmoothFont(const std::string& fontFile) {
    const QString family = familyOf(fontFile);
    if (family.isEmpty())
        return {};
    Image sheet(8 * kCell, 16 * kCell);
    QFont font(family);
    font.setPixelSize(22);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    for (int i = 0; i < qx7k::kFontGlyphCells; ++i) {
        const QImage mask = drawGlyph(i, font, kCell, true, 3);
        if (mask.isNull())
            continue;
        // A soft dark rim (dilated and blurred glyph) keeps light text readable
        // on light ground.
        auto glyph = [&](int x, int y) {
            // Positions outside the cell read as empty, so the rim is computed as if nothing lay
            // beyond the border.
            return x < 0 || y < 0 || x >= kCell || y >= kCell ? 0.0 : qAlpha(mask.pixel(x, y)) / 255.0;
        };
        QImage cell(kCell, kCell, QImage::Format_ARGB32);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                double rim = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        // The weight falls linearly with distance. A direct neighbour weighs 1 -
                        // 1/3.2 ≈ 0.69, and a (2, 2) corner weighs about 0.12.
                        const double w = 1.0 - std::hypot(dx, dy) / 3.2;
                        if (w > 0)
                            rim = std::max(rim, glyph(x + dx, y + dy) * w);
                    }
                const double g = glyph(x, y);
                // The glyph is laid over a black rim at 75% strength. For example, coverage g =
                // 0.5 with rim 1 gives a = 0.875.
                const double a = g + (1 - g) * rim * 0.75;
                // The grey level is the glyph's share of the total coverage, so rim-only pixels
                // are black; in the example above the level is 146 and alpha is 223. Fully empty
                // pixels skip the division and become transparent black.
                const int level = a > 0 ? static_cast<int>(std::lround(255 * g / a)) : 0;
                cell.setPixel(x, y, qRgba(level, level, level, static_cast<int>(std::lround(255 * a))));
            }
        putCell(sheet, i, cell);
    }
    return sheet;
}

} // namespace assetgen
