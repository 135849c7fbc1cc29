// How readable a text is in a picture of a widget: the contrast of its ink
// against the background it sits on, as WCAG measures it.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace qx7k::test {

// The lowest contrast WCAG allows for normal text.
inline constexpr double kReadableContrast = 4.5;
// Fewer legible pixels than this in a text is not a text one can read.
inline constexpr int kLegibleInkPixels = 20;

inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

inline double contrastRatio(const QColor& one, const QColor& other) {
    const double lighter = std::max(relativeLuminance(one), relativeLuminance(other));
    const double darker = std::min(relativeLuminance(one), relativeLuminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

struct InkReading {
    QColor background; // the commonest colour of the area
    QColor ink;        // the pixel that stands out most from it
    double ratio = 1.0;
    int legiblePixels = 0; // pixels at least kReadableContrast from the background

    bool readable() const { return ratio >= kReadableContrast && legiblePixels >= kLegibleInkPixels; }
};

inline std::ostream& operator<<(std::ostream& out, const InkReading& ink) {
    return out << ink.ink.name().toStdString() << " on " << ink.background.name().toStdString()
               << ": contrast " << ink.ratio << ", " << ink.legiblePixels << " legible pixels";
}

inline InkReading readInk(const QImage& picture, const QRect& area) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    InkReading reading;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            reading.background = QColor::fromRgb(it.key());
        }
    reading.ink = reading.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.ink = QColor::fromRgb(it.key());
        }
        if (ratio >= kReadableContrast)
            reading.legiblePixels += it.value();
    }
    return reading;
}

// Where a child widget lies in a picture of its window.
inline QRect areaIn(const QWidget& window, const QWidget& child, qreal pixelRatio, int inset = 0) {
    const QRect logical =
        QRect(child.mapTo(&window, QPoint(0, 0)), child.size()).adjusted(inset, inset, -inset, -inset);
    return {qRound(logical.x() * pixelRatio), qRound(logical.y() * pixelRatio),
            qRound(logical.width() * pixelRatio), qRound(logical.height() * pixelRatio)};
}

// What a message box shows: its text and how readable it and every button's
// caption are, read from a picture of the box.
struct BoxReading {
    QString text;
    InkReading message;
    InkReading worstButton;
    int buttons = 0;
};

inline BoxReading readBox(QMessageBox& box) {
    BoxReading reading;
    reading.text = box.text();
    const QImage picture = box.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        reading.message = readInk(picture, areaIn(box, *label, ratio));
    for (const QAbstractButton* button : box.buttons()) {
        // Inside the button's frame: only its face, its caption and its icon.
        const InkReading caption = readInk(picture, areaIn(box, *button, ratio, 4));
        if (reading.buttons == 0 || caption.ratio < reading.worstButton.ratio)
            reading.worstButton = caption;
        ++reading.buttons;
    }
    return reading;
}

} // namespace qx7k::test
