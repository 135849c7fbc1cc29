// Exports of the family CP_: one cave's parameter block. A null handle is a bad
// argument and gets the neutral result.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_params.h"
#include "export_guard.h"
#include "export_handles.h"
#include "keywords.h"
#include "log.h"

using namespace gallmond;

namespace {

// The static_cast is valid only if the block really is a CaveParamsExt.
CaveParamsExt* ext(CaveParamsBlock* block) { return toParams(block); }

// `where` names the export that called, for the log line of a failure; a
// helper between the export and these passes its own caller on.
template <typename Result, typename Body>
Result withParams(CaveParamsBlock* block, Result neutral, Body&& body,
                  const char* where = __builtin_FUNCTION()) {
    // A null block gives the neutral result without calling the body or writing a log line. A
    // throwing body also gives neutral, but is logged under `where`. The default argument is
    // evaluated at the call site, so it names the calling function.
    return guarded<Result>(
        neutral, [&] { return block ? body(*ext(block)) : neutral; }, where);
}

// The void form does nothing for a null block.
template <typename Body>
void withParams(CaveParamsBlock* block, Body&& body, const char* where = __builtin_FUNCTION()) {
    guarded(
        [&] {
            if (block)
                body(*ext(block));
        },
        where);
}

// `where` is passed on explicitly. Otherwise withParams's own default would name setText, and the
// log would not show which CP_Set export failed.
void setText(CaveParamsBlock* block, uint8_t key, const char* text,
             const char* where = __builtin_FUNCTION()) {
    withParams(
        block, [&](CaveParamsExt& params) { params.SetText(key, text); }, where);
}

// Gives nullptr both for a null block and after a caught failure.
const char* getText(CaveParamsBlock* block, uint8_t key, const char* where = __builtin_FUNCTION()) {
    return withParams<const char*>(
        block, nullptr, [&](CaveParamsExt& params) { return params.GetText(key); }, where);
}

} // namespace

// Each setter differs only in its keyword, and its own name reaches the log through setText's
// default argument.
void CP_SetName(CaveParamsBlock* block, const char* text) { setText(block, CK_Name, text); }
void CP_SetDate(CaveParamsBlock* block, const char* text) { setText(block, CK_Date, text); }
void CP_SetAuthor(CaveParamsBlock* block, const char* text) { setText(block, CK_Author, text); }
void CP_SetWWW(CaveParamsBlock* block, const char* text) { setText(block, CK_WWW, text); }
void CP_SetDesc(CaveParamsBlock* block, const char* text) { setText(block, CK_Description, text); }
void CP_SetStory(CaveParamsBlock* block, const char* text) { setText(block, CK_Story, text); }
void CP_SetDifficulty(CaveParamsBlock* block, const char* text) { setText(block, CK_Difficulty, text); }

// The getters follow the same pattern with getText.
const char* CP_GetName(CaveParamsBlock* block) { return getText(block, CK_Name); }
const char* CP_GetDate(CaveParamsBlock* block) { return getText(block, CK_Date); }
const char* CP_GetAuthor(CaveParamsBlock* block) { return getText(block, CK_Author); }
const char* CP_GetWWW(CaveParamsBlock* block) { return getText(block, CK_WWW); }
const char* CP_GetDesc(CaveParamsBlock* block) { return getText(block, CK_Description); }
const char* CP_GetStory(CaveParamsBlock* block) { return getText(block, CK_Story); }
const char* CP_GetDifficulty(CaveParamsBlock* block) { return getText(block, CK_Difficulty); }

void CP_Reset(CaveParamsBlock* block, uint8_t scheduling) {
    // The byte is reinterpreted as signed, so 128..255 arrive as negative values, for example 255
    // as -1.
    withParams(block, [&](CaveParamsExt& params) { params.Reset(static_cast<int8_t>(scheduling)); });
}

uint8_t CP_IsImportDirty(CaveParamsBlock* block) {
    // Gives 0 for a null block or a failure.
    return withParams<uint8_t>(block, 0, [](CaveParamsExt& params) { return params.IsImportDirty(); });
}

