// Reading the attribute lines of a [cave] section into the cave's parameters.
#include "arithmetic.h"
#include "cave_data.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "text_scan.h"

#include <cmath>
#include <string>
#include <vector>

namespace gallmond {
namespace {

// Read and dropped: the game has no use for them.
bool isIgnoredKey(uint8_t key) {
    // Returning true makes read() accept these keys without touching the parameters or the echo.
    // The line therefore raises no "Unrecognized" remark, and it is never traced, because the echo
    // stays as long as the key.
    switch (key) {
    case caveKey("ActiveGuyIsFirst"):
    case caveKey("MagicWallProperties.sound"):
    case caveKey("BorderProperties.lineshift"):
    case caveKey("BorderProperties.objectwraparound"):
    case caveKey("BorderProperties.scan"):
    case caveKey("Selectable"):
    case caveKey("AcidProperties"):
    case caveKey("Effect"):
    case caveKey("BonusTime"):
    case caveKey("ShortExplosions"):
        return true;
    default:
        return false;
    }
}

// One scanned form of a value list.
template <typename T> Scan scanValue(std::string_view token, T& value) {
    // The form is chosen at compile time: any T other than uint32_t or int32_t, such as the float
    // ratios of AmoebaThreshold, is scanned as a floating-point number.
    if constexpr (std::is_same_v<T, uint32_t>)
        return scanUnsigned(token, value);
    else if constexpr (std::is_same_v<T, int32_t>)
        return scanSigned(token, value);
    else
        return scanFloat(token, value);
}

// The echo shows each stored value in brackets, e.g. "[12]" or "[0.250000]"; a float is passed as
// double to match "%f".
template <typename T> void appendValue(std::string& echo, T value) {
    if constexpr (std::is_same_v<T, uint32_t>)
        AppendFormattedText(echo, "[%u]", value);
    else if constexpr (std::is_same_v<T, int32_t>)
        AppendFormattedText(echo, "[%d]", value);
    else
        AppendFormattedText(echo, "[%f]", static_cast<double>(value));
}

// The state of reading one attribute line.
struct LineReader {
    // The block being imported; every reader writes into it directly, so a value is stored even
    // when the line later draws a remark.
    CaveParamsExt& params;
    // Keyword number of the line's key; it selects the reader and is looked up for keyword
    // tracing.
    uint8_t key;
    std::string_view name;
    std::string_view value;
    // Starts as the key's name; readers append what they stored, and it is logged only if it grew.
    std::string echo;
    // Set by any scan that overflowed; the line still stores its (clamped) values, then gets one
    // OutOfRange remark.
    bool overflow = false;

    // Remarks are dropped when the parameters have no owning cave.
    void remark(const std::string& text) {
        if (CaveData* cave = params.owner())
            cave->AddRemark(text, RK_Import, true);
    }

