// CaveParamsExt::UpdateFrameTimes: the classic engines' scan periods, slower the
// more moving elements the level's map holds.
#include "arithmetic.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"

#include <array>

namespace gallmond {
namespace {

// Distinct bits let one byte OR together which of the four animated kinds occur anywhere on the
// map, so each kind adds its animation cost once however many cells hold it.
enum Presence : uint8_t { kNone = 0, kAmoeba = 1, kFirefly = 2, kButterfly = 4, kSlime = 8 };

// What one cell of an element adds: units are summed over the map and divided by 1000 later, and
// presence marks an animated kind.
struct Cost {
    uint32_t units = 0;
    uint8_t presence = kNone;
};

// Runs at compile time; every id not listed keeps zero units and kNone, and stoneflies share the
// butterfly bit.
constexpr std::array<Cost, 256> makeCosts() {
    std::array<Cost, 256> costs{};
    for (CEID e : {E_HEXPANDINGWALL, E_VEXPANDINGWALL, E_EXPANDINGWALL})
        costs[e] = {111, kNone};
    for (CEID e : {E_BOULDER, E_DIAMOND, E_BOULDERf, E_DIAMONDf, E_DIAMONDBIRTH1, E_DIAMONDBIRTH2,
                   E_DIAMONDBIRTH3, E_DIAMONDBIRTH4, E_DIAMONDBIRTH5})
        costs[e] = {156, kNone};
    costs[E_AMOEBA] = {260, kAmoeba};
    for (CEID e : {E_FIREFLYl, E_FIREFLYu, E_FIREFLYr, E_FIREFLYd})
        costs[e] = {384, kFirefly};
    for (CEID e : {E_BUTTERFLYl, E_BUTTERFLYu, E_BUTTERFLYr, E_BUTTERFLYd, E_STONEFLYl, E_STONEFLYu,
                   E_STONEFLYr, E_STONEFLYd})
        costs[e] = {384, kButterfly};
    costs[E_INBOX] = {32, kNone};
    costs[E_SLIME] = {211, kSlime};
    return costs;
}

// Indexed by any cell byte: ids of 41 and more cost nothing.
constexpr std::array<Cost, 256> kCosts = makeCosts();

// The factors are single-precision constants widened to double.
constexpr double kBd1Factor = static_cast<double>(3.66f);
constexpr double kAtariFactor = static_cast<double>(3.2f);
constexpr double kAtariIntermissionFactor = static_cast<double>(2.88f);

// The larger of 20 x D (unsigned 32-bit, then single precision) and other; a tie takes 20 x D.
double slowerOf20D(uint32_t delay, double other) {
    // Example: delay 5 gives 100.0, so against other = 98.5 the result is 100.0, and against other
    // = 120.0 it is 120.0.
    const double scaled = static_cast<double>(static_cast<float>(20u * delay));
    return scaled >= other ? scaled : other;
}

} // namespace

void CaveParamsExt::UpdateFrameTimes(const MapLayer& play) {
    CaveSetData& set = *set_;
    const bool trace = set.params().GetGlobalFlag(GF_LogFrameTimes) != 0;
    const std::string_view name = engineName(caveScheduling);
    if (trace)
        set.Log("UpdatingFrameTimes." + std::string(CaveKeywords[29]) + "[" + std::string(name) + "]", true,
                false);

    // Example: ten boulders (1560) and one amoeba (260) give elements 1820 and the amoeba bit, so
    // withAnimation is (1820 + 2600) / 1000 = 4.42 and elementsOnly is 1.82.
    uint32_t elements = 0;
    uint8_t presence = 0;
    for (uint32_t y = 0; y < areaHeight(); ++y)
        for (uint32_t x = 0; x < areaWidth(); ++x) {
            const Cost& cost = kCosts[play[cellIndex(x, y)].element];
            elements += cost.units;
            presence |= cost.presence;
        }
    uint32_t animation = 0;
    for (uint8_t bit : {kAmoeba, kFirefly, kButterfly, kSlime})
        if (presence & bit)
            animation += 2600;
    const double withAnimation = static_cast<double>(elements + animation) / 1000.0;
    const double elementsOnly = static_cast<double>(elements) / 1000.0;

    std::string delays = "UpdatingFrameTimes." + std::string(CaveKeywords[25]) + "[";
    std::string times = "UpdatingFrameTimes." + std::string(CaveKeywords[31]) + "[";
    for (int level = 0; level < kLevels; ++level) {
        const uint32_t d = caveDelay[level];
        const double delay = static_cast<double>(d);
        double result = 0;
        bool computed = true;
        // Scheduling 0 and every value without a case leave frameTime[level] as it was; only the
        // values without a case log NotSupported, once per level.
        switch (caveScheduling) {
        case 0:
            computed = false;
            break;
        case 1:
            // Example: delay 10 outside an intermission with withAnimation 4.42 gives about 36.6 +
            // 88 + 4.42 = 129.02, stored as 129.
            result = delay * kBd1Factor + (intermission ? 60.0 : 88.0) + withAnimation;
            break;
        case 2:
            result = slowerOf20D(d, withAnimation + 60.0);
            break;
        case 3:
            result = slowerOf20D(d, elementsOnly + 65.0);
            break;
        case 5:
            result = intermission ? delay * kAtariIntermissionFactor + 65.0 + elementsOnly
                                  : delay * kAtariFactor + 74.0 + elementsOnly;
            break;
        case 6:
            result = slowerOf20D(d, elementsOnly + 40.0);
            break;
        default:
            computed = false;
            logFailedPrecondition("CaveParamsExt::UpdateFrameTimes",
                                  SPRTS("NotSupported[%s]", std::string(name).c_str()));
            break;
        }
        // Only computed results are stored, so unsupported schedulings keep whatever frame times
        // the cave already held.
        if (computed)
            frameTime[level] = static_cast<uint32_t>(truncateClamped<int64_t>(result));
        // Both lines are built for every level even when trace is off; the first value has no
        // leading blank, and each takes at least three columns.
        const char* separator = level ? " " : "";
        AppendFormattedText(delays, "%s%3d", separator, static_cast<int>(caveDelay[level]));
        AppendFormattedText(times, "%s%3d", separator, static_cast<int>(frameTime[level]));
    }
    if (trace) {
        set.Log(delays + "]", true, false);
        set.Log(times + "]", true, false);
        // animation is reported in the same thousandths as elements, e.g. 2600 prints as 2.60.
        set.Log(SPRTS("DelayElements[%.2f]. DelayAnimation[%.2f]", elementsOnly, animation / 1000.0), true,
                false);
    }
}

} // namespace gallmond
