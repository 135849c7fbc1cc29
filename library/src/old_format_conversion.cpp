// Converting a cave of the older own format into the current meaning: one-in-N
// values become probabilities, cave delays become frame times, and the
// random-fill array becomes a random-fill list.
#include "cave_data.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace gallmond {
namespace {

// Attribute names in log lines come from the keyword table.
consteval std::string_view keyName(std::string_view name) { return CaveKeywords[caveKey(name)]; }
// Each name is looked up in the keyword table at compile time, so log lines use the table's
// spelling of the attribute.
constexpr std::string_view kAmoebaGrowthProb = keyName("AmoebaGrowthProb");
constexpr std::string_view kSlimePermeability = keyName("SlimePermeability");
constexpr std::string_view kCaveScheduling = keyName("CaveScheduling");
constexpr std::string_view kPALTiming = keyName("PALTiming");
constexpr std::string_view kCaveDelay = keyName("CaveDelay");
constexpr std::string_view kFrameTime = keyName("FrameTime");
constexpr std::string_view kRandomFill = keyName("RandomFill");
constexpr std::string_view kInitialFill = keyName("InitialFill");
constexpr std::string_view kExtendedQX7K = keyName("ExtendedQX7K");

// The older format's milliseconds per game tick, as the single-precision value it was.
constexpr double kTickMilliseconds = static_cast<double>(16.666666f);

// One-in-N to a probability: 0 and 1 (and anything that truncates to them) grow every time.
float probabilityOf(float oneIn) {
    // Only the special case uses the truncated value, and the division uses the value as given:
    // 1.5 gives 1.0, 4.0 gives 0.25 and 2.5 gives 0.4.
    const float whole = std::trunc(oneIn);
    return whole == 0.0f || whole == 1.0f ? 1.0f : 1.0f / oneIn;
}

// Ids at or past kElementCount print as "NONE" rather than reading past the table.
std::string_view nameOf(CEID id) { return id < kElementCount ? CaveElementTable[id].name : "NONE"; }

} // namespace

// Counts are scaled with a single-precision scale but multiplied in double, as
// extended-precision arithmetic does: 25 x float(256/50) gives 127, not 128.
void CaveParamsExt::ConvertOldRandomFill() {
    // Without an old array the current random-fill list is left untouched.
    if (!oldRandomFill_)
        return;
    // Unknown codes are not counted but still add to length, which lowers every scaled
    // probability.
    std::array<uint32_t, kElementCount> counts{};
    for (uint8_t id : *oldRandomFill_)
        if (id < kElementCount)
            ++counts[id];
    const std::size_t length = oldRandomFill_->size();
    ClearRandomFillElements();

    std::vector<CEID> order;
    for (CEID id = 0; id < kElementCount; ++id)
        if (counts[id] > 0)
            order.push_back(id);
    // Ascending by count; ties keep ascending id order, so among equally common elements the
    // highest id ends last and becomes the initial fill.
    std::stable_sort(order.begin(), order.end(),
                     [&](CEID lhs, CEID rhs) { return counts[lhs] < counts[rhs]; });
    // An array with no known element leaves the list empty and initialFill as it was, but the map
    // is still refreshed.
    if (order.empty()) {
        UpdateRandomFillElementsMap();
        return;
    }
    // Worked: length 10 gives scale float(25.6), so a count of 3 gives 76.8000011, truncated to
    // 76.
    const float scale = static_cast<float>(256.0 / static_cast<double>(length));
    // The most common element fills the cave and gets no entry of its own.
    initialFill = order.back();
    order.pop_back();
    for (CEID id : order) {
        // Each entry is inserted at the front and adds the probability of the entry that was
        // first, so values are cumulative. With counts 1 and 3 in length 10, the rarer gets 25,
        // then the other goes in front with 76 + 25 = 101.
        const int32_t below = GetRandomFillElements() > 0 ? AtRandomFillElement(0)->probability : 0;
        RandomFillEntry* entry = InsertRandomFillElement(0);
        entry->element = id;
        entry->probability = static_cast<int32_t>(static_cast<double>(counts[id]) * scale) + below;
    }
    UpdateRandomFillElementsMap();
}

