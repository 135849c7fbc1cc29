/*
 * Holds a cave set: the process-wide instance used by the exports, an ordered list of owned caves,
 * the counters that bound an import, the remark lists and the one log writer. Each cave's index is
 * kept equal to its position in the list. Reset empties the set and ends with openImport.
 * importFile also calls openImport, which zeroes the import counters and recounts the cells the
 * existing caves already draw. admitObject and admitOldSourceText then charge each read against
 * those totals, and refuseImport latches the first refusal. Every log line passes through
 * WriteLog, which builds the line, asks admitLine whether its cap lets it through, and then writes
 * it to the error log, the named log or both.
 */
#include "cave_set_data.h"

#include "cave_data.h"
#include "cave_objects.h"
#include "elements.h"
#include "log.h"

namespace gallmond {

namespace {

// Never destroyed, so no export meets a destroyed set while the process ends.
CaveSetData*& instanceSlot() {
    // Allocated on the first call and never deleted here. Returning the pointer by reference is
    // what lets replaceInstance swap it.
    static CaveSetData* instance = new CaveSetData;
    return instance;
}

} // namespace

CaveSetData& CaveSetData::Instance() { return *instanceSlot(); }

// The old set is deleted before the new one exists, so any reference taken from Instance() before
// this call refers to a deleted set afterwards.
void CaveSetData::replaceInstance() {
    CaveSetData*& slot = instanceSlot();
    delete slot;
    slot = new CaveSetData;
}

CaveSetData::CaveSetData() {
    // Kind 4 clears every remark list rather than a single one.
    ClearRemarks(4);
    Reset();
}

MapLayer& CaveSetData::workMap() {
    if (!workMap_) {
        // make_unique_for_overwrite leaves the cells unset, so either the dirt fill below or the
        // pending clear has to fill them before the map is returned.
        workMap_ = std::make_unique_for_overwrite<MapLayer>();
        if (!workMapClear_)
            workMap_->fill(MapCell{E_DIRT, 0});
    }
    // A pending clear is applied once and then dropped. Later calls return the map as earlier
    // callers left it, until clearWorkMap is called again.
    if (workMapClear_) {
        workMapClear_->fill(*workMap_);
        workMapClear_.reset();
    }
    return *workMap_;
}

CaveSetData::~CaveSetData() = default;

void CaveSetData::Reset() {
    params_.Reset();
    clearMapCodes();
    loadedText.clear();
    caves_.clear();
    importDirty = 0;
    ClearRemarks(4);
    // Runs last, so setDrawnCells_ is recounted over the list just emptied and becomes 0.
    openImport();
}

void CaveSetData::openImport() {
    importRefused_ = false;
    // A null map in the budget makes admitObject recount on its first object.
    objectBudget_ = {};
    oldSourceBytes_ = 0;
    // An import appends: the caves already in the set count.
    setDrawnCells_ = drawnCellsOfObjects();
}

uint64_t CaveSetData::drawnCellsOfObjects() const {
    uint64_t cells = 0;
    for (const auto& cave : caves_)
        for (const auto& object : cave->AtMapData().objects())
            cells += drawnCells(*object);
    return cells;
}

void CaveSetData::refuseImport(const std::string& reason) {
    // Only the first refusal of an import is logged. The flag stays set until openImport clears
    // it, so later admit calls fail at once.
    if (importRefused_)
        return;
    importRefused_ = true;
    // Uncapped, so the refusal is written whatever the import's cap has already let through.
    logUncapped("Importing.Refused." + reason, true, true);
}

bool CaveSetData::admitObject(const MapData& map, const CaveObjectExt& object) {
    if (importRefused_)
        return false;
    ObjectBudget& budget = objectBudget_;
    // Counted afresh only for another cave: within one the reader alone adds objects.
    if (budget.map != &map || budget.objects != map.objects().size()) {
        // The recount walks every object the map holds. For example, three objects drawing 100,
        // 200 and 300 cells give a budget of 600 cells.
        budget = {&map, map.objects().size(), 0};
        for (const auto& held : map.objects())
            budget.cells += drawnCells(*held);
    }
    const CaveData* cave = map.AtParams().owner();
    // The index is -1 when the map has no owning cave; it is used only in the refusal text.
    const int index = cave ? cave->index() : -1;
    // The count is checked before the object is added, so a cave that already holds the limit
    // refuses the next object.
    if (budget.objects >= GALLMOND_MAX_CAVE_OBJECTS) {
        refuseImport(SPRTS("Cave[%d].TooManyObjects.Limit[%u]", index, GALLMOND_MAX_CAVE_OBJECTS));
        return false;
    }
    // For example, if the cave's objects already draw 900 cells and this one draws 200, the cave
    // limit is compared with 1100.
    const uint64_t cells = budget.cells + drawnCells(object);
    if (cells > GALLMOND_MAX_CAVE_DRAWN_CELLS) {
        refuseImport(SPRTS("Cave[%d].ObjectsDrawTooManyCells[%llu].Limit[%u]", index,
                           static_cast<unsigned long long>(cells), GALLMOND_MAX_CAVE_DRAWN_CELLS));
        return false;
    }
    // setDrawnCells_ covers the caves that were in the set before this import as well as every
    // object admitted since.
    const uint64_t setCells = setDrawnCells_ + drawnCells(object);
    if (setCells > GALLMOND_MAX_FILE_DRAWN_CELLS) {
        refuseImport(SPRTS("Cave[%d].SetObjectsDrawTooManyCells[%llu].Limit[%u]", index,
                           static_cast<unsigned long long>(setCells), GALLMOND_MAX_FILE_DRAWN_CELLS));
        return false;
    }
    // The three counters change only after every check has passed, so a refused object leaves them
    // as they were.
    ++budget.objects;
    budget.cells = cells;
    setDrawnCells_ = setCells;
    return true;
}

bool CaveSetData::admitOldSourceText(std::size_t bytes) {
    if (importRefused_)
        return false;
    // The bytes are added before the comparison and stay added. A total exactly at the limit
    // passes; the first call that goes past it refuses.
    oldSourceBytes_ += bytes;
    if (oldSourceBytes_ <= oldSourceLimit)
        return true;
    refuseImport(SPRTS("OldFormatCaveTexts[%zu].Limit[%zu]", oldSourceBytes_, oldSourceLimit));
    return false;
}

void CaveSetData::InsertCave(uint32_t index) {
    auto cave = std::make_unique<CaveData>(*this);
    const std::string prefix = MakeLogPrefix("CaveSetData::InsertCave");
    // An index at or beyond the count appends, and the log then shows the position the cave
    // actually takes.
    if (index < caves_.size()) {
        Log(prefix + SPRTS("InsertingNewCave.Index[%d]", static_cast<int>(index)), false, false);
        caves_.insert(caves_.begin() + index, std::move(cave));
    } else {
        Log(prefix + SPRTS("AppendingNewCave.Index[%d]", static_cast<int>(caves_.size())), false, false);
        caves_.push_back(std::move(cave));
    }
    // Inserting shifts every later cave, so all of them are renumbered.
    UpdateCaveIndices();
}

void CaveSetData::RemoveCave(uint32_t index) {
    const std::string prefix = MakeLogPrefix("CaveSetData::RemoveCave");
    if (index >= caves_.size()) {
        Log(prefix + SPRTS("InvalidCaveIndex.Index[%d]", static_cast<int>(index)), false, true);
    } else {
        Log(prefix + SPRTS("RemovingCave.Index[%d]", static_cast<int>(index)), false, false);
        // The cave is destroyed when removed leaves scope, after the vector has closed the gap.
        std::unique_ptr<CaveData> removed = std::move(caves_[index]);
        caves_.erase(caves_.begin() + index);
    }
    // Runs in both branches, including for an invalid index.
    UpdateCaveIndices();
}

void CaveSetData::MoveCave(uint32_t from, uint32_t to) {
    if (from >= caves_.size())
        return;
    // to counts positions after the cave is taken out. In [A,B,C,D], moving 0 to 2 gives
    // [B,C,A,D]; a to at or past the shorter count appends.
    std::unique_ptr<CaveData> cave = std::move(caves_[from]);
    caves_.erase(caves_.begin() + from);
    if (to < caves_.size())
        caves_.insert(caves_.begin() + to, std::move(cave));
    else
        caves_.push_back(std::move(cave));
    UpdateCaveIndices();
}

void CaveSetData::CopyCave(uint32_t source, uint32_t destination) {
    if (source >= caves_.size() || destination >= caves_.size() || source == destination)
        return;
    // Copies contents into a cave that already exists; the number of caves does not change.
    caves_[destination]->Copy(*caves_[source]);
    UpdateCaveIndices();
}

void CaveSetData::UpdateCaveIndices() {
    // O(n) over the whole list. appendCave avoids this for readers.
    for (std::size_t i = 0; i < caves_.size(); ++i)
        caves_[i]->setIndex(static_cast<int32_t>(i));
}

CaveData& CaveSetData::appendCave(std::unique_ptr<CaveData> cave) {
    // Only the new cave's index is new: renumbering every cave on each append
    // made reading a file of n caves cost n * n.
    cave->setIndex(static_cast<int32_t>(caves_.size()));
    caves_.push_back(std::move(cave));
    return *caves_.back();
}

CaveData* CaveSetData::AtCave(uint32_t index) const {
    return index < caves_.size() ? caves_[index].get() : nullptr;
}

CaveParamsExt* CaveSetData::AtCaveParams(uint32_t index) const {
    CaveData* cave = AtCave(index);
    return cave ? &cave->AtParams() : nullptr;
}

MapData* CaveSetData::AtMapData(uint32_t index, int32_t level) {
    const bool trace = params_.GetGlobalFlag(GF_LogAtMapData) != 0;
    const std::string prefix = MakeLogPrefix("CaveSetData::AtMapData");
    if (trace)
        Log(prefix + SPRTS("CaveIndex[%d].Level[%d]", static_cast<int>(index), level), true, false);
    CaveData* cave = AtCave(index);
    // Levels run from -1 to kLevels - 1. The cave is looked up first, so a bad index and a bad
    // level both give null.
    if (!cave || level < -1 || level >= kLevels)
        return nullptr;
    if (trace)
        Log(prefix + "MapData.Init()", true, false);
    MapData& map = cave->AtMapData();
    // The map is rebuilt in play mode on every call, not cached per level.
    map.Init(level, MM_Play);
    if (trace) {
        map.DebugMapView(MM_Play);
        Log("Done", true, false);
        Log("", true, false);
    }
    // Frame times are derived from the map just built, so they follow the level asked for.
    cave->AtParams().UpdateFrameTimes(map.play());
    return &map;
}

void CaveSetData::AddRemark(std::string_view text, uint8_t kind) {
    if (text.empty()) {
        logFailedPrecondition("CaveSetData::AddRemark", "text.empty()");
        return;
    }
    // A kind with no list is dropped without a log line.
    if (kind >= remarks_.size())
        return;
    // add is true only for a text not yet held under that kind. Only then is the remark logged, as
    // an error line.
    if (remarks_[kind].add(text))
        Log(text, true, true);
}

void CaveSetData::ClearRemarks(uint8_t kind) {
    // Kinds 0 to 3 clear one list, 4 clears every list, and anything above 4 is logged and
    // ignored.
    if (kind > 4) {
        logFailedPrecondition("CaveSetData::ClearRemarks", "type<0 || type>RemarkType_MAX");
        return;
    }
    if (kind < 4) {
        remarks_[kind].Clear();
        return;
    }
    for (RemarkList& list : remarks_)
        list.Clear();
}

std::string CaveSetData::logLine(std::string_view text, bool filePrefix) const {
    std::string line;
    if (filePrefix)
        line = "[" + CurrentFileName + "].";
    line += text;
    line += '\n';
    return line;
}

std::size_t CaveSetData::logLineBytes(const std::string& line, bool error) const {
    // The length is given without the LF. The count of logs is 0 to 2: an error line with a named
    // log gives 2, a plain line with no named log 0.
    return logBytes(line.size() - 1, (error ? 1u : 0u) + (LogFileNameFull.empty() ? 0u : 1u));
}

void CaveSetData::writeLogLine(const std::string& line, bool error) {
    // An error line goes to the error log first, then to the named log when one is set.
    if (error)
        LF_Append(kErrorLogName, line, true);
    if (!LogFileNameFull.empty())
        LF_Append(LogFileNameFull, line, true);
}

void CaveSetData::WriteLog(const std::string& text, bool filePrefix, bool error, bool problem) {
    const std::string line = logLine(text, filePrefix);
    // Error and problem lines are capped by kind; all lines also count against the byte cap.
    if (admitLine(text, error ? LogSink::BothLogs : LogSink::Log, error || problem,
                  logLineBytes(line, error)))
        writeLogLine(line, error);
}

void CaveSetData::Log(std::string_view text, bool filePrefix, bool error, bool problem) {
    // Cut to kMaxMessage characters before the prefix and LF are added.
    WriteLog(std::string(text.substr(0, kMaxMessage)), filePrefix, error, problem);
}

void CaveSetData::SetupLogFileName(const char* fileName) {
    if (!fileName) {
        logFailedPrecondition("CaveSetData::SetupLogFileName", "!FileName");
        return;
    }
    LogFileNameFull = SPRTS("%s", fileName);
    // The game names its log once, at start: the one moment to keep both logs bounded.
    if (!LogFileNameFull.empty())
        cutLogAtStart(LogFileNameFull);
    // The error log is cut even when the given name is empty.
    cutLogAtStart(kErrorLogName);
}

bool CaveSetData::setLevels(uint32_t value) {
    if (params_.setLevels(value))
        return true;
    // The text shows the value after params_ has clamped it.
    Log(MakeLogPrefix("CaveSetParams::SetLevels") +
            SPRTS("Levels=[%u].OutOfRange.Clamped[%u]", value, params_.levels),
        false, true);
    return false;
}

void CaveSetData::ClearLogFile() {
    if (LogFileNameFull.empty()) {
        logFailedPrecondition("CaveSetData::ClearLogFile", "LogFileNameFull.empty()");
        return;
    }
    // Overwrites the named log with one marker line, then logs an empty line through the usual
    // cap.
    LF_Write(LogFileNameFull, "ClearLogFile()\n", true);
    Log("", false, false);
}

} // namespace gallmond
