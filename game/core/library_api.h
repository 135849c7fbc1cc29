// The game's binding to the cave-set library: one table of the exports the game
// uses. The default table holds the library's own functions; tests put fakes in.
#pragma once

#include "game/core/element_codes.h"

#include <gallmond/gallmond.h>

#include <string>

namespace qx7k {

struct LibraryApi {
    uint8_t (*G_MatchPredefinedCaveColor)(CaveColor*);
    uint8_t (*G_SetupCaveColorFromID)(CaveColor*, uint8_t);

    CaveParamsBlock* (*CSD_AtCaveParams)(uint32_t);
    MapDataHandle* (*CSD_AtMapData)(uint32_t, int32_t, uint8_t);
    CaveSetParamsBlock* (*CSD_AtParams)();
    void (*CSD_CopyCave)(uint32_t, uint32_t);
    int32_t (*CSD_Export)(const char*, uint8_t, int32_t);
    const char* (*CSD_GetAuthor)();
    uint32_t (*CSD_GetCaveCRC)(uint32_t, uint32_t);
    uint32_t (*CSD_GetCaves)();
    const char* (*CSD_GetCharset)();
    uint32_t (*CSD_GetCurrentCRCVersion)();
    const char* (*CSD_GetDate)();
    const char* (*CSD_GetDesc)();
    const char* (*CSD_GetDifficulty)();
    const char* (*CSD_GetFontset)();
    const char* (*CSD_GetName)();
    const char* (*CSD_GetWWW)();
    int32_t (*CSD_Import)(const char*, uint8_t);
    void (*CSD_InsertCave)(uint32_t);
    uint8_t (*CSD_IsImportDirty)();
    void (*CSD_Log)(const char*, uint8_t, uint8_t);
    void (*CSD_MoveCave)(uint32_t, uint32_t);
    void (*CSD_RemoveCave)(uint32_t);
    void (*CSD_Reset)();
    void (*CSD_SetAuthor)(const char*);
    void (*CSD_SetCharset)(const char*);
    void (*CSD_SetDate)(const char*);
    void (*CSD_SetDesc)(const char*);
    void (*CSD_SetDifficulty)(const char*);
    void (*CSD_SetFontset)(const char*);
    void (*CSD_SetGlobalFlag)(uint32_t, uint8_t);
    void (*CSD_SetName)(const char*);
    void (*CSD_SetWWW)(const char*);
    void (*CSD_SetupLogFileName)(const char*);
    uint8_t (*CSD_ValidateCavesInternalData)();

    uint8_t (*CP_AmoebaMoves)(CaveParamsBlock*, uint8_t);
    RandomFillEntry* (*CP_AtRandomFillElement)(CaveParamsBlock*, uint32_t);
    void (*CP_ClearRandomFillElements)(CaveParamsBlock*);
    void (*CP_ConvertMapToObjects)(CaveParamsBlock*);
    void (*CP_ConvertObjectsToMap)(CaveParamsBlock*);
    const char* (*CP_GetAuthor)(CaveParamsBlock*);
    const char* (*CP_GetDate)(CaveParamsBlock*);
    const char* (*CP_GetDesc)(CaveParamsBlock*);
    const char* (*CP_GetName)(CaveParamsBlock*);
    uint32_t (*CP_GetRandomFillElements)(CaveParamsBlock*);
    const char* (*CP_GetRemark)(CaveParamsBlock*, uint8_t, uint32_t);
    uint32_t (*CP_GetRemarksCount)(CaveParamsBlock*, uint8_t);
    const char* (*CP_GetStory)(CaveParamsBlock*);
    const char* (*CP_GetWWW)(CaveParamsBlock*);
    RandomFillEntry* (*CP_PushRandomFillElement)(CaveParamsBlock*);
    void (*CP_SetAuthor)(CaveParamsBlock*, const char*);
    void (*CP_SetDate)(CaveParamsBlock*, const char*);
    void (*CP_SetDesc)(CaveParamsBlock*, const char*);
    void (*CP_SetName)(CaveParamsBlock*, const char*);
    void (*CP_SetStory)(CaveParamsBlock*, const char*);
    void (*CP_SetWWW)(CaveParamsBlock*, const char*);
    uint8_t (*CP_SlimeLetsThrough)(CaveParamsBlock*, int32_t);
    void (*CP_TransformFromOldQX7K)(CaveParamsBlock*);