void CaveParamsExt::TransformFromOldQX7K() {
    CaveSetData& set = *set_;
    const bool trace = set.params().GetGlobalFlag(GF_LogOldFormatConversion) != 0;
    auto log = [&](const std::string& text) {
        if (trace)
            set.Log(text, true, false);
    };
    log(SPRTS("TransformFromOldQX7K.Cave[%d]", owner_ ? owner_->index() : -1));
    // Caves not in the old format are left as they are; since oldFormat is cleared at the end, a
    // second call does nothing.
    if (oldFormat == 0) {
        log("CaveIsNotOldQX7K.Skipping...");
        return;
    }

    // The old values are kept only for the log line.
    const float oldSlow = amoebaGrowthSlow, oldFast = amoebaGrowthFast;
    amoebaGrowthSlow = probabilityOf(oldSlow);
    amoebaGrowthFast = probabilityOf(oldFast);
    log(std::string(kAmoebaGrowthProb) + SPRTS(".Old[%.3f][%.3f]", oldSlow, oldFast) +
        SPRTS(".New[%.3f][%.3f]", amoebaGrowthSlow, amoebaGrowthFast));
    std::string slime(kSlimePermeability);
    for (int i = 0; i < kLevels; ++i) {
        const float old = slimePermeability[i];
        slimePermeability[i] = probabilityOf(old);
        AppendFormattedText(slime, ".[%d][%.3f->", i, old);
        AppendFormattedText(slime, "%.3f]", slimePermeability[i]);
    }
    log(slime);

    // A converted cave runs with scheduling 0 and without PAL timing.
    caveScheduling = 0;
    palTiming = 0;
    log(std::string(kCaveScheduling) + SPRTS("[%s].", engineName(0).data()) + std::string(kPALTiming) +
        SPRTS("[%s]", "false"));

    // Delays beyond the 32-bit range of milliseconds keep their low 32 bits.
    std::string frames = std::string(kCaveDelay) + "->" + std::string(kFrameTime);
    for (int i = 0; i < kLevels; ++i) {
        // Worked: delay 12 times float(16.666666), about 16.66666603, is 199.9999924, truncated to
        // 199 ms.
        const auto milliseconds = static_cast<int64_t>(static_cast<double>(caveDelay[i]) * kTickMilliseconds);
        frameTime[i] = static_cast<uint32_t>(milliseconds);
        AppendFormattedText(frames, ".[%d][%d->", i, static_cast<int>(caveDelay[i]));
        AppendFormattedText(frames, "%d]", static_cast<int>(frameTime[i]));
    }
    log(frames);

    if (oldRandomFill_) {
        log(std::string(kRandomFill));
        // The list is rebuilt from the stored array, so the logged list is exactly what that array
        // converts to.
        ConvertOldRandomFill();
        std::string in = "In[";
        for (uint8_t id : *oldRandomFill_)
            AppendFormattedText(in, "%c", id < kElementCount ? CaveElementTable[id].oldCode : '?');
        log(in + "]");
        std::string out = SPRTS("Out[%d].RandomFillElements", static_cast<int>(GetRandomFillElements()));
        for (uint32_t i = 0; i < GetRandomFillElements(); ++i) {
            const RandomFillEntry& entry = *AtRandomFillElement(i);
            AppendFormattedText(out, ".%s[%d]", nameOf(entry.element).data(), entry.probability);
        }
        out += "." + std::string(kInitialFill) + "[" + std::string(nameOf(initialFill)) + "]";
        // More than four entries mark the cave as extended.
        if (GetRandomFillElements() > 4) {
            extendedQX7K = 1;
            out += "." + std::string(kExtendedQX7K) + "[" + "true" + "]";
        }
        log(out);
    } else {
        log(SPRTS("No%s", std::string(kRandomFill).c_str()));
    }

    // Cleared last, so the cave counts as converted only after every step above.
    oldFormat = 0;
}

} // namespace gallmond