uint32_t CP_GetRandomFillElements(CaveParamsBlock* block) {
    return withParams<uint32_t>(block, 0,
                                [](CaveParamsExt& params) { return params.GetRandomFillElements(); });
}

RandomFillEntry* CP_AtRandomFillElement(CaveParamsBlock* block, uint32_t index) {
    // The index is passed on unchecked; CaveParamsExt handles its range.
    return withParams<RandomFillEntry*>(
        block, nullptr, [&](CaveParamsExt& params) { return params.AtRandomFillElement(index); });
}

RandomFillEntry* CP_InsertRandomFillElement(CaveParamsBlock* block, uint32_t index) {
    return withParams<RandomFillEntry*>(
        block, nullptr, [&](CaveParamsExt& params) { return params.InsertRandomFillElement(index); });
}

void CP_RemoveRandomFillElement(CaveParamsBlock* block, uint32_t index) {
    withParams(block, [&](CaveParamsExt& params) { params.RemoveRandomFillElement(index); });
}

RandomFillEntry* CP_PushRandomFillElement(CaveParamsBlock* block) {
    return withParams<RandomFillEntry*>(block, nullptr,
                                        [](CaveParamsExt& params) { return params.PushRandomFillElement(); });
}

void CP_PopRandomFillElement(CaveParamsBlock* block) {
    withParams(block, [](CaveParamsExt& params) { params.PopRandomFillElement(); });
}

void CP_ClearRandomFillElements(CaveParamsBlock* block) {
    withParams(block, [](CaveParamsExt& params) { params.ClearRandomFillElements(); });
}

// `fast` is handed over as the raw byte.
uint8_t CP_AmoebaMoves(CaveParamsBlock* block, uint8_t fast) {
    return withParams<uint8_t>(block, 0, [&](CaveParamsExt& params) { return params.AmoebaMoves(fast); });
}

uint8_t CP_SlimeLetsThrough(CaveParamsBlock* block, int32_t level) {
    return withParams<uint8_t>(block, 0, [&](CaveParamsExt& params) {
        // A negative level wraps when converted, so -1 reaches SlimeLetsThrough as 4294967295.
        return params.SlimeLetsThrough(static_cast<uint32_t>(level));
    });
}

void CP_SetDemoData(CaveParamsBlock* block, const char* text) {
    withParams(block, [&](CaveParamsExt& params) { params.SetDemoData(text); });
}

// The transform runs in place on the block's own parameters.
void CP_TransformFromOldQX7K(CaveParamsBlock* block) {
    withParams(block, [](CaveParamsExt& params) { params.TransformFromOldQX7K(); });
}

void CP_ConvertObjectsToMap(CaveParamsBlock* block) {
    withParams(block, [](CaveParamsExt& params) {
        // A block without an owning cave converts nothing and reports no error.
        if (CaveData* cave = params.owner())
            cave->AtMapData().ConvertObjectsToMap();
    });
}

void CP_ConvertMapToObjects(CaveParamsBlock* block) {
    withParams(block, [](CaveParamsExt& params) {
        // Same as above, in the opposite direction.
        if (CaveData* cave = params.owner())
            cave->AtMapData().ConvertMapToObjects();
    });
}

uint32_t CP_GetRemarksCount(CaveParamsBlock* block, uint8_t kind) {
    return withParams<uint32_t>(block, 0, [&](CaveParamsExt& params) {
        // Without an owning cave the count is 0.
        return params.owner() ? params.owner()->GetRemarksCount(kind) : 0u;
    });
}

const char* CP_GetRemark(CaveParamsBlock* block, uint8_t kind, uint32_t index) {
    return withParams<const char*>(block, nullptr, [&](CaveParamsExt& params) {
        // Without an owning cave the answer is nullptr, the same as for a null block.
        return params.owner() ? params.owner()->GetRemark(kind, index) : nullptr;
    });
}
