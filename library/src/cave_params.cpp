/*
 * Holds one cave's parameters for every level and keeps the private state that follows from them.
 * Reset loads the defaults for a scheduling byte, and the constructor calls it, so every object
 * starts from one. The random-fill list owns its entries and is mirrored by a probability map that
 * UpdateRandomFillElementsMap rebuilds after each change. MarkUsedElements must run before
 * CheckLevelsIdentical, which reads the used-element table. The set passed at construction
 * supplies the global flags, the log and the random generators that AmoebaMoves and
 * SlimeLetsThrough draw from.
 */
#include "cave_params.h"

#include "arithmetic.h"
#include "cave_data.h"
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "random.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace gallmond {
namespace {

// The int8_t byte is promoted to int and compared with each listed value.
bool oneOf(int8_t scheduling, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), scheduling) != values.end();
}

template <typename T> void fillLevels(T (&values)[kLevels], T value) {
    std::fill(std::begin(values), std::end(values), value);
}

// True when every per-level value equals the first one.
template <typename T> bool allEqual(const T (&values)[kLevels]) {
    return std::all_of(std::begin(values), std::end(values), [&](T v) { return v == values[0]; });
}

// The bytes of the block after the reserved word: what Copy takes over whole.
constexpr std::size_t kCopiedFrom = offsetof(CaveParamsBlock, intermission);

} // namespace

// The block is value-initialized first, so any block field that Reset does not assign, such as the
// reserved word, starts at zero.
CaveParamsExt::CaveParamsExt(CaveSetData& set) : CaveParamsBlock{}, set_(&set) { Reset(0); }

CaveParamsExt::~CaveParamsExt() = default;

void CaveParamsExt::Reset(int8_t scheduling) {
    texts_.Clear();
    sameOnAllLevels = 0;
    intermission = 0;

    // Schedulings 1, 2, 3, 5 and 6 give the intermission life at once; every other byte, including
    // unknown ones, gives it as a reward.
    const bool instant = oneOf(scheduling, {1, 2, 3, 5, 6});
    intermissionInstantLife = instant ? 1 : 0;
    intermissionRewardLife = instant ? 0 : 1;

    width = 40;
    height = 22;
    visibleX1 = 0;
    visibleY1 = 0;
    visibleX2 = 39;
    visibleY2 = 21;
    diamondValue = 0;
    extraDiamondValue = 0;
    amoebaGrowthSlow = 0.03125f;
    amoebaGrowthFast = 0.25f;
    pushingBoulderProb1 = 0.25f;
    pushingBoulderProb2 = 1.0f;

    const bool crdrLike = oneOf(scheduling, {4, 7, 8});
    // Only schedulings 0, 1 and 5 and any unknown byte start the amoeba immediately.
    amoebaImmediately = oneOf(scheduling, {2, 3, 4, 6, 7, 8}) ? 0 : 1;
    amoebaWaitsForHatching = crdrLike ? 1 : 0;

    fillLevels(slimePermeability, 1.0f);
    fillLevels(hatchingDelay, 21u);
    fillLevels(hatchingTime, 2u);
    fillLevels(diamondsRequired, 0u);
    fillLevels(caveTime, 999u);
    fillLevels(randSeed, 0);
    fillLevels(magicWallTime, 999u);
    fillLevels(slimePermeabilityC64, 0u);
    fillLevels(caveDelay, 8u);
    fillLevels(frameTime, 200u);
    fillLevels(amoebaTime, 999u);
    fillLevels(amoebaThreshold, 200u);
    fillLevels(penaltyTime, 30u);
    // The time value counts from 1: level 0 gets 1 and the last level gets kLevels.
    for (int level = 0; level < kLevels; ++level)
        timeValue[level] = static_cast<uint32_t>(level + 1);

    dummyCollectsDiamonds = crdrLike ? 1 : 0;
    dummyDestructable = 1;
    dummyPenalty = crdrLike ? 1 : 0;
    dummyAlwaysKillsPlayer = 0;
    magicWallConvertsAmoeba = oneOf(scheduling, {1, 5}) ? 1 : 0;
    magicWallWaitsForHatching = crdrLike ? 1 : 0;

    initialFill = E_DIRT;
    bonusLife = 500;
    slimeMode = 1;

    // colorCount_ is cleared before UpdateColors recomputes it from these slots.
    for (CaveColor& color : colors)
        color = kPredefinedCaveColors[0];
    colorCount_ = 0;
    sizeVariationDirt = 0.08f;
    sizeVariationBoulder = 0.4f;
    sizeVariationDiamond = 0.3f;
    UpdateColors();

    randomFill_.clear();
    // With the list empty this only clears the probability map, so nothing is logged and
    // extendedQX7K is not raised.
    UpdateRandomFillElementsMap();

    oldFormat = 0;
    oldRandomFill_.reset();
    SetDemoData(nullptr);
    usedElements_.fill(0);
    extendedQX7K = 0;
    probabilityMap_.clear();
    importDirty = 0;
    caveDirty = 0;
    sizeGiven_ = 0;
    oldSourceText_.clear();
    randomElementsOnBorder = 0;

    // Only the known nonzero schedulings 1 to 8 turn on PAL timing; 0, negative bytes and anything
    // above 8 leave it off.
    palTiming = scheduling > 0 && scheduling <= 8 ? 1 : 0;
    caveScheduling = scheduling;
}

