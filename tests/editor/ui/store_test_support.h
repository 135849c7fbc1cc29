// Helpers of the storing tests over the palette: the next modal window of a
// kind answered from a timer while its loop runs, the files in "Levels/", and
// the caves a written set file holds, by name.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor::test {

// Answers the next modal window of type W once it shows; the answer runs inside its loop.
template <class W> class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(W&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* shown = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible())
                return;
            timer_.stop();
            answered_ = true;
            answer_(*shown);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(W&)> answer_;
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
