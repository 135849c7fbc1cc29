#include "cave_set_data.h"

#include "log.h"

namespace gallmond {

CaveSetData& CaveSetData::Instance() {
    static CaveSetData* instance = [] {
        auto* created = new CaveSetData;
        created->Reset();
        return created;
    }();
    return *instance;
}

CaveSetData::CaveSetData() = default;

void CaveSetData::Reset() { params_.Reset(); }

void CaveSetData::WriteLog(const std::string& text, bool filePrefix, bool error) {
    std::string line;
    if (filePrefix)
        line = "[" + CurrentFileName + "].";
    line += text;
    if (error) {
        LF_Append(kErrorLogName, line, true);
        LF_Append(kErrorLogName, "\n", false);
    }
    if (!LogFileNameFull.empty())
        LF_Append(LogFileNameFull, line + "\n", true);
}

void CaveSetData::Log(std::string_view text, bool filePrefix, bool error) {
    WriteLog(std::string(text.substr(0, kMaxMessage)), filePrefix, error);
}

void CaveSetData::SetupLogFileName(const char* fileName) {
    if (!fileName) {
        LogFailedPrecondition("CaveSetData::SetupLogFileName", "!FileName");
        return;
    }
    LogFileNameFull = SPRTS("%s", fileName);
}

void CaveSetData::ClearLogFile() {
    if (LogFileNameFull.empty()) {
        LogFailedPrecondition("CaveSetData::ClearLogFile", "LogFileNameFull.empty()");
        return;
    }
    LF_Write(LogFileNameFull, "ClearLogFile()\n", true);
    Log("", false, false);
}

} // namespace gallmond