CaveParamsExt& CaveParamsExt::Copy(const CaveParamsExt& source) {
    // Copying onto itself returns early instead of running memcpy over the same bytes.
    if (&source == this)
        return *this;
    // The demo text lives outside the block; demoRef follows it below.
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<CaveParamsBlock*>(this)) + kCopiedFrom,
                reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&source)) + kCopiedFrom,
                sizeof(CaveParamsBlock) - kCopiedFrom);
    // demoRef was overwritten by the memcpy and is then set again from the copied text.
    demo_ = source.demo_;
    demoRef = demo_ ? 1 : 0;
    colorCount_ = source.colorCount_;
    usedElements_ = source.usedElements_;
    sizeGiven_ = source.sizeGiven_;
    oldRandomFill_ = source.oldRandomFill_;
    randomFill_.clear();
    for (const auto& entry : source.randomFill_)
        randomFill_.push_back(std::make_unique<RandomFillEntry>(*entry));
    // The map is rebuilt instead of copied, because the source's map points at the source's
    // entries.
    UpdateRandomFillElementsMap();
    oldSourceText_ = source.oldSourceText_;
    texts_ = source.texts_;
    return *this;
}

RandomFillEntry* CaveParamsExt::AtRandomFillElement(uint32_t index) {
    // An index past the end gives null instead of failing.
    return index < randomFill_.size() ? randomFill_[index].get() : nullptr;
}

const RandomFillEntry* CaveParamsExt::AtRandomFillElement(uint32_t index) const {
    return index < randomFill_.size() ? randomFill_[index].get() : nullptr;
}

namespace {
// A new entry has no element and a probability of 0, so isValidEntry rejects it and it stays out
// of the map and the used-element table until it is filled in.
std::unique_ptr<RandomFillEntry> newEntry() {
    auto entry = std::make_unique<RandomFillEntry>();
    entry->element = GALLMOND_CEID_NONE;
    entry->probability = 0;
    return entry;
}
} // namespace

// An index at or past the end appends the entry. Neither insert nor push rebuilds the map, so a
// caller that sets the entry's element and probability must call UpdateRandomFillElementsMap.
RandomFillEntry* CaveParamsExt::InsertRandomFillElement(uint32_t index) {
    if (index >= randomFill_.size())
        return PushRandomFillElement();
    return randomFill_.insert(randomFill_.begin() + index, newEntry())->get();
}

void CaveParamsExt::RemoveRandomFillElement(uint32_t index) {
    if (index >= randomFill_.size())
        return;
    // The map is rebuilt next because it may still point at the erased entry.
    randomFill_.erase(randomFill_.begin() + index);
    UpdateRandomFillElementsMap();
}

RandomFillEntry* CaveParamsExt::PushRandomFillElement() {
    randomFill_.push_back(newEntry());
    return randomFill_.back().get();
}

void CaveParamsExt::PopRandomFillElement() {
    if (!randomFill_.empty())
        RemoveRandomFillElement(static_cast<uint32_t>(randomFill_.size() - 1));
}

void CaveParamsExt::ClearRandomFillElements() {
    randomFill_.clear();
    UpdateRandomFillElementsMap();
}

// When several valid entries share a probability, the later one in the list replaces the earlier
// one in the map. Only the first four entries are then checked for strictly falling probabilities.
// For example, 50, 30, 30 logs "Probability[30].Last[30]" for the third entry, but only if the
// random-fill log flag is set. The list itself is never changed.
void CaveParamsExt::UpdateRandomFillElementsMap() {
    probabilityMap_.clear();
    for (const auto& entry : randomFill_)
        if (isValidEntry(*entry))
            probabilityMap_[entry->probability] = entry.get();

    int32_t previous = 99999;
    const std::size_t checked = std::min<std::size_t>(4, randomFill_.size());
    for (std::size_t i = 0; i < checked; ++i) {
        const RandomFillEntry& entry = *randomFill_[i];
        if (!isValidEntry(entry))
            continue;
        if (entry.probability >= previous) {
            if (set_->params().GetGlobalFlag(GF_LogRandomFill))
                set_->Log(
                    MakeLogPrefix("CaveParamsExt::UpdateRandomFillElementsMap") +
                        SPRTS("InvalidRandomFill.Probability[%d].Last[%d]", entry.probability, previous),
                    true, false);
        } else {
            previous = entry.probability;
        }
    }
    // More than four entries raise extendedQX7K; this method never clears it.
    if (randomFill_.size() > 4 && extendedQX7K == 0)
        extendedQX7K = 1;
}

