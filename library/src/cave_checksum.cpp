// The checksum that identifies a cave. Every sum wraps in 32 bits; element ids,
// object kinds, text characters and the scheduling enter as signed bytes.
#include "cave_data.h"
#include "cave_objects.h"

#include <algorithm>
#include <bit>

namespace gallmond {
namespace {

using u32 = uint32_t;

// An odd value from bits 1..7 of x.
constexpr u32 M(u32 x) { return (x & 0xFEu) | 1u; }

template <typename T> u32 H(const T (&a)[kLevels]) {
    u32 sum = 0;
    for (int i = 0; i < kLevels; ++i)
        sum += static_cast<u32>(a[i]) << i;
    return sum;
}

u32 F(float f) { return std::bit_cast<u32>(f) >> 1; }

constexpr u32 S(uint8_t byte) { return static_cast<u32>(static_cast<int32_t>(static_cast<int8_t>(byte))); }
constexpr u32 S(char c) { return S(static_cast<uint8_t>(c)); }
constexpr u32 S(int8_t v) { return static_cast<u32>(static_cast<int32_t>(v)); }

u32 oldFormatSum(const std::string& text) {
    u32 s = 0;
    for (char c : text)
        if (c != '\n' && c != '\r')
            s += M(s) * S(c);
    return s;
}

u32 parametersByte(const CaveParamsExt& p) {
    u32 colors = 0;
    for (const CaveColor& c : p.colors)
        colors += static_cast<u32>(c.red) + 2 * static_cast<u32>(c.green) + 4 * static_cast<u32>(c.blue);

    const u32 a1 =
        2 * (u32{p.intermission} + 2 * u32{p.intermissionInstantLife} + 4 * u32{p.intermissionRewardLife}) +
        (p.width + 2 * p.height + 4 * p.visibleX1 + 8 * p.visibleY1 + 16 * p.visibleX2 + 32 * p.visibleY2) +
        (p.diamondValue + 2 * p.extraDiamondValue) + H(p.diamondsRequired) + H(p.caveTime) +
        16 * S(p.initialFill);
    const u32 a2 = M(a1) + H(p.randSeed);
    const u32 a3 =
        M(a2) + H(p.magicWallTime) +
        32 * (u32{p.magicWallWaitsForHatching} + 2 * u32{p.magicWallConvertsAmoeba}) + H(p.amoebaTime) +
        F(p.amoebaGrowthSlow) + F(p.amoebaGrowthFast) + H(p.amoebaThreshold) + u32{p.dummyAlwaysKillsPlayer} +
        128 * (u32{p.amoebaImmediately} + 2 * u32{p.amoebaWaitsForHatching} +
               4 * u32{p.dummyCollectsDiamonds} + 8 * u32{p.dummyPenalty} + 16 * u32{p.dummyDestructable}) +
        H(p.penaltyTime) + 2 * p.bonusLife + colors + F(p.sizeVariationDirt) + F(p.sizeVariationBoulder) +
        F(p.sizeVariationDiamond) + H(p.slimePermeabilityC64) + 4 * u32{p.slimeMode};
    const u32 a4 = M(a3) + 8 * S(p.caveScheduling) +
                   (p.caveScheduling != 0 ? H(p.caveDelay) : H(p.frameTime)) + 16 * u32{p.palTiming};
    const u32 a5 = M(a4) + H(p.hatchingDelay) + H(p.hatchingTime);
    const u32 a6 = M(a5) + 32 * (u32{p.extendedQX7K} + 2 * u32{p.randomElementsOnBorder}) + H(p.timeValue) +
                   F(p.pushingBoulderProb1) + F(p.pushingBoulderProb2);

    u32 s = M(a6);
    for (uint32_t i = 0; i < p.GetRandomFillElements(); ++i) {
        const RandomFillEntry& e = *p.AtRandomFillElement(i);
        s += (S(e.element) << (i % 12)) + (static_cast<u32>(e.probability) << (i % 12));
    }
    for (const auto& [key, text] : p.Texts())
        for (std::size_t j = 0; j < text.size(); ++j)
            s += S(text[j]) << (j % 12);
    return M(s);
}

u32 mapByte(const MapData& map, const CaveParamsExt& p) {
    u32 sum = 0;
    for (uint32_t y = 0; y < p.AreaHeight(); ++y)
        for (uint32_t x = 0; x < p.AreaWidth(); ++x) {
            const MapCell& cell = map.Base()[cellIndex(x, y)];
            sum += (S(cell.element) << (x % 12)) + (u32{cell.flag} << (x % 12));
        }
    return M(sum);
}

u32 objectsByte(const MapData& map) {
    u32 sum = 0;
    u32 u = 19;
    for (const auto& object : map.Objects()) {
        sum += (S(object->kind) << (u % 12)) + (S(object->element1) << ((u + 1) % 12)) +
               (S(object->element2) << ((u + 2) % 12));
        for (u32 i = 0; i < object->values.size(); ++i)
            sum += static_cast<u32>(object->values[i]) << ((u + 3 + i) % 12);
        u += 9;
    }
    return M(sum);
}

} // namespace

uint32_t CaveData::GetCRC(uint32_t version) {
    if (_params.oldFormat)
        return oldFormatSum(_params.OldSourceText());
    if (version != 1)
        return version << 24;
    return (u32{1} << 24) + objectsByte(map_) * 65536 + mapByte(map_, _params) * 256 +
           parametersByte(_params);
}

} // namespace gallmond
