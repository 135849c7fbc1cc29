// Keyboard state by key code (dik_codes.h), as the game and the configuration
// tool poll it once per tick.
#pragma once

#include <array>
#include <functional>
#include <utility>

namespace qx7k {

// What a tick sees: the snapshot taken by the last poll.
class IKeyState {
public:
    virtual ~IKeyState() = default;
    // Takes a new snapshot of every key.
    virtual void poll() = 0;
    // The key was down at the last poll.
    virtual bool down(int code) const = 0;
    // The key went down since the poll before the last one.
    virtual bool pressed(int code) const = 0;
    // Forgets both snapshots, so a key still held counts as pressed again.
    virtual void clearSnapshots() = 0;
};

// The physical table, fed by key events, plus the poll snapshots. A key that
// goes down and up again between two polls is still seen by the next poll.
class KeyStateTable final : public IKeyState {
public:
    static constexpr int kSize = 256;
    // Keys the keyboard itself has down, by code.
    using KeyboardState = std::array<bool, kSize>;
    // Reads the keyboard's own state; false when it cannot be read now.
    using KeyboardReader = std::function<bool(KeyboardState&)>;

    // With a reader, each poll first lets go of the keys held here that the
    // keyboard no longer has down: the window system withholds the release
    // from a window that a modal one blocks, and the key would stay held for
    // good. A tap since the last poll still counts once; presses come from
    // events only.
    void setKeyboardReader(KeyboardReader reader) { reader_ = std::move(reader); }

    // Codes outside 1..255 are ignored.
    void press(int code);
    void release(int code);
    // Down again without a new press: a repeat of a held key whose release
    // was taken for a real one.
    void resume(int code);
    // Focus loss: a key released outside the window would otherwise stay down.
    void releaseAll();
    bool held(int code) const;

    void poll() override;
    bool down(int code) const override;
    bool pressed(int code) const override;
    void clearSnapshots() override;

private:
    static bool valid(int code) { return code >= 1 && code < kSize; }

    std::array<bool, kSize> held_{};
    std::array<bool, kSize> latched_{}; // went down since the last poll
    std::array<bool, kSize> current_{};
    std::array<bool, kSize> previous_{};
    std::array<bool, kSize> pressed_{};
    KeyboardReader reader_;
};

// The lowest code 1..255 down at the last poll, 0 when none.
int firstDownKey(const IKeyState& state);

} // namespace qx7k
