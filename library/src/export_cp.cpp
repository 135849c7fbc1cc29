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

CaveParamsExt* ext(CaveParamsBlock* p) { return toParams(p); }

template <typename Result, typename Body> Result withParams(CaveParamsBlock* p, Result neutral, Body&& body) {
    return guarded<Result>(neutral, [&] { return p ? body(*ext(p)) : neutral; });
}

template <typename Body> void withParams(CaveParamsBlock* p, Body&& body) {
    guarded([&] {
        if (p)
            body(*ext(p));
    });
}

void setText(CaveParamsBlock* p, uint8_t key, const char* text) {
    withParams(p, [&](CaveParamsExt& c) { c.SetText(key, text); });
}

const char* getText(CaveParamsBlock* p, uint8_t key) {
    return withParams<const char*>(p, nullptr, [&](CaveParamsExt& c) { return c.GetText(key); });
}

} // namespace

void CP_SetName(CaveParamsBlock* p, const char* text) { setText(p, CK_Name, text); }
void CP_SetDate(CaveParamsBlock* p, const char* text) { setText(p, CK_Date, text); }
void CP_SetAuthor(CaveParamsBlock* p, const char* text) { setText(p, CK_Author, text); }
void CP_SetWWW(CaveParamsBlock* p, const char* text) { setText(p, CK_WWW, text); }
void CP_SetDesc(CaveParamsBlock* p, const char* text) { setText(p, CK_Description, text); }
void CP_SetStory(CaveParamsBlock* p, const char* text) { setText(p, CK_Story, text); }
void CP_SetDifficulty(CaveParamsBlock* p, const char* text) { setText(p, CK_Difficulty, text); }

const char* CP_GetName(CaveParamsBlock* p) { return getText(p, CK_Name); }
const char* CP_GetDate(CaveParamsBlock* p) { return getText(p, CK_Date); }
const char* CP_GetAuthor(CaveParamsBlock* p) { return getText(p, CK_Author); }
const char* CP_GetWWW(CaveParamsBlock* p) { return getText(p, CK_WWW); }
const char* CP_GetDesc(CaveParamsBlock* p) { return getText(p, CK_Description); }
const char* CP_GetStory(CaveParamsBlock* p) { return getText(p, CK_Story); }
const char* CP_GetDifficulty(CaveParamsBlock* p) { return getText(p, CK_Difficulty); }

void CP_Reset(CaveParamsBlock* p, uint8_t scheduling) {
    withParams(p, [&](CaveParamsExt& c) { c.Reset(static_cast<int8_t>(scheduling)); });
}

uint8_t CP_IsImportDirty(CaveParamsBlock* p) {
    return withParams<uint8_t>(p, 0, [](CaveParamsExt& c) { return c.IsImportDirty(); });
}

uint32_t CP_GetRandomFillElements(CaveParamsBlock* p) {
    return withParams<uint32_t>(p, 0, [](CaveParamsExt& c) { return c.GetRandomFillElements(); });
}

RandomFillEntry* CP_AtRandomFillElement(CaveParamsBlock* p, uint32_t index) {
    return withParams<RandomFillEntry*>(p, nullptr,
                                        [&](CaveParamsExt& c) { return c.AtRandomFillElement(index); });
}

RandomFillEntry* CP_InsertRandomFillElement(CaveParamsBlock* p, uint32_t index) {
    return withParams<RandomFillEntry*>(p, nullptr,
                                        [&](CaveParamsExt& c) { return c.InsertRandomFillElement(index); });
}

void CP_RemoveRandomFillElement(CaveParamsBlock* p, uint32_t index) {
    withParams(p, [&](CaveParamsExt& c) { c.RemoveRandomFillElement(index); });
}

RandomFillEntry* CP_PushRandomFillElement(CaveParamsBlock* p) {
    return withParams<RandomFillEntry*>(p, nullptr,
                                        [](CaveParamsExt& c) { return c.PushRandomFillElement(); });
}

void CP_PopRandomFillElement(CaveParamsBlock* p) {
    withParams(p, [](CaveParamsExt& c) { c.PopRandomFillElement(); });
}

void CP_ClearRandomFillElements(CaveParamsBlock* p) {
    withParams(p, [](CaveParamsExt& c) { c.ClearRandomFillElements(); });
}

uint8_t CP_AmoebaMoves(CaveParamsBlock* p, uint8_t fast) {
    return withParams<uint8_t>(p, 0, [&](CaveParamsExt& c) { return c.AmoebaMoves(fast); });
}

uint8_t CP_SlimeLetsThrough(CaveParamsBlock* p, int32_t level) {
    return withParams<uint8_t>(
        p, 0, [&](CaveParamsExt& c) { return c.SlimeLetsThrough(static_cast<uint32_t>(level)); });
}

void CP_SetDemoData(CaveParamsBlock* p, const char* text) {
    withParams(p, [&](CaveParamsExt& c) { c.SetDemoData(text); });
}

void CP_TransformFromOldQX7K(CaveParamsBlock* p) {
    withParams(p, [](CaveParamsExt& c) { c.TransformFromOldQX7K(); });
}

void CP_ConvertObjectsToMap(CaveParamsBlock* p) {
    withParams(p, [](CaveParamsExt& c) {
        if (CaveData* cave = c.Owner())
            cave->AtMapData().ConvertObjectsToMap();
    });
}

void CP_ConvertMapToObjects(CaveParamsBlock* p) {
    withParams(p, [](CaveParamsExt& c) {
        if (CaveData* cave = c.Owner())
            cave->AtMapData().ConvertMapToObjects();
    });
}

uint32_t CP_GetRemarksCount(CaveParamsBlock* p, uint8_t kind) {
    return withParams<uint32_t>(
        p, 0, [&](CaveParamsExt& c) { return c.Owner() ? c.Owner()->GetRemarksCount(kind) : 0u; });
}

const char* CP_GetRemark(CaveParamsBlock* p, uint8_t kind, uint32_t index) {
    return withParams<const char*>(p, nullptr, [&](CaveParamsExt& c) {
        return c.Owner() ? c.Owner()->GetRemark(kind, index) : nullptr;
    });
}