    // Per-level values: position i takes value i, or with fill the value
    // before it, or keeps its own. Returns the number of values in the text.
    template <typename T> uint32_t readLevelValues(T* destination, uint32_t count, bool fill) {
        // Every token is scanned, including those beyond count; an overflow in an extra token
        // still sets overflow although its value is never stored.
        const std::vector<std::string_view> tokens = SplitText(value, ' ');
        std::vector<T> values(tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (scanValue(tokens[i], values[i]) == Scan::Overflow)
                overflow = true;
        // Example with count 3, fill true and text "5 7": the destination becomes 5, 7, 7 and the
        // echo gains ".OK[5].OK[7].UsingPrev[7]". Without fill, position 2 keeps its old value and
        // gets ".Leaving". Position 0 is never filled from a neighbour.
        for (uint32_t i = 0; i < count; ++i) {
            if (i < values.size()) {
                destination[i] = values[i];
                echo += ".OK";
            } else if (fill && i > 0) {
                destination[i] = destination[i - 1];
                echo += ".UsingPrev";
            } else {
                echo += ".Leaving";
            }
            appendValue(echo, destination[i]);
        }
        // Counts tokens, not positions written, so text longer than count returns more than count.
        return static_cast<uint32_t>(values.size());
    }

    // readLevelValues with the remark for a count that is neither 1 nor complete.
    template <typename T> uint32_t importLevelValues(T* destination, uint32_t count, bool fill) {
        const uint32_t n = readLevelValues(destination, count, fill);
        // One value is accepted as a shorthand (with fill it covers every level), and so is a
        // complete or longer list. Example: count 5 with three tokens raises "MissingData.<key>".
        if (n != 1 && n < count)
            remark(SPRTS("MissingData.%s", std::string(name).c_str()));
        return n;
    }

    // A list of separate fields read like per-level values.
    template <typename T, std::size_t N> void importFields(const std::array<T*, N>& fields, bool fill) {
        // Fields are copied in first so that positions without a token keep their current contents
        // when written back.
        T values[N];
        for (std::size_t i = 0; i < N; ++i)
            values[i] = *fields[i];
        importLevelValues(values, N, fill);
        for (std::size_t i = 0; i < N; ++i)
            *fields[i] = values[i];
    }

    void readFlag(uint8_t& flag) {
        // The echo gains a value only when ReadboolFromText reports success.
        if (ReadboolFromText(value, flag))
            echo += flag ? "[true]" : "[false]";
    }

    CaveColor readColor(std::string_view token) {
        CaveColor color = makeCaveColor();
        const std::string text(token);
        // A predefined color name is tried first; only when it is not one (GALLMOND_CCID_MAX) is
        // the token read as a hex string in the context of the cave set.
        const CCID id = GetCCIDByName(text.c_str());
        if (id != GALLMOND_CCID_MAX)
            SetupCaveColorFromID(color, id);
        else
            SetupCaveColorFromHexString(color, text.c_str(), params.caveSet());
        return color;
    }

    void readColors() {
        const std::vector<std::string_view> tokens = SplitText(value, ' ');
        // Every slot is reset first, so earlier colors never survive a Colors line, even one with
        // a bad count.
        for (CaveColor& slot : params.colors)
            slot = kPredefinedCaveColors[0];
        const std::size_t n = tokens.size();
        // With 3 tokens, slots 2 to 4 are filled; with 5, slots 0 to 4; with 7, slots 0 to 6.
        // Example for 3: slots 0 and 1 stay at the first predefined color, slot 5 copies 4 and
        // slot 6 copies 2.
        if (n == 3 || n == 5 || n == 7) {
            const unsigned first = n == 3 ? 2 : 0;
            for (std::size_t i = 0; i < n; ++i)
                params.colors[first + i] = readColor(tokens[i]);
            if (n != 7) {
                params.colors[5] = params.colors[4];
                params.colors[6] = params.colors[2];
            }
            params.setColorCount(static_cast<uint32_t>(n));
        } else {
            params.setColorCount(0);
            // Fewer than 3 tokens versus 4, 6 or more than 7. The problem goes to the cave set's
            // log rather than to a cave remark.
            const char* problem = n < 3 ? "NotEnoughColorsGiven" : "NonStandardColorsCount";
            params.caveSet().Log(MakeLogPrefix("CaveParamsExt::ImportAttrColors") +
                                     SPRTS("%s.Data[%s]", problem, std::string(value).c_str()),
                                 true, true);
        }
        // Slots 7 to 9 are derived on every path, which overwrites anything a ColorsQX7K line set
        // earlier; that line takes effect only when it comes after Colors.
        params.colors[7] = params.colors[4];
        params.colors[8] = params.colors[3];
        params.colors[9] = params.colors[3];
    }

    void readExtraColors() {
        const std::vector<std::string_view> tokens = SplitText(value, ' ');
        // At most three tokens land in slots 7 to 9; fewer leave the remaining slots as they are.
        for (std::size_t i = 0; i < tokens.size() && i < 3; ++i)
            params.colors[7 + i] = readColor(tokens[i]);
    }

    void readInitialFill() {
        const CEID id = GetCEIDByName(value);
        // An unknown name gives an id of kElementCount or more, and the previous fill element is
        // kept and named in the remark.
        if (id < kElementCount) {
            params.initialFill = id;
            echo += ".OK";
        } else {
            echo += ".Default";
            remark(SPRTS("Missing.%s.UsingDefault[%s]", std::string(name).c_str(),
                         elementName(params.initialFill).data()));
        }
        AppendFormattedText(echo, "[%s]", elementName(params.initialFill).data());
        // The cave's map data is cleared on both paths, so the map is rebuilt from the fill that
        // is now set.
        if (CaveData* cave = params.owner())
            cave->AtMapData().Clear();
    }

    void readSize() {
        // Without fill, "40 22" sets only width and height; the four visible coordinates keep
        // their current values.
        importFields(std::array{&params.width, &params.height, &params.visibleX1, &params.visibleY1,
                                &params.visibleX2, &params.visibleY2},
                     false);
        // Clamping happens before the visible-area default below, so that default uses the clamped
        // size.
        for (uint32_t* size : {&params.width, &params.height})
            if (*size > kMapSize) {
                remark(SPRTS("Size.OutOfRange.%s[%u].Clamped[%u]", size == &params.width ? "SizeX" : "SizeY",
                             *size, static_cast<unsigned>(kMapSize)));
                *size = static_cast<uint32_t>(kMapSize);
            }
        // All four coordinates at zero, whether given or left so, mean the whole map: "40 22"
        // gives a visible area of 0,0 to 39,21.
        if (!params.visibleX1 && !params.visibleY1 && !params.visibleX2 && !params.visibleY2) {
            params.visibleX2 = params.width - 1;
            params.visibleY2 = params.height - 1;
        }
        params.setSizeGiven(1);
    }

    // Ratios of the cave area become cell counts. The small upward tolerance
    // makes every count that the writer turned into six decimals read back whole.
    void readAmoebaThreshold() {
        float ratios[kLevels] = {};
        // The array starts at zero and fill is on, so a single ratio such as "0.1" applies to
        // every level.
        importLevelValues(ratios, kLevels, true);
        const double area = static_cast<double>(params.width * params.height);
        for (int level = 0; level < kLevels; ++level) {
            const double ratio = ratios[level];
            // The negated test also sends NaN, zero and negative ratios to a threshold of 0.
            if (!(ratio > 0)) {
                params.amoebaThreshold[level] = 0;
                continue;
            }
            // Example: a 40x22 cave (area 880) with 100 cells is written as 0.113636. 880 ×
            // 0.113636 = 99.99968, which would truncate to 99; adding 880 × 6e-7 = 0.000528 gives
            // 100.000208, which reads back as 100.
            const double cells = area * ratio + area * 6e-7;
            // A count past the uint32_t range is flagged, and truncateClamped stores 4294967295.
            if (cells >= 4294967296.0)
                overflow = true;
            params.amoebaThreshold[level] = truncateClamped<uint32_t>(cells);
        }
    }

    void readScheduling() {
        // The value stays kEngineUnknown unless the text equals one of the engine tags exactly,
        // and the echo then shows "Invalid".
        params.caveScheduling = static_cast<int8_t>(kEngineUnknown);
        for (uint8_t i = 0; i < kEngineUnknown; ++i)
            if (EngineTags[i] == value) {
                params.caveScheduling = static_cast<int8_t>(i);
                break;
            }
        AppendFormattedText(
            echo, "[%s]",
            params.caveScheduling == kEngineUnknown ? "Invalid" : engineName(params.caveScheduling).data());
    }

    void readDummyFlag(uint8_t& flag, uint8_t remarked, const char* text) {
        readFlag(flag);
        // The check reads the flag after readFlag, whatever value it was left holding.
        if (flag == remarked)
            remark(text);
    }

    void readRandomFill() {
        // RandomFill replaces the list, while RandomFillQX7K appends to it. Both are traced by
        // RandomFill's keyword trace setting.
        if (key == caveKey("RandomFill"))
            params.ClearRandomFillElements();
        const std::vector<std::string_view> tokens = SplitText(value, ' ');
        const bool traced = params.caveSet().params().GetKeywordTrace(caveKey("RandomFill")) != 0;
        // Tokens are taken as element/probability pairs; an odd trailing token is ignored.
        for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
            // The index is taken before the push, so it is the new entry's position and removes
            // exactly that entry when the pair is rejected.
            const uint32_t index = params.GetRandomFillElements();
            RandomFillEntry* entry = params.PushRandomFillElement();
            std::string pairEcho = SPRTS("RandomFill[%d].", static_cast<int>(index));
            const std::string token(tokens[i]);
            const CEID element = GetCEIDByName(token);
            int32_t probability;
            if (scanSigned(tokens[i + 1], probability) == Scan::Overflow)
                overflow = true;
            if (element >= kElementCount) {
                remark(SPRTS("RandomFill.NotRecognized.Element[%s].Skipping...", token.c_str()));
                AppendFormattedText(pairEcho, "Element[%s].Probability[%d].ElementNotRecognized.Skipping...",
                                    token.c_str(), probability);
                params.RemoveRandomFillElement(index);
            } else if (probability < 1) {
                AppendFormattedText(pairEcho, "Element[%s].Probability[%d].InvalidProbability.Skipping...",
                                    elementName(element).data(), probability);
                params.RemoveRandomFillElement(index);
            } else {
                entry->element = element;
                entry->probability = probability;
                AppendFormattedText(pairEcho, "Element[%s].Probability[%d]", elementName(element).data(),
                                    probability);
            }
            if (traced)
                params.caveSet().Log(pairEcho, true, false);
        }
        // The lookup map is rebuilt once, after all pairs have been added or removed.
        params.UpdateRandomFillElementsMap();
    }

