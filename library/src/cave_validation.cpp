// Checking a cave for problems.
#include "bdcff_text.h"
#include "cave_data.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"

namespace gallmond {
namespace {

// Pairs a cave text keyword with the remark added when that text is absent.
struct OptionalText {
    uint8_t key;
    const char* remark;
};

constexpr OptionalText kOptionalTexts[] = {
    {CK_Name, "missing cave name [optional]"},
    {CK_Date, "missing original date of creation [optional]"},
    {CK_Author, "missing author name [optional]"},
    {CK_WWW, "missing author WWW address [optional]"},
    {CK_Description, "missing cave description [optional]"},
    {CK_Story, "missing cave story [optional]"},
    {CK_Difficulty, "missing cave difficulty [optional]"},
};

// The element is used directly as an index into CaveElementTable, so it must be a valid element
// id.
const char* nameOf(CEID element) { return CaveElementTable[element].name; }

} // namespace

void CaveData::ValidateInternalData() {
    // Earlier validation remarks are dropped first, so repeated runs do not pile up duplicates.
    ClearRemarks(RK_Validate);
    _params.caveDirty = 0;
    map_.Init(-1, MM_Play);

    // Runs only when global flag 1 is set; the CaveSetParams constructor switches on flags 0, 10
    // and 200, so this check is off by default.
    if (caveSet().params().GetGlobalFlag(GF_ValidateOptionalTexts))
        for (const OptionalText& text : kOptionalTexts)
            if (!_params.GetText(text.key))
                AddRemark(text.remark, RK_Validate, false);

    // Must run before usedElements is read, or the checks below would see a stale set of elements.
    _params.MarkUsedElements();
    const auto& used = _params.usedElements();
    if (!used[E_INBOX])
        AddRemark(SPRTS("Missing.%s", nameOf(E_INBOX)), RK_Validate, true);
    // Either kind of exit box is enough; the remark appears only when both are absent.
    if (!used[E_OUTBOX] && !used[E_HIDDENOUTBOX])
        AddRemark(SPRTS("Missing.%s.or.%s", nameOf(E_OUTBOX), nameOf(E_HIDDENOUTBOX)), RK_Validate, true);
    // The map holds 200 x 200 cells: a larger cave cannot be built as stored.
    if (_params.width > kMapSize || _params.height > kMapSize)
        AddRemark(SPRTS("Invalid.Size[%u][%u].MapMaxSize[%u]", _params.width, _params.height,
                        static_cast<unsigned>(kMapSize)),
                  RK_Validate, true);

    if (used[E_AMOEBA]) {
        // NaN compares false and gives no remark.
        for (float growth : {_params.amoebaGrowthSlow, _params.amoebaGrowthFast})
            if (growth < 0)
                AddRemark("Invalid.AmoebaGrowthProb[" + fixedText(growth, 6) + "]", RK_Validate, true);
        // Example: a 40 by 22 cave has area 880, so a threshold of 900 gives a ratio above 1 and a
        // remark for that level.
        const uint32_t area = _params.width * _params.height;
        for (int level = 0; level < kLevels; ++level) {
            const uint32_t threshold = _params.amoebaThreshold[level];
            // In single precision, as the game compares: an empty cave gives
            // infinity for any threshold above 0.
            if (static_cast<float>(threshold) / static_cast<float>(area) > 1.0f)
                AddRemark(
                    SPRTS("Level[%d].%s[%u].TotalCaveArea[%u]", level, "AmoebaThreshold", threshold, area),
                    RK_Validate, false);
        }
    }

    _params.UpdateColors();
    if (_params.IsImportDirty())
        AddRemark("Import.Dirty!", RK_Validate, false);
    _params.CheckLevelsIdentical();
    // Border random fill forces the extended flag on, and it still produces its own remark below.
    if (_params.randomElementsOnBorder && !_params.extendedQX7K)
        _params.extendedQX7K = 1;
    const uint32_t entries = _params.GetRandomFillElements();
    // More than four random fill entries are reported, as a remark only.
    if (entries > 4)
        AddRemark(SPRTS("%s[%s==%d]", "IsExtendedQX7K", "RandomFillElements", static_cast<int>(entries)),
                  RK_Validate, false);
    if (_params.randomElementsOnBorder)
        AddRemark(SPRTS("%s[%s==true]", "IsExtendedQX7K", "RandomElementsOnBorder"), RK_Validate, false);
}

} // namespace gallmond
