// The one cave set of the process.
#pragma once

#include "cave_set_params.h"
#include "random.h"

#include <string>
#include <string_view>

namespace gallmond {

class CaveSetData {
    // First member: a pointer to the object is a pointer to its parameter block.
    CaveSetParams params_;

public:
    // The process-wide object, created on first use and never destroyed.
    static CaveSetData& Instance();

    CaveSetData();
    CaveSetData(const CaveSetData&) = delete;
    CaveSetData& operator=(const CaveSetData&) = delete;

    void Reset();

    // The one writer of log lines: with the file prefix the line starts with
    // "[" + CurrentFileName + "]."; an error line goes to the error log first.
    void WriteLog(const std::string& text, bool filePrefix, bool error);
    // A plain text (never a format), cut to the length of a formatted message.
    void Log(std::string_view text, bool filePrefix, bool error);
    void SetupLogFileName(const char* fileName);
    void ClearLogFile();

    CaveSetParams& Params() { return params_; }
    const CaveSetParams& Params() const { return params_; }

    std::string LogFileNameFull;
    std::string CurrentFileName;

    // Generator states used by the map builder and the slime decision.
    LcgRandom lcg;
    C64Random c64;
};

} // namespace gallmond
