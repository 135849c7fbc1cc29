// Exports of the family CSD_: the cave set.
#include "cave_data.h"
#include "cave_set_data.h"
#include "export_guard.h"
#include "export_handles.h"
#include "keywords.h"
#include "log.h"

using namespace gallmond;

namespace {

// Every CSD_ export works on the one shared cave set.
CaveSetData& caveSet() { return CaveSetData::Instance(); }

CaveSetParams& params() { return caveSet().params(); }

// Levels -1 through kLevels-1 are accepted.
bool validLevel(int32_t level) { return level >= -1 && level < kLevels; }

// `where` names the export that called, for the log line of a failure.
void setText(uint8_t keyword, const char* text, const char* where = __builtin_FUNCTION()) {
    // The default of `where` is evaluated in the calling CSD_ export, so the failure log names
    // that export.
    guarded([&] { params().SetParam(keyword, text); }, where);
}

// Gives nullptr after a caught failure.
const char* getText(uint8_t keyword, const char* where = __builtin_FUNCTION()) {
    return guarded<const char*>(
        nullptr, [&] { return params().GetParam(keyword); }, where);
}

} // namespace

void CSD_SetupLogFileName(const char* fileName) {
    // Direct callers of guarded rely on its own default argument, so the export's name still
    // reaches the log.
    guarded([&] { CaveSetData::Instance().SetupLogFileName(fileName); });
}

void CSD_ClearLogFile(void) {
    guarded([] { CaveSetData::Instance().ClearLogFile(); });
}

void CSD_Log(const char* text, uint8_t filePrefix, uint8_t error) {
    // A null text is logged as empty, and any nonzero byte counts as true.
    guarded([&] { CaveSetData::Instance().Log(text ? text : "", filePrefix != 0, error != 0); });
}

void CSD_SetGlobalFlag(uint32_t index, uint8_t value) {
    // The index is passed on unchecked; the range is handled by the params object.
    guarded([&] { params().SetGlobalFlag(index, value); });
}

uint8_t CSD_GetGlobalFlag(uint32_t index) {
    // Gives 0 after a caught failure.
    return guarded<uint8_t>(0, [&] { return params().GetGlobalFlag(index); });
}

CaveSetParamsBlock* CSD_AtParams(void) {
    // The pointer addresses the shared set's params, so every call returns the same object.
    return guarded<CaveSetParamsBlock*>(nullptr, [] { return &params(); });
}

// Each setter binds one set keyword.
void CSD_SetName(const char* text) { setText(SK_Name, text); }
void CSD_SetDate(const char* text) { setText(SK_Date, text); }
void CSD_SetAuthor(const char* text) { setText(SK_Author, text); }
void CSD_SetWWW(const char* text) { setText(SK_WWW, text); }
void CSD_SetDesc(const char* text) { setText(SK_Description, text); }
void CSD_SetCharset(const char* text) { setText(SK_Charset, text); }
void CSD_SetFontset(const char* text) { setText(SK_Fontset, text); }
void CSD_SetDifficulty(const char* text) { setText(SK_Difficulty, text); }

// Each getter binds one set keyword.
const char* CSD_GetName(void) { return getText(SK_Name); }
const char* CSD_GetDate(void) { return getText(SK_Date); }
const char* CSD_GetAuthor(void) { return getText(SK_Author); }
const char* CSD_GetWWW(void) { return getText(SK_WWW); }
const char* CSD_GetDesc(void) { return getText(SK_Description); }
const char* CSD_GetCharset(void) { return getText(SK_Charset); }
const char* CSD_GetFontset(void) { return getText(SK_Fontset); }
// The title-screen texts have getters but no setters among these exports.
const char* CSD_GetTitleScreen(void) { return getText(SK_TitleScreen); }
const char* CSD_GetTitleScreenScroll(void) { return getText(SK_TitleScreenScroll); }
const char* CSD_GetDifficulty(void) { return getText(SK_Difficulty); }

