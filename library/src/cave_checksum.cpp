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

template <typename T> u32 H(const T (&levelValues)[kLevels]) {
    u32 sum = 0;
    for (int i = 0; i < kLevels; ++i)
        sum += static_cast<u32>(levelValues[i]) << i;
    return sum;
}

u32 F(float value) { return std::bit_cast<u32>(value) >> 1; }

constexpr u32 S(uint8_t byte) { return static_cast<u32>(static_cast<int32_t>(static_cast<int8_t>(byte))); }
constexpr u32 S(char character) { return S(static_cast<uint8_t>(character)); }
constexpr u32 S(int8_t v) { return static_cast<u32>(static_cast<int32_t>(v)); }

u32 oldFormatSum(const std::string& text) {
    u32 s = 0;
    for (char c : text)
        if (c != '\n' && c != '\r')
            s += M(s) * S(c);
    return s;
}

u32 parametersByte(const CaveParamsExt& params) {
    u32 colors = 0;
    for (const CaveColor& c : params.colors)
        colors += static_cast<u32>(c.red) + 2 * static_cast<u32>(c.green) + 4 * static_cast<u32>(c.blue);

    const u32 a1 = 2 * (u32{params.intermission} + 2 * u32{params.intermissionInstantLife} +
                        4 * u32{params.intermissionRewardLife}) +
                   (params.width + 2 * params.height + 4 * params.visibleX1 + 8 * params.visibleY1 +
                    16 * params.visibleX2 + 32 * params.visibleY2) +
                   (params.diamondValue + 2 * params.extraDiamondValue) + H(params.diamondsRequired) +
                   H(params.caveTime) + 16 * S(params.initialFill);
    const u32 a2 = M(a1) + H(params.randSeed);
    const u32 a3 = M(a2) + H(params.magicWallTime) +
                   32 * (u32{params.magicWallWaitsForHatching} + 2 * u32{params.magicWallConvertsAmoeba}) +
                   H(params.amoebaTime) + F(params.amoebaGrowthSlow) + F(params.amoebaGrowthFast) +
                   H(params.amoebaThreshold) + u32{params.dummyAlwaysKillsPlayer} +
                   128 * (u32{params.amoebaImmediately} + 2 * u32{params.amoebaWaitsForHatching} +
                          4 * u32{params.dummyCollectsDiamonds} + 8 * u32{params.dummyPenalty} +
                          16 * u32{params.dummyDestructable}) +
                   H(params.penaltyTime) + 2 * params.bonusLife + colors + F(params.sizeVariationDirt) +
                   F(params.sizeVariationBoulder) + F(params.sizeVariationDiamond) +
                   H(params.slimePermeabilityC64) + 4 * u32{params.slimeMode};
    const u32 a4 = M(a3) + 8 * S(params.caveScheduling) +
                   (params.caveScheduling != 0 ? H(params.caveDelay) : H(params.frameTime)) +
                   16 * u32{params.palTiming};
    const u32 a5 = M(a4) + H(params.hatchingDelay) + H(params.hatchingTime);
    const u32 a6 = M(a5) + 32 * (u32{params.extendedQX7K} + 2 * u32{params.randomElementsOnBorder}) +
                   H(params.timeValue) + F(params.pushingBoulderProb1) + F(params.pushingBoulderProb2);

    u32 s = M(a6);
    for (uint32_t i = 0; i < params.GetRandomFillElements(); ++i) {
        const RandomFillEntry& e = *params.AtRandomFillElement(i);
        s += (S(e.element) << (i % 12)) + (static_cast<u32>(e.probability) << (i % 12));
    }
    for (const auto& [key, text] : params.Texts())
        for (std::size_t j = 0; j < text.size(); ++j)
            s += S(text[j]) << (j % 12);
    return M(s);
}

u32 mapByte(const MapData& map, const CaveParamsExt& params) {
    u32 sum = 0;
    for (uint32_t y = 0; y < params.AreaHeight(); ++y)
        for (uint32_t x = 0; x < params.AreaWidth(); ++x) {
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
