/*
 * Builds the one table of library exports the game calls through, and turns a cave's map into
 * objects when the map holds cells that need it. linkedLibrary keeps the table in a function-local
 * static built on the first call, so every caller gets the same table. The conversion functions
 * take the table as an argument, so tests can hand in fakes.
 */
#include "game/core/library_api.h"

#include "game/core/element_codes.h"

namespace qx7k {

const LibraryApi& linkedLibrary() {
    // The initialisers are positional, so their order must follow LibraryApi's members one for
    // one. Two swapped exports with the same signature would still compile and would call the
    // wrong function.
    static const LibraryApi api = {
        G_MatchPredefinedCaveColor,
        G_SetupCaveColorFromID,
        CSD_AtCaveParams,
        CSD_AtMapData,
        CSD_AtParams,
        CSD_CopyCave,
        CSD_Export,
        CSD_GetAuthor,
        CSD_GetCaveCRC,
        CSD_GetCaves,
        CSD_GetCharset,
        CSD_GetCurrentCRCVersion,
        CSD_GetDate,
        CSD_GetDesc,
        CSD_GetDifficulty,
        CSD_GetFontset,
        CSD_GetName,
        CSD_GetWWW,
        CSD_Import,
        CSD_InsertCave,
        CSD_IsImportDirty,
        CSD_Log,
        CSD_MoveCave,
        CSD_RemoveCave,
        CSD_Reset,
        CSD_SetAuthor,
        CSD_SetCharset,
        CSD_SetDate,
        CSD_SetDesc,
        CSD_SetDifficulty,
        CSD_SetFontset,
        CSD_SetGlobalFlag,
        CSD_SetName,
        CSD_SetWWW,
        CSD_SetupLogFileName,
        CSD_ValidateCavesInternalData,
        CP_AmoebaMoves,
        CP_AtRandomFillElement,
        CP_ClearRandomFillElements,
        CP_ConvertMapToObjects,
        CP_ConvertObjectsToMap,
        CP_GetAuthor,
        CP_GetDate,
        CP_GetDesc,
        CP_GetName,
        CP_GetRandomFillElements,
        CP_GetRemark,
        CP_GetRemarksCount,
        CP_GetStory,
        CP_GetWWW,
        CP_PushRandomFillElement,
        CP_SetAuthor,
        CP_SetDate,
        CP_SetDesc,
        CP_SetName,
        CP_SetStory,
        CP_SetWWW,
        CP_SlimeLetsThrough,
        CP_TransformFromOldQX7K,
        MD_AtElement,
        MD_ClearElement,
        MD_SetElement,
    };
    return api;
}

void ConvertCaveMapToObjects(const LibraryApi& library, uint32_t cave) {
    CaveParamsBlock* params = library.CSD_AtCaveParams(cave);
    MapDataHandle* map = library.CSD_AtMapData(cave, 0, 0);
    // A cave index without parameters or a level-0 map is left as it is.
    if (!params || !map)
        return;
    // Both bounds apply, so a cave whose width or height exceeds GALLMOND_MAP_SIZE is read only up
    // to the map size.
    for (uint32_t y = 0; y < params->height && y < GALLMOND_MAP_SIZE; ++y)
        for (uint32_t x = 0; x < params->width && x < GALLMOND_MAP_SIZE; ++x) {
            const MapCell* cell = library.MD_AtElement(map, x, y, 0);
            if (cell && (leftToRandomFill(*cell) ||
                         (cell->element >= kLibStoneflyLeft && cell->element <= kLibStoneflyDown))) {
                // One qualifying cell converts the whole cave. Returning stops the scan, so the
                // conversion runs at most once per cave.
                library.CP_ConvertMapToObjects(params);
                return;
            }
        }
}

void ConvertAllCaveMapsToObjects(const LibraryApi& library) {
    // The cave count is read again on every pass of the loop.
    for (uint32_t cave = 0; cave < library.CSD_GetCaves(); ++cave)
        ConvertCaveMapToObjects(library, cave);
}

} // namespace qx7k