void CSD_Reset(void) {
    // Resets the shared set that every CSD_ export uses.
    guarded([] { caveSet().Reset(); });
}

uint8_t CSD_IsImportDirty(void) {
    return guarded<uint8_t>(0, [] { return caveSet().IsImportDirty(); });
}

uint8_t CSD_ValidateCavesInternalData(void) {
    return guarded<uint8_t>(0, [] { return caveSet().ValidateCavesInternalData(); });
}

int32_t CSD_Import(const char* fileName, uint8_t format) {
    // A caught failure answers GALLMOND_BAD_ARGUMENT, the same as a rejected argument.
    return guarded<int32_t>(GALLMOND_BAD_ARGUMENT, [&] { return caveSet().Import(fileName, format); });
}

int32_t CSD_Export(const char* fileName, uint8_t format, int32_t level) {
    return guarded<int32_t>(GALLMOND_BAD_ARGUMENT, [&] {
        // The level is checked before export, and the precondition line names CaveSetData::Export,
        // not this export.
        if (!validLevel(level)) {
            logFailedPrecondition("CaveSetData::Export", SPRTS("InvalidParameter.Level[%d]", level));
            return GALLMOND_BAD_ARGUMENT;
        }
        return caveSet().Export(fileName, format, level);
    });
}

int32_t CSD_ExportSingleCaveData(uint32_t cave, const char* fileName, uint8_t format, int32_t level) {
    return guarded<int32_t>(GALLMOND_BAD_ARGUMENT, [&] {
        CaveData* c = caveSet().AtCave(cave);
        // An unknown cave or a bad level answers GALLMOND_BAD_ARGUMENT without the precondition
        // line that CSD_Export writes.
        if (!c || !validLevel(level))
            return GALLMOND_BAD_ARGUMENT;
        // The format byte is reinterpreted as signed, so values above 127 arrive negative.
        return static_cast<int32_t>(c->TestExport(fileName, static_cast<int8_t>(format), level));
    });
}

uint32_t CSD_GetCaves(void) {
    return guarded<uint32_t>(0, [] { return caveSet().GetCaves(); });
}

void CSD_InsertCave(uint32_t index) {
    // Insert, remove, move and copy pass their indices on unchecked; the set handles the range.
    guarded([&] { caveSet().InsertCave(index); });
}

void CSD_RemoveCave(uint32_t index) {
    guarded([&] { caveSet().RemoveCave(index); });
}

void CSD_MoveCave(uint32_t from, uint32_t to) {
    guarded([&] { caveSet().MoveCave(from, to); });
}

void CSD_CopyCave(uint32_t source, uint32_t destination) {
    guarded([&] { caveSet().CopyCave(source, destination); });
}

uint32_t CSD_GetCaveCRC(uint32_t cave, uint32_t version) {
    return guarded<uint32_t>(0, [&] {
        CaveData* c = caveSet().AtCave(cave);
        // An unknown cave gives CRC 0.
        return c ? c->GetCRC(version) : 0u;
    });
}

// Returns a constant and has nothing that could throw, so it runs unguarded.
uint32_t CSD_GetCurrentCRCVersion(void) { return 1; }

CaveParamsBlock* CSD_AtCaveParams(uint32_t cave) {
    // Gives nullptr for a failure or whatever the set answers for an unknown cave.
    return guarded<CaveParamsBlock*>(nullptr, [&] { return caveSet().AtCaveParams(cave); });
}

// The shared generator is never reseeded here: negative seeds draw a new layout
// at each build, and the amoeba and slime of each play draw on from where the
// last one stopped.
MapDataHandle* CSD_AtMapData(uint32_t cave, int32_t level, uint8_t) {
    // The third argument is unnamed and never read.
    return guarded<MapDataHandle*>(nullptr, [&] { return toHandle(caveSet().AtMapData(cave, level)); });
}
