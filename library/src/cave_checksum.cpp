// The checksum that identifies a cave. Every sum wraps in 32 bits; element ids,
// object kinds, text characters and the scheduling enter as signed bytes.
#include "cave_data.h"
#include "cave_objects.h"

#include <algorithm>
#include <bit>

namespace gallmond {
namespace {

using U32 = uint32_t;

// An odd value from bits 1..7 of x.
constexpr U32 M(U32 x) { return (x & 0xFEu) | 1u; }

// Level i is weighted by 2 to the power i, so equal values in different levels add differently: 3
// in level 0 and 3 in level 1 give 3 + 6 = 9. Bits shifted past bit 31 are lost.
template <typename T> U32 H(const T (&levelValues)[kLevels]) {
    U32 sum = 0;
    for (int i = 0; i < kLevels; ++i)
        sum += static_cast<U32>(levelValues[i]) << i;
    return sum;
}

// The sum uses the float's bit pattern without its lowest bit. Values that differ only in the last
// mantissa bit therefore sum alike, while -0 (0x80000000, giving 0x40000000) differs from 0.
U32 F(float value) { return std::bit_cast<U32>(value) >> 1; }

// The byte is sign-extended, so 0xFF adds 0xFFFFFFFF, which subtracts 1 once the sum wraps.
constexpr U32 signedByte(uint8_t byte) {
    return static_cast<U32>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}
constexpr U32 signedByte(char character) { return signedByte(static_cast<uint8_t>(character)); }
constexpr U32 signedByte(int8_t v) { return static_cast<U32>(static_cast<int32_t>(v)); }

// CR and LF are skipped, so line endings do not change the sum. Each character is multiplied by M
// of the running sum, so order matters: starting from 0, 'A' (65) gives 65, and the next factor is
// M(65) = 65.
U32 oldFormatSum(const std::string& text) {
    U32 s = 0;
    for (char c : text)
        if (c != '\n' && c != '\r')
            s += M(s) * signedByte(c);
    return s;
}

U32 parametersByte(const CaveParamsExt& params) {
    U32 colors = 0;
    for (const CaveColor& c : params.colors)
        colors += static_cast<U32>(c.red) + 2 * static_cast<U32>(c.green) + 4 * static_cast<U32>(c.blue);

    const U32 a1 = 2 * (U32{params.intermission} + 2 * U32{params.intermissionInstantLife} +
                        4 * U32{params.intermissionRewardLife}) +
                   (params.width + 2 * params.height + 4 * params.visibleX1 + 8 * params.visibleY1 +
                    16 * params.visibleX2 + 32 * params.visibleY2) +
                   (params.diamondValue + 2 * params.extraDiamondValue) + H(params.diamondsRequired) +
                   H(params.caveTime) + 16 * signedByte(params.initialFill);
    // Each stage adds M of the stage before, which carries only bits 1..7 of the earlier sum
    // forward.
    const U32 a2 = M(a1) + H(params.randSeed);
    const U32 a3 = M(a2) + H(params.magicWallTime) +
                   32 * (U32{params.magicWallWaitsForHatching} + 2 * U32{params.magicWallConvertsAmoeba}) +
                   H(params.amoebaTime) + F(params.amoebaGrowthSlow) + F(params.amoebaGrowthFast) +
                   H(params.amoebaThreshold) + U32{params.dummyAlwaysKillsPlayer} +
                   128 * (U32{params.amoebaImmediately} + 2 * U32{params.amoebaWaitsForHatching} +
                          4 * U32{params.dummyCollectsDiamonds} + 8 * U32{params.dummyPenalty} +
                          16 * U32{params.dummyDestructable}) +
                   H(params.penaltyTime) + 2 * params.bonusLife + colors + F(params.sizeVariationDirt) +
                   F(params.sizeVariationBoulder) + F(params.sizeVariationDiamond) +
                   H(params.slimePermeabilityC64) + 4 * U32{params.slimeMode};
    const U32 a4 = M(a3) + 8 * signedByte(params.caveScheduling) +
                   (params.caveScheduling != 0 ? H(params.caveDelay) : H(params.frameTime)) +
                   16 * U32{params.palTiming};
    const U32 a5 = M(a4) + H(params.hatchingDelay) + H(params.hatchingTime);
    const U32 a6 = M(a5) + 32 * (U32{params.extendedQX7K} + 2 * U32{params.randomElementsOnBorder}) +
                   H(params.timeValue) + F(params.pushingBoulderProb1) + F(params.pushingBoulderProb2);

    U32 s = M(a6);
    for (uint32_t i = 0; i < params.GetRandomFillElements(); ++i) {
        const RandomFillEntry& e = *params.AtRandomFillElement(i);
        // The shift cycles through 0..11 with the entry index, so entries 0 and 12 get the same
        // weight.
        s += (signedByte(e.element) << (i % 12)) + (static_cast<U32>(e.probability) << (i % 12));
    }
    // Every stored text is included, whatever its key, with each character shifted by its position
    // modulo 12.
    for (const auto& [key, text] : params.texts())
        for (std::size_t j = 0; j < text.size(); ++j)
            s += signedByte(text[j]) << (j % 12);
    return M(s);
}

U32 mapByte(const MapData& map, const CaveParamsExt& params) {
    U32 sum = 0;
    for (uint32_t y = 0; y < params.areaHeight(); ++y)
        for (uint32_t x = 0; x < params.areaWidth(); ++x) {
            const MapCell& cell = map.base()[cellIndex(x, y)];
            sum += (signedByte(cell.element) << (x % 12)) + (U32{cell.flag} << (x % 12));
        }
    return M(sum);
}

U32 objectsByte(const MapData& map) {
    U32 sum = 0;
    // u starts at 19 and advances by 9 per object. The first object's kind is shifted by 7, its
    // elements by 8 and 9, and its values from 10 on; the second object's kind is shifted by 4.
    U32 u = 19;
    for (const auto& object : map.objects()) {
        sum += (signedByte(object->kind) << (u % 12)) + (signedByte(object->element1) << ((u + 1) % 12)) +
               (signedByte(object->element2) << ((u + 2) % 12));
        for (U32 i = 0; i < object->values.size(); ++i)
            sum += static_cast<U32>(object->values[i]) << ((u + 3 + i) % 12);
        u += 9;
    }
    return M(sum);
}

} // namespace

uint32_t CaveData::GetCRC(uint32_t version) {
    if (_params.oldFormat)
        return oldFormatSum(_params.oldSourceText());
    // For any version other than 1, only the version number is placed in the top byte: 2 gives
    // 0x02000000.
    if (version != 1)
        return version << 24;
    // M keeps each part odd and below 256, so the three parts fill bits 16..23, 8..15 and 0..7
    // without carrying into each other or into the version byte.
    return (U32{1} << 24) + objectsByte(map_) * 65536 + mapByte(map_, _params) * 256 +
           parametersByte(_params);
}

} // namespace gallmond
