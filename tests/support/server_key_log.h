// The key events of one X keycode as the server sent them to the application,
// read before Qt handles them: press or release, and the server's time.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <xcb/xcb.h>

#include <vector>

namespace qx7k::test {

class ServerKeyLog final : public QAbstractNativeEventFilter {
public:
    struct Event {
        bool press;
        quint32 time;
    };

    // Installs itself on the running application, so a QCoreApplication must already exist; the
    // destructor removes it, so events are logged only while the object lives.
    explicit ServerKeyLog(unsigned keycode) : keycode_(keycode) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ServerKeyLog() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    ServerKeyLog(const ServerKeyLog&) = delete;
    ServerKeyLog& operator=(const ServerKeyLog&) = delete;

    const std::vector<Event>& events() const { return events_; }
    int count() const { return static_cast<int>(events_.size()); }
    int presses() const {
        int presses = 0;
        for (const Event& event : events_)
            presses += event.press ? 1 : 0;
        return presses;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        // Masking with 0x7f clears the bit X sets on events sent by another client, so a sent key
        // press such as 0x82 still counts as a press (2).
        const auto kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        // The cast is made before the kind is known, but detail and time are read only for key
        // presses and releases, which share this layout.
        const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
        if ((kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) && key.detail == keycode_)
            events_.push_back({kind == XCB_KEY_PRESS, key.time});
        // Always false: Qt still handles every event, and the log only watches.
        return false;
    }

private:
    unsigned keycode_;
    std::vector<Event> events_;
};

} // namespace qx7k::test
