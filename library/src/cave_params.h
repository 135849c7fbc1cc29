// All parameters of one cave for its five levels. The head (CaveParamsBlock) is
// read and written in place by the game and the editor; the rest is private.
#pragma once

#include "attribute_texts.h"
#include "map_layer.h"

#include <gallmond/gallmond.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gallmond {

class CaveData;
class CaveSetData;

inline constexpr int kLevels = GALLMOND_LEVELS;

constexpr bool isValidEntry(const RandomFillEntry& entry) {
    return entry.element < GALLMOND_CEID_NONE && entry.probability >= 1;
}

class CaveParamsExt : public CaveParamsBlock {
public:
    // The set gives the flags, the log and the generators the block's work uses.
    explicit CaveParamsExt(CaveSetData& set);
    ~CaveParamsExt();
    CaveParamsExt(const CaveParamsExt&) = delete;
    CaveParamsExt& operator=(const CaveParamsExt&) = delete;

    // All defaults for a cave scheduling (any byte; 0..8 are the known ones).
    void Reset(int8_t scheduling);
    // Copies everything but the reserved word, the owner and the set.
    CaveParamsExt& Copy(const CaveParamsExt& source);

    // Text attributes by cave keyword id; a null or empty text is ignored.
    void SetText(uint8_t key, const char* text) { texts_.set(key, text); }
    const char* GetText(uint8_t key) const { return texts_.get(key); }
    const std::map<uint8_t, std::string>& texts() const { return texts_.all(); }

    // The random-fill list; entries keep their addresses while in the list.
    uint32_t GetRandomFillElements() const { return static_cast<uint32_t>(randomFill_.size()); }
    RandomFillEntry* AtRandomFillElement(uint32_t index);
    const RandomFillEntry* AtRandomFillElement(uint32_t index) const;
    RandomFillEntry* InsertRandomFillElement(uint32_t index);
    void RemoveRandomFillElement(uint32_t index);
    RandomFillEntry* PushRandomFillElement();
    void PopRandomFillElement();
    void ClearRandomFillElements();
    void UpdateRandomFillElementsMap();
    // Probability -> entry, valid after UpdateRandomFillElementsMap.
    const std::map<int32_t, RandomFillEntry*>& probabilityMap() const { return probabilityMap_; }

    void UpdateColors();
    uint32_t colorCount() const { return colorCount_; }
    void setColorCount(uint32_t count) { colorCount_ = count; }
    CaveColor& AtColor(unsigned slot);
    void SetColor(unsigned slot, const CaveColor& color);
    void SetColorFromID(unsigned slot, CCID id);

    // The used-element table: the elements of valid random-fill entries, and of
    // the owner cave's play layer and objects.
    void MarkUsedElements();
    std::array<uint8_t, GALLMOND_CEID_NONE>& usedElements() { return usedElements_; }
    const std::array<uint8_t, GALLMOND_CEID_NONE>& usedElements() const { return usedElements_; }
    // Sets the same-on-all-levels flag from the per-level values; play is the
    // cave's play layer (for the random flags of its cells).
    void CheckLevelsIdentical(const MapLayer& play);
    // The same on the owner cave's play layer.
    void CheckLevelsIdentical();

    uint8_t IsImportDirty() const { return importDirty; }
    uint8_t IsCaveDirty() const { return caveDirty; }

    void SetDemoData(const char* text);
    const char* getDemoData() const { return demo_ ? demo_->c_str() : nullptr; }

    // Random decisions while a cave is played.
    uint8_t AmoebaMoves(uint8_t fast);
    uint8_t SlimeLetsThrough(uint32_t level);

    // Recomputes the five frame times from the cave delays and the play layer.
    void UpdateFrameTimes(const MapLayer& play);
    void UpdateFrameTimes();

    // Reads one attribute line of a [cave] section (tag: the current section).
    void ImportAttribute(std::string_view line, uint8_t tag);
    // Appends the cave's attribute lines in BDCFF.
    uint32_t ExportBDCFF(std::string& out);

    // Rewrites a cave read from the older own format into the current meaning.
    void TransformFromOldQX7K();
    // Turns the older format's random-fill array into a random-fill list.
    void ConvertOldRandomFill();

    // The cave area as loops may use it: never beyond the 200 x 200 layer,
    // whatever was stored.
    uint32_t areaWidth() const { return width < kMapSize ? width : static_cast<uint32_t>(kMapSize); }
    uint32_t areaHeight() const { return height < kMapSize ? height : static_cast<uint32_t>(kMapSize); }

    CaveSetData& caveSet() const { return *set_; }
    CaveData* owner() const { return owner_; }
    void setOwner(CaveData* owner) { owner_ = owner; }

    uint8_t sizeGiven() const { return sizeGiven_; }
    void setSizeGiven(uint8_t given) { sizeGiven_ = given; }
    const std::string& oldSourceText() const { return oldSourceText_; }
    void setOldSourceText(std::string text) { oldSourceText_ = std::move(text); }
    const std::optional<std::vector<uint8_t>>& oldRandomFill() const { return oldRandomFill_; }
    void setOldRandomFill(std::optional<std::vector<uint8_t>> fill) { oldRandomFill_ = std::move(fill); }

private:
    CaveSetData* set_;
    CaveData* owner_ = nullptr;
    uint32_t colorCount_ = 0;
    std::array<uint8_t, GALLMOND_CEID_NONE> usedElements_{};
    std::optional<std::vector<uint8_t>> oldRandomFill_;
    std::vector<std::unique_ptr<RandomFillEntry>> randomFill_;
    std::map<int32_t, RandomFillEntry*> probabilityMap_;
    uint8_t sizeGiven_ = 0;
    std::string oldSourceText_;
    AttributeTexts texts_;
    std::optional<std::string> demo_;
};

} // namespace gallmond
