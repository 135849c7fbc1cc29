// Attributes of the whole cave set, the global flags and the echo flags. The
// public head (CaveSetParamsBlock) is read and written in place by the game.
#pragma once

#include "attribute_texts.h"

#include <gallmond/gallmond.h>

#include <cstdint>
#include <map>
#include <string>

namespace gallmond {

inline constexpr uint32_t kMaxLevels = 5;

// Global flags that the library consults.
enum GlobalFlag : uint32_t {
    GF_ValidateOptionalTexts = 1,
    GF_LogObjects = 4,
    GF_LogAtMapData = 5,
    GF_IntermissionAs40x22 = 6,
    GF_LogMapOutOfBounds = 7,
    GF_ExtendedColors = 10,
    GF_RandomFillWholeMap = 11,
    GF_LogOldFormatValues = 67,
    GF_LogOldFormatConversion = 200,
    GF_LogExportCaves = 300,
    GF_LogRemarks = 301,
    GF_LogFrameTimes = 302,
    GF_LogRandomFill = 303,
    GF_WriteAllAttributes = 304,
};

class CaveSetParams : public CaveSetParamsBlock {
public:
    CaveSetParams();

    // Texts emptied (Charset and Fontset "Original"), numbers to their
    // defaults; the flags keep their values.
    void Reset();

    // A null or empty text is ignored.
    void SetParam(uint8_t keyword, const char* text) { texts_.set(keyword, text); }
    // Null when nothing is stored under the keyword.
    const char* GetParam(uint8_t keyword) const { return texts_.get(keyword); }

    // Out-of-range indices: setters change nothing, getters give 0.
    void SetGlobalFlag(uint32_t index, uint8_t value);
    uint8_t GetGlobalFlag(uint32_t index) const;
    void SetKeywordTrace(uint32_t index, uint8_t value);
    uint8_t GetKeywordTrace(uint32_t index) const;
    void SetSectionTrace(uint32_t index, uint8_t value);
    uint8_t GetSectionTrace(uint32_t index) const;

    // The level count is indexed into five-entry per-level arrays: a value
    // outside 1..5 is clamped (CaveSetData::SetLevels logs it). Returns false
    // when the value had to be clamped.
    bool setLevels(uint32_t value);
    // The level count as it can be used, whatever was written in place.
    uint32_t levelCount() const;

private:
    AttributeTexts texts_;
};

} // namespace gallmond
