// A cave set and everything its reading, writing, map builds and conversions
// share: the log names, the flags, the generators and the converter's work map.
// Two sets share none of it; the C exports use one set for the whole process.
#pragma once

#include "cave_set_params.h"
#include "log.h"
#include "map_layer.h"
#include "random.h"
#include "remarks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gallmond {

class CaveData;
class MapData;
class CaveParamsExt;
class CaveObjectExt;

class CaveSetData {
    // First member: a pointer to the object is a pointer to its parameter block.
    CaveSetParams params_;

public:
    // The set of the C exports, created on first use and never destroyed.
    static CaveSetData& Instance();
    // Puts a fresh set in the place of the exports' one (tests only).
    static void replaceInstance();

    CaveSetData();
    ~CaveSetData();
    CaveSetData(const CaveSetData&) = delete;
    CaveSetData& operator=(const CaveSetData&) = delete;

    // Empties the set; keeps the log names, the flags, the generator states and
    // the validation flag.
    void Reset();

    // The cave list. Caves live at stable addresses: their parameter blocks and
    // maps stay valid while they are in the set, whatever else changes.
    uint32_t GetCaves() const { return static_cast<uint32_t>(caves_.size()); }
    void InsertCave(uint32_t index);
    void RemoveCave(uint32_t index);
    void MoveCave(uint32_t from, uint32_t to);
    void CopyCave(uint32_t source, uint32_t destination);
    void UpdateCaveIndices();
    // Appends a cave that a reader has filled.
    CaveData& appendCave(std::unique_ptr<CaveData> cave);
    // Null for an index at or beyond the count.
    CaveData* AtCave(uint32_t index) const;
    CaveParamsExt* AtCaveParams(uint32_t index) const;
    // Builds the cave's map for the level (-1..4) and brings its frame times up
    // to date; null for a bad index or level.
    MapData* AtMapData(uint32_t index, int32_t level);

    // Reads a cave-set file (format 0 BDCFF, 1 the older own format) and
    // appends its caves. GALLMOND_OK (a file that yields no cave is reported in
    // the error log; one cut short or holding a zero byte makes the import
    // dirty), GALLMOND_CANNOT_OPEN (also for a UTF-16 text that has no sure
    // 8-bit form), GALLMOND_BAD_ARGUMENT or GALLMOND_FILE_TOO_LARGE (a reading
    // limit passed, or memory exhausted: the set is left as it was before).
    int32_t Import(const char* fileName, uint8_t format);
    // Writes the whole set as a BDCFF file. GALLMOND_OK, GALLMOND_CANNOT_OPEN or
    // GALLMOND_BAD_ARGUMENT.
    int32_t Export(const char* fileName, uint8_t format, int32_t level);
    // What Export writes in BDCFF, without the file; the level as Export takes it.
    std::string bdcffText(int32_t level);
    // Validates the caves in order, stopping at the first that stays dirty;
    // 1 when one did.
    uint8_t ValidateCavesInternalData();

    // The element that the [mapcodes] table gives a map character; GALLMOND_CEID_NONE when none.
    uint8_t GetElementFromMapCode(char code) const { return mapCodes[static_cast<unsigned char>(code)]; }
    // Gives a map character its [mapcodes] element; the first one given stays.
    void addMapCode(char code, uint8_t element) {
        uint8_t& entry = mapCodes[static_cast<unsigned char>(code)];
        if (entry == GALLMOND_CEID_NONE)
            entry = element;
    }
    void clearMapCodes() { mapCodes.fill(GALLMOND_CEID_NONE); }

    // The import's steps.
    int ProcessAsBDCFF();
    void ProcessSingleLine(std::string_view line);
    int ProcessMapCodes(std::string_view text, std::size_t& pos);
    void readCave(std::string_view text, std::size_t& pos);
    int ProcessAsOldQX7K();
    // True when the set holds caveLimit caves: the import is then refused.
    bool caveLimitReached();

    // Past a reading limit: the import stops and gives GALLMOND_FILE_TOO_LARGE,
    // leaving the set as it was before; the reason goes to both logs.
    void refuseImport(const std::string& reason);
    bool importRefused() const { return importRefused_; }
    // Counts an object that the reader is about to add to a cave's map against
    // the cave's limits and the set's; false, and the import refused, past one.
    bool admitObject(const MapData& map, const CaveObjectExt& object);
    // The cells that the objects of all caves draw in one build of each map.
    uint64_t drawnCellsOfObjects() const;
    // Counts the text an older-format cave's checksum is summed over (it may
    // run to the end of the file); false, and the import refused, past the limit.
    bool admitOldSourceText(std::size_t bytes);

    // Appends and logs a set remark unless the set holds the same text of the same kind.
    void AddRemark(std::string_view text, uint8_t kind);
    void ClearRemarks(uint8_t kind);
    const std::vector<std::string>& remarks(uint8_t kind) const { return remarks_[kind].texts(); }
    const RemarkLists& allRemarks() const { return remarks_; }

    uint8_t IsImportDirty() const { return importDirty; }
    uint8_t GetValidationResult() const { return validationDirty; }

