// Helpers of the editor window tests: a sprite sheet made to order, PNG
// screenshots in the build's screenshot folder, the queued events run, and a
// count of events.
#pragma once

#include "tests/support/deadline.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qx7k::editor::test {

using qx7k::test::kDeadlineMs;

// A bottom-up 32-bit TGA of the given size; pixel(x, y) with y from the top
// gives R, G, B, A.
inline std::string sheetTga(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(width & 0xFF);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xFF);
    file[15] = static_cast<char>(height >> 8);
    file[16] = 32;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint32_t rgba = pixel(x, y);
            file += static_cast<char>((rgba >> 8) & 0xFF);  // B
            file += static_cast<char>((rgba >> 16) & 0xFF); // G
            file += static_cast<char>((rgba >> 24) & 0xFF); // R
            file += static_cast<char>(rgba & 0xFF);         // A
        }
    return file;
}

inline bool saveScreenshot(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(QX7K_SCREENSHOT_DIR);
    return image.save(QString::fromStdString(std::string(QX7K_SCREENSHOT_DIR) + "/" + name + ".png"));
}

inline bool saveScreenshot(QWidget& widget, const std::string& name) {
    return saveScreenshot(widget.grab().toImage(), name);
}

// Runs the events and the timers already due, such as the layout that a page
// just shown leaves to its views: what a picture taken next shows is settled.
inline void runQueuedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the events of one type that the objects it filters receive.
class EventCounter final : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == type_;
        return false;
    }

private:
    QEvent::Type type_;
};

} // namespace qx7k::editor::test
