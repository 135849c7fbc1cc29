#include "export_guard.h"

#include "cave_set_data.h"
#include "log.h"

#include <string>

namespace gallmond {

void logStoppedExport(const char* exportName, const char* what) noexcept {
    try {
        CaveSetData::Instance().logUncapped(MakeLogPrefix(exportName ? exportName : "") +
                                                "Stopped.Exception[" + std::string(what ? what : "") + "]",
                                            false, true);
    } catch (...) {
        // With the memory gone the line may not be made; the export still answers.
    }
}

} // namespace gallmond
