// A cap on repeated log lines over one operation, with its count lines.
#pragma once

#include "log.h"

namespace gallmond {

class CaveSetData;

// Caps the lines of one operation (RepeatCap) and, when it finishes, writes one
// count line for each kind with lines left out: "RepeatedLines.NotWritten[n].Kind[k]"
// in the log (behind the file prefix) or, for lines of the error log alone,
// behind the method's prefix there. Every export runs under one (export_guard.h),
// so an exported call, however many caves, maps and cells it goes through,
// writes one quota of each kind; an operation that runs once per exported call
// may open its own to place its count lines.
class RepeatCapScope {
public:
    // The count lines go to the set's log; without one, to the exports' set's.
    explicit RepeatCapScope(const char* method, CaveSetData* set = nullptr) noexcept
        : method_(method), set_(set) {}
    ~RepeatCapScope() { finish(); }
    RepeatCapScope(const RepeatCapScope&) = delete;
    RepeatCapScope& operator=(const RepeatCapScope&) = delete;

    // Ends the cap and writes the count lines; later calls do nothing.
    void finish() noexcept {
        if (finished_)
            return;
        finished_ = true;
        if (cap_.quiet())
            cap_.deactivate();
        else
            writeCounts();
    }

private:
    void writeCounts() noexcept;

    RepeatCap cap_;
    const char* method_;
    CaveSetData* set_;
    bool finished_ = false;
};

} // namespace gallmond
