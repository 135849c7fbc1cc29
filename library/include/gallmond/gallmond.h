// Public interface of the cave-set library Gallmond: the records that the game
// reads and writes in place, and the exported functions (families CSD_, CP_, MD_, G_).
//
// Layouts are little-endian with fixed byte positions. Where a record of the
// original 32-bit layout held a pointer, it holds a 32-bit handle instead, so the
// byte positions stay the same on 64-bit builds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <bit>
static_assert(std::endian::native == std::endian::little, "the shared records are little-endian");
#define GALLMOND_EXTERN_C extern "C"
#else
#define GALLMOND_EXTERN_C
#endif

#define GALLMOND_API GALLMOND_EXTERN_C __attribute__((visibility("default")))

// ---------------------------------------------------------------------------
// Element ids and element records

// Element id: 0..40; GALLMOND_CEID_NONE (41, the number of elements) means no element.
typedef uint8_t CEID;
#define GALLMOND_CEID_NONE 41

// One entry of the element table. The game does not read it in place, so it has
// the natural layout.
typedef struct CaveElement {
    uint8_t id;        // equal to the entry's position in the table
    const char *name;  // e.g. "BOULDER"
    char bdcffCode;    // map character in BDCFF
    const char *label; // local-language label
    char oldCode;      // map character in the older own format
} CaveElement;

// ---------------------------------------------------------------------------
// Colour ids and the 20-byte colour record

// Colour id: 0..15 named colours, 16 "Custom", 17 "MAX" (no colour).
typedef uint8_t CCID;
#define GALLMOND_CCID_CUSTOM 16
#define GALLMOND_CCID_MAX 17

// nameRef: 0 = no name, otherwise 1 + the id of the predefined colour whose
// name the record carries (where the original layout held a name pointer).
typedef struct CaveColor {
    uint8_t id;
    uint8_t reserved[3];
    uint32_t nameRef;
    int32_t red; // 0..255, or -1 when unset
    int32_t green;
    int32_t blue;
} CaveColor;

#ifdef __cplusplus
// Names of the predefined colours, indexed by colour id; a record's nameRef
// points into this table.
inline constexpr const char *kCaveColorNames[18] = {
    "Black", "White",    "Red",   "Cyan",  "Purple",     "Green",     "Blue",  "Yellow", "Orange",
    "Brown", "LightRed", "Gray1", "Gray2", "LightGreen", "LightBlue", "Gray3", "Custom", "MAX"};

// The name a colour record carries, or null when it carries none.
inline const char *CaveColorName(const CaveColor &color) {
    return color.nameRef >= 1 && color.nameRef <= 18 ? kCaveColorNames[color.nameRef - 1] : nullptr;
}