    // Reads the value by the key's reader; false for a key that is not accepted.
    bool read();
    // Each false for a key not of its group.
    bool readFlagKey();
    bool readValuesKey();
    bool readOwnFormKey();
};

// Yes/no keys: a 0 or 1 into a byte of the block.
bool LineReader::readFlagKey() {
    CaveParamsExt& p = params;
    switch (key) {
    case caveKey("Intermission"):
        readFlag(p.intermission);
        // A true Intermission forces a 20x12 size, so a Size line before it is overwritten and a
        // Size line after it wins.
        if (p.intermission) {
            p.width = 20;
            p.height = 12;
            AppendFormattedText(echo, ".ForceMapSize[%d][%d]", 20, 12);
        }
        return true;
    case caveKey("IntermissionProperties.instantlife"):
        readFlag(p.intermissionInstantLife);
        return true;
    case caveKey("IntermissionProperties.rewardlife"):
        readFlag(p.intermissionRewardLife);
        return true;
    case caveKey("ExtendedQX7K"):
        readFlag(p.extendedQX7K);
        return true;
    case caveKey("PALTiming"):
        readFlag(p.palTiming);
        return true;
    case caveKey("AmoebaProperties.immediately"):
        readFlag(p.amoebaImmediately);
        return true;
    case caveKey("AmoebaProperties.waitforhatching"):
        readFlag(p.amoebaWaitsForHatching);
        return true;
    case caveKey("MagicWallProperties.convertamoeba"):
        readFlag(p.magicWallConvertsAmoeba);
        return true;
    case caveKey("MagicWallProperties.waitforhatching"):
        readFlag(p.magicWallWaitsForHatching);
        return true;
    case caveKey("RandomElementsOnBorder"):
        readFlag(p.randomElementsOnBorder);
        return true;
    // Each Dummy line raises its remark when the flag ends at the noted value; for destructable,
    // that value is false.
    case caveKey("DummyProperties.diamondcollector"):
        readDummyFlag(p.dummyCollectsDiamonds, 1, "Voodoo.bCollectsDiamonds==true");
        return true;
    case caveKey("DummyProperties.penalty"):
        readDummyFlag(p.dummyPenalty, 1, "Voodoo.bDiesByStone==true");
        return true;
    case caveKey("DummyProperties.destructable"):
        readDummyFlag(p.dummyDestructable, 0, "Voodoo.bDisappearInExplosion==false");
        return true;
    case caveKey("DummyProperties.alwayskillsplayer"):
        readDummyFlag(p.dummyAlwaysKillsPlayer, 1, "Voodoo.bAnyHurtKillsPlayer==true");
        return true;
    default:
        return false;
    }
}

// Per-level values, and lists of separate fields read like them.
bool LineReader::readValuesKey() {
    CaveParamsExt& p = params;
    switch (key) {
    case caveKey("DiamondValue"):
        // Read with fill, so "10" sets both the diamond value and the extra diamond value to 10.
        importFields(std::array{&p.diamondValue, &p.extraDiamondValue}, true);
        return true;
    case caveKey("DiamondsRequired"):
        importLevelValues(p.diamondsRequired, kLevels, true);
        return true;
    case caveKey("CaveTime"):
        importLevelValues(p.caveTime, kLevels, true);
        return true;
    case caveKey("RandSeed"):
        // Without fill, levels that the text does not name keep their current seeds.
        importLevelValues(p.randSeed, kLevels, false);
        return true;
    case caveKey("MagicWallTime"):
        importLevelValues(p.magicWallTime, kLevels, true);
        return true;
    case caveKey("AmoebaTime"):
        importLevelValues(p.amoebaTime, kLevels, true);
        return true;
    case caveKey("AmoebaGrowthProb"):
        // Without fill, a single value sets only the slow probability, and no remark is raised
        // because one value counts as accepted.
        importFields(std::array{&p.amoebaGrowthSlow, &p.amoebaGrowthFast}, false);
        return true;
    case caveKey("SlimePermeability"):
        importLevelValues(p.slimePermeability, kLevels, true);
        // slimeMode records which of the two permeability lines came last.
        p.slimeMode = 0;
        return true;
    case caveKey("SlimePermeabilityC64"):
        importLevelValues(p.slimePermeabilityC64, kLevels, true);
        p.slimeMode = 1;
        return true;
    case caveKey("CaveDelay"):
        importLevelValues(p.caveDelay, kLevels, true);
        return true;
    case caveKey("FrameTime"):
        importLevelValues(p.frameTime, kLevels, true);
        return true;
    case caveKey("PenaltyTime"):
        importLevelValues(p.penaltyTime, kLevels, true);
        return true;
    case caveKey("BonusLife"):
        // With a count of 1, importLevelValues can remark only when there are no tokens.
        importLevelValues(&p.bonusLife, 1, false);
        return true;
    case caveKey("ColorsQX7KRand"):
        importFields(std::array{&p.sizeVariationDirt, &p.sizeVariationBoulder, &p.sizeVariationDiamond},
                     false);
        return true;
    case caveKey("HatchingDelay"):
        importLevelValues(p.hatchingDelay, kLevels, true);
        return true;
    case caveKey("HatchingTime"):
        importLevelValues(p.hatchingTime, kLevels, true);
        return true;
    case caveKey("PushingBoulderProb"):
        importFields(std::array{&p.pushingBoulderProb1, &p.pushingBoulderProb2}, false);
        return true;
    case caveKey("TimeValue"):
        importLevelValues(p.timeValue, kLevels, true);
        return true;
    default:
        return false;
    }
}

// Keys with a reader of their own.
bool LineReader::readOwnFormKey() {
    switch (key) {
    case caveKey("Size"):
        readSize();
        return true;
    case caveKey("InitialFill"):
        readInitialFill();
        return true;
    case caveKey("AmoebaThreshold"):
        readAmoebaThreshold();
        return true;
    case caveKey("Colors"):
        readColors();
        return true;
    case caveKey("ColorsQX7K"):
        readExtraColors();
        return true;
    case caveKey("Remark"): {
        // A file does not carry a remark's kind: every "Remark=" line is the
        // cave's own ("original") remark, also one that an earlier import or
        // drawing raised. Reading the file raises those again in their own
        // kind; the writer puts each text out once, so neither grows.
        if (CaveData* cave = params.owner())
            cave->AddRemark(value, RK_Original, false);
        // The echo shows the remark text in brackets.
        echo += "[" + std::string(value) + "]";
        return true;
    }
    case caveKey("RandomFill"):
    case caveKey("RandomFillQX7K"):
        readRandomFill();
        return true;
    case caveKey("CaveScheduling"):
        readScheduling();
        return true;
    default:
        return false;
    }
}

bool LineReader::read() {
    // Text keys are checked first, then ignored keys, then the three groups in turn; the || chain
    // stops at the first group that accepts the key.
    if (isCaveTextKey(key)) {
        const std::string text(value);
        params.SetText(key, text.c_str());
        echo += "[" + text + "]";
        return true;
    }
    if (isIgnoredKey(key))
        return true;
    // Not in the table, or RandomFillArrayQX7K and SlimePredictable: not accepted.
    return readFlagKey() || readValuesKey() || readOwnFormKey();
}

} // namespace

void CaveParamsExt::ImportAttribute(std::string_view line, uint8_t tag) {
    // Comment lines are skipped before any parsing.
    if (line.empty() || line[0] == kTagComment)
        return;
    std::string_view key, value;
    SplitAttribute(line, key, value);
    // A missing key or value, or a tag other than 1, drops the line without a remark.
    if (key.empty() || value.empty() || tag != 1)
        return;
    // Aggregate initialisation: the echo starts as the key's text and overflow starts as false.
    LineReader reader{*this, caveKeywordNumber(key), key, value, std::string(key)};
    if (!reader.read()) {
        // Only the first 64 characters of the value are quoted in the remark.
        const std::string data(value.substr(0, 64));
        reader.remark(SPRTS("CaveAttribute.Unrecognized.Attribute[%s].Data[%s]", std::string(key).c_str(),
                            data.c_str()));
        return;
    }
    if (reader.overflow)
        reader.remark(SPRTS("CaveAttribute.OutOfRange.Attribute[%s].Data[%s]", std::string(key).c_str(),
                            std::string(value.substr(0, 64)).c_str()));
    CaveSetData& set = caveSet();
    // Logged only when some reader appended to the echo and tracing is on for this keyword, so
    // ignored keys never appear in the log.
    if (reader.echo.size() > key.size() && set.params().GetKeywordTrace(reader.key))
        set.Log(reader.echo, true, false);
}

} // namespace gallmond
