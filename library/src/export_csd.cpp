// Exports of the family CSD_: the cave set.
#include "cave_set_data.h"
#include "export_guard.h"
#include "keywords.h"

using namespace gallmond;

namespace {

CaveSetParams& params() { return CaveSetData::Instance().Params(); }

void setText(uint8_t keyword, const char* text) {
    guarded([&] { params().SetParam(keyword, text); });
}

const char* getText(uint8_t keyword) {
    return guarded<const char*>(nullptr, [&] { return params().GetParam(keyword); });
}

} // namespace

void CSD_SetupLogFileName(const char* fileName) {
    guarded([&] { CaveSetData::Instance().SetupLogFileName(fileName); });
}

void CSD_ClearLogFile(void) {
    guarded([] { CaveSetData::Instance().ClearLogFile(); });
}

void CSD_Log(const char* text, uint8_t filePrefix, uint8_t error) {
    guarded([&] { CaveSetData::Instance().Log(text ? text : "", filePrefix != 0, error != 0); });
}

void CSD_SetGlobalFlag(uint32_t index, uint8_t value) {
    guarded([&] { params().SetGlobalFlag(index, value); });
}

uint8_t CSD_GetGlobalFlag(uint32_t index) {
    return guarded<uint8_t>(0, [&] { return params().GetGlobalFlag(index); });
}

CaveSetParamsBlock* CSD_AtParams(void) {
    return guarded<CaveSetParamsBlock*>(nullptr, [] { return &params(); });
}

void CSD_SetName(const char* text) { setText(SK_Name, text); }
void CSD_SetDate(const char* text) { setText(SK_Date, text); }
void CSD_SetAuthor(const char* text) { setText(SK_Author, text); }
void CSD_SetWWW(const char* text) { setText(SK_WWW, text); }
void CSD_SetDesc(const char* text) { setText(SK_Description, text); }
void CSD_SetCharset(const char* text) { setText(SK_Charset, text); }
void CSD_SetFontset(const char* text) { setText(SK_Fontset, text); }
void CSD_SetDifficulty(const char* text) { setText(SK_Difficulty, text); }

const char* CSD_GetName(void) { return getText(SK_Name); }
const char* CSD_GetDate(void) { return getText(SK_Date); }
const char* CSD_GetAuthor(void) { return getText(SK_Author); }
const char* CSD_GetWWW(void) { return getText(SK_WWW); }
const char* CSD_GetDesc(void) { return getText(SK_Description); }
const char* CSD_GetCharset(void) { return getText(SK_Charset); }
const char* CSD_GetFontset(void) { return getText(SK_Fontset); }
const char* CSD_GetTitleScreen(void) { return getText(SK_TitleScreen); }
const char* CSD_GetTitleScreenScroll(void) { return getText(SK_TitleScreenScroll); }
const char* CSD_GetDifficulty(void) { return getText(SK_Difficulty); }