    // The one writer of log lines: with the file prefix the line starts with
    // "[" + CurrentFileName + "]."; an error line goes to the error log first.
    // Under a cap (every exported call has one) error lines and other problem
    // lines are capped by kind, and all lines together by their bytes.
    void WriteLog(const std::string& text, bool filePrefix, bool error, bool problem = false);
    // A plain text (never a format), cut to the length of a formatted message.
    void Log(std::string_view text, bool filePrefix, bool error, bool problem = false);
    // A line that an operation writes once and that must be read whatever its
    // cap has let through before it: a refusal, the damage of a file.
    void logUncapped(std::string_view text, bool filePrefix, bool error) {
        const UncappedLines uncapped;
        Log(text, filePrefix, error);
    }
    // A problem line that a loop may write for every cell: `text` makes it only
    // while its kind is still written. An error line when the line's sink is both logs.
    template <typename Text> void logRepeated(RepeatedLine& repeated, Text&& text, bool filePrefix) {
        if (repeated.countIfSpent())
            return;
        const bool error = repeated.sink() == LogSink::BothLogs;
        std::string made = std::forward<Text>(text)();
        made.resize(std::min(made.size(), kMaxMessage));
        const std::string line = logLine(made, filePrefix);
        if (repeated.admit(made, logLineBytes(line, error)))
            writeLogLine(line, error);
    }
    // Names the log; a log (or error log) grown too large is cut first.
    void SetupLogFileName(const char* fileName);
    void ClearLogFile();

    // Sets the level count, clamped to 1..5; a value out of range is logged
    // and gives false.
    bool setLevels(uint32_t value);

    // The converter's work map (map mode MM_Work), made on first use; the clear
    // last asked for is done then.
    MapLayer& workMap();
    // The work map as the clear leaves it, once it is next used.
    void clearWorkMap(const LayerClear& clear) { workMapClear_ = clear; }

    CaveSetParams& params() { return params_; }
    const CaveSetParams& params() const { return params_; }

    std::string LogFileNameFull;
    std::string CurrentFileName;

    // Generator states used by the map builder and the slime decision.
    LcgRandom lcg;
    C64Random c64;
    // The amoeba and slime decisions, negative seeds and random-fill objects.
    SharedRandom shared;

    uint8_t importDirty = 0;
    uint8_t validationDirty = 0;
    // The text of the cave-set file last imported.
    std::string loadedText;
    // The [mapcodes] table of the file last imported, by map character: its
    // element, GALLMOND_CEID_NONE for none. A table, not a search: a map reads
    // it for every cell.
    std::array<uint8_t, 256> mapCodes = [] {
        std::array<uint8_t, 256> none{};
        none.fill(GALLMOND_CEID_NONE);
        return none;
    }();
    // Only tests and the fuzzer lower it.
    uint32_t caveLimit = GALLMOND_MAX_FILE_CAVES;
    // The text that the checksums of one import's older-format caves are summed
    // over: a file without cave descriptions makes each cave's run to the file's
    // end, so this is what bounds the time of the sums.
    static constexpr std::size_t kMaxOldSourceBytes = 64u * 1024u * 1024u;
    // Only tests lower it.
    std::size_t oldSourceLimit = kMaxOldSourceBytes;

private:
    // The line as the logs get it, ended by LF, and the bytes it fills in them.
    std::string logLine(std::string_view text, bool filePrefix) const;
    std::size_t logLineBytes(const std::string& line, bool error) const;
    void writeLogLine(const std::string& line, bool error);

    // The objects of the cave being read: its map, their count and the cells they draw.
    struct ObjectBudget {
        const MapData* map = nullptr;
        std::size_t objects = 0;
        uint64_t cells = 0;
    };
    // What an import changes besides the logs, kept to be put back when it is refused.
    struct SetBeforeImport {
        uint32_t caves;
        CaveSetParams params;
        RemarkLists remarks;
        std::array<uint8_t, 256> mapCodes;
        uint8_t importDirty;
    };
    SetBeforeImport keepBeforeImport() const;
    void restoreBeforeImport(SetBeforeImport&& before) noexcept;
    // Starts the counts of a new import.
    void openImport();
    // Import past its null-name check; may throw std::bad_alloc.
    int32_t importFile(const char* fileName, uint8_t format);
    // Export past its argument checks; may throw std::bad_alloc.
    int32_t exportFile(const char* fileName, uint8_t format, int32_t level);
    // An export refused (to both logs): errno := reason; GALLMOND_FILE_TOO_LARGE.
    int32_t refuseExport(const std::string& what, int reason) noexcept;

    bool importRefused_ = false;
    ObjectBudget objectBudget_;
    // Cells drawn by the objects of every cave in the set, this import's included.
    uint64_t setDrawnCells_ = 0;
    std::size_t oldSourceBytes_ = 0;
    std::unique_ptr<MapLayer> workMap_;
    std::optional<LayerClear> workMapClear_;
    std::vector<std::unique_ptr<CaveData>> caves_;
    RemarkLists remarks_;
};

} // namespace gallmond
