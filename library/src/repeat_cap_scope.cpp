#include "repeat_cap_scope.h"

#include "cave_set_data.h"

#include <string>
#include <vector>

namespace gallmond {

void RepeatCapScope::writeCounts() noexcept {
    try {
        const std::vector<RepeatCap::Dropped> dropped = cap_.end();
        // Within an operation that has a cap of its own, these lines are not of one kind to it.
        const UncappedLines uncapped;
        CaveSetData& set = set_ ? *set_ : CaveSetData::Instance();
        for (const RepeatCap::Dropped& kind : dropped) {
            const std::string line = SPRTS("RepeatedLines.NotWritten[%llu].Kind[%s]",
                                           static_cast<unsigned long long>(kind.count), kind.kind.c_str());
            if (kind.sink == LogSink::ErrorLog)
                logFailedPrecondition(method_, line);
            else
                set.Log(line, true, kind.sink == LogSink::BothLogs);
        }
    } catch (...) {
        // Without memory for the count lines the operation still ends; its cap has.
    }
}

} // namespace gallmond