// Custom colors are first matched to predefined ones. The count starts at 3, becomes 5 when slot 0
// or slot 1 has a nonzero id, and becomes 7 when slot 5 differs from slot 4 or slot 6 differs from
// slot 2, whatever the earlier result was.
void CaveParamsExt::UpdateColors() {
    for (CaveColor& color : colors)
        if (color.id == GALLMOND_CCID_CUSTOM)
            MatchPredefinedCaveColor(color);
    colorCount_ = 3;
    if (colors[0].id != 0 || colors[1].id != 0)
        colorCount_ = 5;
    if (!(colors[5] == colors[4]) || !(colors[6] == colors[2]))
        colorCount_ = 7;
}

CaveColor& CaveParamsExt::AtColor(unsigned slot) { return colors[slot]; }

void CaveParamsExt::SetColor(unsigned slot, const CaveColor& color) { colors[slot] = color; }

void CaveParamsExt::SetColorFromID(unsigned slot, CCID id) { SetupCaveColorFromID(colors[slot], id); }

void CaveParamsExt::MarkUsedElements() {
    // The table is rebuilt from scratch, so elements no longer in use drop out. Without an owner,
    // only the random-fill entries are marked.
    usedElements_.fill(0);
    for (const auto& entry : randomFill_)
        if (isValidEntry(*entry))
            usedElements_[entry->element] = 1;
    if (owner_)
        owner_->AtMapData().MarkElements(usedElements_.data());
}

void CaveParamsExt::CheckLevelsIdentical() {
    // Without an owner this does nothing, and the flag keeps its previous value.
    if (owner_)
        CheckLevelsIdentical(owner_->AtMapData().play());
}

void CaveParamsExt::UpdateFrameTimes() {
    if (owner_)
        UpdateFrameTimes(owner_->AtMapData().play());
}

void CaveParamsExt::CheckLevelsIdentical(const MapLayer& play) {
    // The flag starts set and each require can only clear it.
    sameOnAllLevels = 1;
    auto require = [&](bool same) {
        if (!same)
            sameOnAllLevels = 0;
    };
    bool anyRandomCell = false;
    // The inner break leaves the row, and the outer condition then stops the scan at the first
    // cell whose random flag is set.
    for (uint32_t y = 0; y < areaHeight() && !anyRandomCell; ++y)
        for (uint32_t x = 0; x < areaWidth(); ++x)
            if (play[cellIndex(x, y)].flag != 0) {
                anyRandomCell = true;
                break;
            }
    // Per-level seeds matter only when some cell is filled at random.
    if (anyRandomCell)
        require(allEqual(randSeed));
    if (usedElements_[E_SLIME])
        require(slimeMode == 1 ? allEqual(slimePermeabilityC64) : allEqual(slimePermeability));
    if (usedElements_[E_AMOEBA]) {
        require(allEqual(amoebaThreshold));
        require(allEqual(amoebaTime));
    }
    if (usedElements_[E_MAGICWALL])
        require(allEqual(magicWallTime));
    if (usedElements_[E_DUMMY])
        require(allEqual(penaltyTime));
    // Scheduling 0 is timed by frame time and hatching delay, and every other scheduling by cave
    // delay and hatching time.
    if (caveScheduling == 0) {
        require(allEqual(frameTime));
        require(allEqual(hatchingDelay));
    } else {
        require(allEqual(caveDelay));
        require(allEqual(hatchingTime));
    }
    require(allEqual(caveTime));
    require(allEqual(diamondsRequired));
}

void CaveParamsExt::SetDemoData(const char* text) {
    demo_.reset();
    // An empty text is still stored and sets demoRef; only null clears it.
    if (text)
        demo_ = std::string(text);
    demoRef = demo_ ? 1 : 0;
}

uint8_t CaveParamsExt::AmoebaMoves(uint8_t fast) {
    float p = fast ? amoebaGrowthFast : amoebaGrowthSlow;
    // The old format reads the rate as a whole number N and moves when integer(N) returns 0. A
    // rate at or below 0 is forced to 1 first.
    if (oldFormat) {
        if (p <= 0)
            p = 1;
        return set_->shared.integer(truncateClamped<int32_t>(p)) == 0 ? 1 : 0;
    }
    // A draw from real(0, 1000000) moves the amoeba when it falls below rate × 1000000, for
    // example below 250000 for the default fast rate of 0.25.
    return static_cast<double>(set_->shared.real(0, 1000000)) < static_cast<double>(p) * 1000000.0 ? 1 : 0;
}

uint8_t CaveParamsExt::SlimeLetsThrough(uint32_t level) {
    if (level >= static_cast<uint32_t>(kLevels)) {
        logFailedPrecondition("CaveParamsExt::SlimeLetsThrough",
                              SPRTS("InvalidParameter.Level[%d]", static_cast<int>(level)));
        return 0;
    }
    if (oldFormat)
        return set_->shared.integer(truncateClamped<int32_t>(slimePermeability[level])) == 0 ? 1 : 0;
    if (slimeMode == 1)
        return (slimePermeabilityC64[level] & NextC64Random(set_->c64)) == 0 ? 1 : 0;
    // The product is taken in double and then narrowed. The default permeability of 1.0 gives a
    // threshold of 1000000.
    const float threshold = static_cast<float>(static_cast<double>(slimePermeability[level]) * 1000000.0);
    return set_->shared.real(0, 1000000) < threshold ? 1 : 0;
}

} // namespace gallmond