// Equal when all five fields are equal (the name by its handle).
inline bool operator==(const CaveColor &a, const CaveColor &b) {
    return a.id == b.id && a.nameRef == b.nameRef && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

static_assert(sizeof(CaveColor) == 20);
static_assert(offsetof(CaveColor, id) == 0);
static_assert(offsetof(CaveColor, nameRef) == 4);
static_assert(offsetof(CaveColor, red) == 8);
static_assert(offsetof(CaveColor, green) == 12);
static_assert(offsetof(CaveColor, blue) == 16);
#endif

// ---------------------------------------------------------------------------
// Cave-set parameter block (handed out by CSD_AtParams), 424 bytes.

#define GALLMOND_GLOBAL_FLAGS 305
#define GALLMOND_KEYWORD_TRACES 76
#define GALLMOND_SECTION_TRACES 11

typedef struct CaveSetParamsBlock {
    uint32_t reserved;       // always 0
    uint32_t levels;         // number of levels (difficulties): 1..5
    uint32_t initialLives;   // 3
    uint32_t maximumLives;   // 99
    uint32_t bonusLife;      // points per bonus life: 500
    uint8_t privateArea[12]; // library only; the game must not touch these bytes
    uint8_t globalFlags[GALLMOND_GLOBAL_FLAGS];
    uint8_t keywordTraces[GALLMOND_KEYWORD_TRACES];
    uint8_t sectionTraces[GALLMOND_SECTION_TRACES];
} CaveSetParamsBlock;

#ifdef __cplusplus
static_assert(sizeof(CaveSetParamsBlock) == 424);
static_assert(offsetof(CaveSetParamsBlock, reserved) == 0);
static_assert(offsetof(CaveSetParamsBlock, levels) == 4);
static_assert(offsetof(CaveSetParamsBlock, initialLives) == 8);
static_assert(offsetof(CaveSetParamsBlock, maximumLives) == 12);
static_assert(offsetof(CaveSetParamsBlock, bonusLife) == 16);
static_assert(offsetof(CaveSetParamsBlock, privateArea) == 20);
static_assert(offsetof(CaveSetParamsBlock, globalFlags) == 32);
static_assert(offsetof(CaveSetParamsBlock, keywordTraces) == 337);
static_assert(offsetof(CaveSetParamsBlock, sectionTraces) == 413);
#endif

// ---------------------------------------------------------------------------
// Result codes of the operations that return one.

#define GALLMOND_OK 0
#define GALLMOND_CANNOT_OPEN 1
#define GALLMOND_BAD_ARGUMENT 6
#define GALLMOND_FILE_TOO_LARGE 7

// ---------------------------------------------------------------------------
// Family CSD_: the cave set

GALLMOND_API void CSD_SetupLogFileName(const char *fileName);
GALLMOND_API void CSD_ClearLogFile(void);
GALLMOND_API void CSD_Log(const char *text, uint8_t filePrefix, uint8_t error);

GALLMOND_API void CSD_SetGlobalFlag(uint32_t index, uint8_t value);
GALLMOND_API uint8_t CSD_GetGlobalFlag(uint32_t index);
GALLMOND_API CaveSetParamsBlock *CSD_AtParams(void);

GALLMOND_API void CSD_SetName(const char *text);
GALLMOND_API void CSD_SetDate(const char *text);
GALLMOND_API void CSD_SetAuthor(const char *text);
GALLMOND_API void CSD_SetWWW(const char *text);
GALLMOND_API void CSD_SetDesc(const char *text);
GALLMOND_API void CSD_SetCharset(const char *text);
GALLMOND_API void CSD_SetFontset(const char *text);
GALLMOND_API void CSD_SetDifficulty(const char *text);

GALLMOND_API const char *CSD_GetName(void);
GALLMOND_API const char *CSD_GetDate(void);
GALLMOND_API const char *CSD_GetAuthor(void);
GALLMOND_API const char *CSD_GetWWW(void);
GALLMOND_API const char *CSD_GetDesc(void);
GALLMOND_API const char *CSD_GetCharset(void);
GALLMOND_API const char *CSD_GetFontset(void);
GALLMOND_API const char *CSD_GetTitleScreen(void);
GALLMOND_API const char *CSD_GetTitleScreenScroll(void);
GALLMOND_API const char *CSD_GetDifficulty(void);

// ---------------------------------------------------------------------------
// Family G_: the constant element and colour tables

GALLMOND_API uint32_t G_CaveElements(void);
GALLMOND_API const CaveElement *G_AtCaveElement(uint8_t id);
GALLMOND_API uint8_t G_GetCEIDFromCode(uint8_t code, uint8_t format);
GALLMOND_API uint8_t G_GetCEIDFromName(const char *name, uint8_t format);
GALLMOND_API uint32_t G_CaveColors(void);
GALLMOND_API CaveColor G_AtCaveColor(uint8_t id);
GALLMOND_API uint8_t G_MatchPredefinedCaveColor(CaveColor *color);
GALLMOND_API uint8_t G_SetupCaveColorFromOther(CaveColor *color, const CaveColor *source);
GALLMOND_API uint8_t G_SetupCaveColorFromID(CaveColor *color, uint8_t id);
GALLMOND_API uint8_t G_SetupCaveColorFromHexString(CaveColor *color, const char *text);
