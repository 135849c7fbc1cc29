// One cave of the set: its parameter block, its map with the cave objects, its
// remarks and its position in the set.
#pragma once

#include "cave_params.h"
#include "map_data.h"
#include "remarks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gallmond {

class CaveSetData;

class CaveData {
public:
    explicit CaveData(CaveSetData& set, int32_t index = -1);
    virtual ~CaveData();
    CaveData(const CaveData&) = delete;
    CaveData& operator=(const CaveData&) = delete;

    // Appends a remark unless the cave holds the same text of the same kind;
    // with the problem flag it is logged to both logs, and import and validate
    // remarks mark the cave and the set dirty (a repeated one too, unlogged).
    void AddRemark(std::string_view text, int8_t kind, bool problem);
    // Kinds 0..3 empty one list; 4 and more empty all.
    void ClearRemarks(uint8_t kind);
    uint32_t GetRemarksCount(uint8_t kind) const;
    // Null for a kind or index out of range.
    const char* GetRemark(uint8_t kind, uint32_t index) const;
    const std::vector<std::string>& remarks(uint8_t kind) const { return remarks_[kind].texts(); }

    CaveParamsExt& AtParams() { return _params; }
    const CaveParamsExt& AtParams() const { return _params; }
    MapData& AtMapData() { return map_; }
    const MapData& AtMapData() const { return map_; }

    // Parameters, "original" remarks and the map with clones of its objects.
    void Copy(const CaveData& source);

    // Appends the cave to a cave-set text; the map is built for the level first.
    uint32_t Export(std::string& out, int8_t format, int32_t level);
    // Writes the cave alone into a file.
    uint32_t TestExport(const char* fileName, int8_t format, int32_t level);
    // The cave's [cave] section in BDCFF.
    uint32_t ExportBDCFF(std::string& out, int32_t level);

    // Reads one section of this cave from the position on, up to its closing
    // tag or the end of the text. GALLMOND_OK, or GALLMOND_BAD_ARGUMENT for an
    // empty text.
    int ProcessData(std::string_view text, uint8_t tag, std::size_t& pos);
    // Stores one map row in the base layer. GALLMOND_OK, or 7 for a row index of
    // 200 or more (a rejection that stays inside the library, not
    // GALLMOND_FILE_TOO_LARGE).
    int ProcessMapRow(std::string_view row, uint32_t y);

    // Reads the cave from the position on in the text of an older-format set
    // and moves the position past what it read; paren is the first "(" at or
    // after the position (npos for none), where the cave's checksum text ends.
    // GALLMOND_OK, GALLMOND_BAD_ARGUMENT when nothing is left to read, or
    // GALLMOND_FILE_TOO_LARGE when the set's checksum texts pass their limit.
    int ProcessCaveDataAsOldQX7K(std::string_view text, std::size_t& pos, std::size_t paren);
    // The same on the front of a text, which loses what was read.
    int ProcessCaveDataAsOldQX7K(std::string& text);

    // The cave's checksum in the given checksum version.
    uint32_t GetCRC(uint32_t version);
    // Checks the cave and adds a "validate" remark for every problem.
    void ValidateInternalData();

    CaveSetData& caveSet() const { return _params.caveSet(); }
    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }

private:
    // Reads one section, nested depth levels deep ([cave] is 1). The innermost
    // section still open where the text ended, or 10 (none) when it closed.
    uint8_t readSection(std::string_view text, uint8_t tag, std::size_t& pos, int depth);

    CaveParamsExt _params;
    MapData map_;
    RemarkLists remarks_;
    int32_t index_;
};

} // namespace gallmond
