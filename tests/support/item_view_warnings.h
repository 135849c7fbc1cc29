// Records the warnings an item view gives when it is handed a cell editor it
// no longer holds ("commitData called with an editor that does not belong to
// this view", the same for closeEditor): each is a cell editor committed or
// closed twice, or after the view moved on. A fixture keeps one while it lives
// and expects none.
#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace qx7k::test {

class ItemViewWarnings {
public:
    ItemViewWarnings() {
        // Qt's own handler meanwhile: every message is printed while this is set up.
        previous_ = qInstallMessageHandler(nullptr);
        current.store(this);
        qInstallMessageHandler(&handle);
    }
    ~ItemViewWarnings() {
        qInstallMessageHandler(previous_);
        current.store(nullptr);
    }
    ItemViewWarnings(const ItemViewWarnings&) = delete;
    ItemViewWarnings& operator=(const ItemViewWarnings&) = delete;

    std::vector<std::string> warnings() const {
        const std::lock_guard lock(mutex_);
        return warnings_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        ItemViewWarnings* self = current.load();
        if (!self)
            return;
        if (type == QtWarningMsg &&
            (text.contains(QLatin1String("commitData")) || text.contains(QLatin1String("closeEditor")))) {
            const std::lock_guard lock(self->mutex_);
            self->warnings_.push_back(text.toStdString());
        }
        // Every message is still printed as before.
        self->previous_(type, context, text);
    }

    inline static std::atomic<ItemViewWarnings*> current{nullptr};
    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> warnings_;
};

} // namespace qx7k::test