    MapCell* (*MD_AtElement)(MapDataHandle*, uint32_t, uint32_t, uint8_t);
    int32_t (*MD_ClearElement)(MapDataHandle*, uint32_t, uint32_t, uint8_t);
    int32_t (*MD_SetElement)(MapDataHandle*, uint32_t, uint32_t, uint8_t, uint8_t);
};

// A text handed out by the library, copied at once; null gives "".
inline std::string copyText(const char* text) { return text ? std::string(text) : std::string(); }
// A text handed to the library: null for an empty string.
inline const char* passText(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The table of the library the program is linked with.
const LibraryApi& linkedLibrary();

// The game's wrappers of the cave-parameter and map exports: same arguments,
// same results, texts copied into game strings.
inline std::string CaveParamsGetName(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetName(params));
}
inline std::string CaveParamsGetDate(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetDate(params));
}
inline std::string CaveParamsGetAuthor(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetAuthor(params));
}
inline std::string CaveParamsGetWWW(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetWWW(params));
}
inline std::string CaveParamsGetDesc(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetDesc(params));
}
inline std::string CaveParamsGetStory(const LibraryApi& library, CaveParamsBlock* params) {
    return copyText(library.CP_GetStory(params));
}
inline std::string CaveParamsGetRemark(const LibraryApi& library, CaveParamsBlock* params, uint8_t kind,
                                       uint32_t index) {
    return copyText(library.CP_GetRemark(params, kind, index));
}
inline uint8_t CaveParamsAmoebaMoves(const LibraryApi& library, CaveParamsBlock* params, uint8_t fast) {
    return library.CP_AmoebaMoves(params, fast);
}
inline uint8_t CaveParamsSlimeLetsThrough(const LibraryApi& library, CaveParamsBlock* params, int32_t level) {
    return library.CP_SlimeLetsThrough(params, level);
}
inline MapCell* MapDataAtElement(const LibraryApi& library, MapDataHandle* map, uint32_t x, uint32_t y,
                                 uint8_t layer) {
    return library.MD_AtElement(map, x, y, layer);
}

// A map's layers: the base holds what the editor draws, cells left to the
// random fill among them; the play layer is what a level plays, the objects
// drawn and the random fill chosen.
inline constexpr uint8_t kPlayLayer = 0;
inline constexpr uint8_t kBaseLayer = 1;

// The map cell under grid cell (x, y): the game's steel ring lies around the
// map, so grid cell (1, 1) is map cell (0, 0). Null without a map or outside it.
inline const MapCell* mapCellUnder(const LibraryApi& library, MapDataHandle* map, int32_t x, int32_t y,
                                   uint8_t layer = kPlayLayer) {
    return MapDataAtElement(library, map, static_cast<uint32_t>(x - 1), static_cast<uint32_t>(y - 1), layer);
}

// The element the play layer shows under grid cell (x, y), for a cell left to
// the random fill what the fill made of it; `missing` where there is no cell.
inline int32_t playLayerCode(const LibraryApi& library, MapDataHandle* map, int32_t x, int32_t y,
                             int32_t missing) {
    const MapCell* cell = mapCellUnder(library, map, x, y);
    return cell ? mapCellCode(*cell, false) : missing;
}

// Leaves the map cell (x, y) of a layer to the random fill.
inline int32_t MapDataClearElement(const LibraryApi& library, MapDataHandle* map, uint32_t x, uint32_t y,
                                   uint8_t layer) {
    return library.MD_ClearElement(map, x, y, layer);
}

// Turns a cave's map into objects when its level-0 map holds a cell left to
// the random fill or a stonefly (neither survives as a map cell in a file).
void ConvertCaveMapToObjects(const LibraryApi& library, uint32_t cave);
void ConvertAllCaveMapsToObjects(const LibraryApi& library);

} // namespace qx7k
