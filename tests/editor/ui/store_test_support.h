// Helpers of the storing tests over the palette: the next modal window of a
// kind answered from a timer while its loop runs, the files in "Levels/", and
// the caves a written set file holds, by name.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor::test {

// Answers the next modal window of type W once it shows; the answer runs
// inside its loop. A modal window of another kind still open after a generous
// while fails the test and is closed, so that no test hangs on it.
template <class W> class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(W&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* shown = qobject_cast<W*>(modal);
            if (shown && shown->isVisible()) {
                timer_.stop();
                answered_ = true;
                answer_(*shown);
            } else if (modal && waited_.elapsed() > kGiveUpMs) {
                timer_.stop();
                ADD_FAILURE() << "another modal window is open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        waited_.start();
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    static constexpr int kGiveUpMs = 60000;
    std::function<void(W&)> answer_;
    QElapsedTimer waited_;
    QTimer timer_;
    bool answered_ = false;
};

// The names of the files in "Levels/", sorted.
inline std::vector<std::string> setFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("Levels"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The "Name=" of each [cave] section of a set file, in order.
inline std::vector<std::string> caveNamesInFile(const std::string& file) {
    std::vector<std::string> names;
    for (std::size_t at = file.find("[cave]"); at != std::string::npos; at = file.find("[cave]", at + 1)) {
        const std::size_t end = file.find("[/cave]", at);
        const std::size_t name = file.find("\nName=", at);
        if (name == std::string::npos || name > end) {
            names.emplace_back();
            continue;
        }
        const std::size_t from = name + 6;
        names.push_back(file.substr(from, file.find_first_of("\r\n", from) - from));
    }
    return names;
}

} // namespace qx7k::editor::test
