/*
 * Keeps each key's event state (held, and latched since the last poll) apart from the snapshots a
 * poll takes. A tap between two polls is seen once, and a held key reads as down until its release
 * is polled.
 */
#include "platform/keys/key_state.h"

namespace qx7k {

void KeyStateTable::press(int code) {
    // A press of a key already held sets no new latch, so an auto-repeat arriving as a press
    // counts nothing.
    if (!valid(code) || held_[code])
        return;
    held_[code] = true;
    latched_[code] = true;
}

void KeyStateTable::release(int code) {
    if (valid(code))
        held_[code] = false;
}

void KeyStateTable::resume(int code) {
    if (valid(code))
        held_[code] = true;
}

void KeyStateTable::releaseAll() {
    held_.fill(false);
    latched_.fill(false);
}

bool KeyStateTable::held(int code) const { return valid(code) && held_[code]; }

void KeyStateTable::poll() {
    // The reader only lets keys go, never holds new ones; when it cannot read, held_ stays as the
    // events set it.
    if (KeyboardState keyboard{}; reader_ && reader_(keyboard)) {
        for (int code = 0; code < kSize; ++code)
            held_[code] = held_[code] && keyboard[code];
    }
    for (int code = 0; code < kSize; ++code) {
        previous_[code] = current_[code];
        // A tap between polls leaves held_ false and latched_ true: down and pressed at this poll,
        // neither at the next.
        current_[code] = held_[code] || latched_[code];
        // A fresh press counts even when the key was also down at the poll before.
        pressed_[code] = current_[code] && (!previous_[code] || latched_[code]);
    }
    latched_.fill(false);
}

bool KeyStateTable::down(int code) const { return valid(code) && current_[code]; }

bool KeyStateTable::pressed(int code) const { return valid(code) && pressed_[code]; }

// Previous_ is false at the next poll, so a key still held reads as pressed again.
void KeyStateTable::clearSnapshots() {
    current_.fill(false);
    previous_.fill(false);
    pressed_.fill(false);
}

int firstDownKey(const IKeyState& state) {
    for (int code = 1; code < KeyStateTable::kSize; ++code) {
        if (state.down(code))
            return code;
    }
    return 0;
}

} // namespace qx7k
