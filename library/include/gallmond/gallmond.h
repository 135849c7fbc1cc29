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
    const char* name;  // e.g. "BOULDER"
    char bdcffCode;    // map character in BDCFF
    const char* label; // local-language label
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
inline constexpr const char* kCaveColorNames[18] = {
    "Black", "White",    "Red",   "Cyan",  "Purple",     "Green",     "Blue",  "Yellow", "Orange",
    "Brown", "LightRed", "Gray1", "Gray2", "LightGreen", "LightBlue", "Gray3", "Custom", "MAX"};

// The name a colour record carries, or null when it carries none.
inline const char* caveColorName(const CaveColor& color) {
    return color.nameRef >= 1 && color.nameRef <= 18 ? kCaveColorNames[color.nameRef - 1] : nullptr;
}

// Equal when all five fields are equal (the name by its handle).
inline bool operator==(const CaveColor& lhs, const CaveColor& rhs) {
    return lhs.id == rhs.id && lhs.nameRef == rhs.nameRef && lhs.red == rhs.red && lhs.green == rhs.green &&
           lhs.blue == rhs.blue;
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
// Map cell: element id and flag (non-zero: the element is still to be chosen by
// the random fill). A map layer holds 200 x 200 cells row by row.

typedef struct MapCell {
    uint8_t element;
    uint8_t flag;
} MapCell;

#define GALLMOND_MAP_SIZE 200

#ifdef __cplusplus
inline bool operator==(const MapCell& lhs, const MapCell& rhs) {
    return lhs.element == rhs.element && lhs.flag == rhs.flag;
}
static_assert(sizeof(MapCell) == 2);
#endif

// ---------------------------------------------------------------------------
// Random-fill entry: valid when element < GALLMOND_CEID_NONE and probability >= 1.

typedef struct RandomFillEntry {
    uint8_t element; // GALLMOND_CEID_NONE: none
    uint8_t reserved[3];
    int32_t probability; // cumulative threshold on the 0..255 scale of the random fill
} RandomFillEntry;

#ifdef __cplusplus
static_assert(sizeof(RandomFillEntry) == 8);
static_assert(offsetof(RandomFillEntry, element) == 0);
static_assert(offsetof(RandomFillEntry, probability) == 4);
#endif

// ---------------------------------------------------------------------------
// Cave parameter block (handed out by CSD_AtCaveParams): the first 588 bytes of
// a cave's parameters, read and written in place by the game and the editor.
// Per-level values are five consecutive values for levels 1..5.

#define GALLMOND_LEVELS 5
#define GALLMOND_COLOR_SLOTS 10

typedef struct CaveParamsBlock {
    uint32_t reserved;                          // 0
    uint8_t intermission;                       // 4
    uint8_t intermissionInstantLife;            // 5
    uint8_t intermissionRewardLife;             // 6
    uint8_t pad7;                               // 7
    uint32_t width;                             // 8
    uint32_t height;                            // 12
    uint32_t visibleX1;                         // 16
    uint32_t visibleY1;                         // 20
    uint32_t visibleX2;                         // 24
    uint32_t visibleY2;                         // 28
    uint32_t diamondValue;                      // 32
    uint32_t extraDiamondValue;                 // 36
    uint32_t diamondsRequired[GALLMOND_LEVELS]; // 40
    uint32_t caveTime[GALLMOND_LEVELS];         // 60
    uint8_t initialFill;                        // 80
    uint8_t pad81[3];                           // 81
    int32_t randSeed[GALLMOND_LEVELS];          // 84
    uint32_t magicWallTime[GALLMOND_LEVELS];    // 104
    uint8_t magicWallWaitsForHatching;          // 124
    uint8_t magicWallConvertsAmoeba;            // 125
    uint8_t pad126[2];                          // 126
    uint32_t amoebaTime[GALLMOND_LEVELS];       // 128
    float amoebaGrowthSlow;                     // 148
    float amoebaGrowthFast;                     // 152
    uint32_t amoebaThreshold[GALLMOND_LEVELS];  // 156
    uint8_t amoebaImmediately;                  // 176
    uint8_t amoebaWaitsForHatching;             // 177
    uint8_t pad178[2];                          // 178
    uint8_t dummyCollectsDiamonds;              // 180
    uint8_t dummyPenalty;                       // 181
    uint8_t dummyDestructable;                  // 182
    uint8_t dummyAlwaysKillsPlayer;             // 183
    uint32_t penaltyTime[GALLMOND_LEVELS];      // 184
    uint32_t bonusLife;                         // 204
    CaveColor colors[GALLMOND_COLOR_SLOTS];     // 208: 0 border, 1 background, 2-4 colours 1-3, 5 amoeba, 6
                                                // slime, 7-9 extra
    float sizeVariationDirt;                    // 408
    float sizeVariationBoulder;                 // 412
    float sizeVariationDiamond;                 // 416
    uint32_t slimePermeabilityC64[GALLMOND_LEVELS]; // 420: bit mask
    float slimePermeability[GALLMOND_LEVELS];       // 440: probability
    uint8_t slimeMode;                              // 460: 1 bit-mask form, 0 probability form
    int8_t caveScheduling;                          // 461
    uint8_t pad462[2];                              // 462
    uint32_t caveDelay[GALLMOND_LEVELS];            // 464
    uint32_t frameTime[GALLMOND_LEVELS];            // 484: milliseconds per scan
    uint8_t palTiming;                              // 504: a cave second lasts 1200 ms
    uint8_t pad505[3];                              // 505
    float pushingBoulderProb1;                      // 508
    float pushingBoulderProb2;                      // 512
    uint32_t timeValue[GALLMOND_LEVELS];            // 516
    uint32_t demoRef;                               // 536: 0 no demo text, else present (the text is private)
    uint32_t hatchingDelay[GALLMOND_LEVELS];        // 540
    uint32_t hatchingTime[GALLMOND_LEVELS];         // 560
    uint8_t oldFormat;                              // 580: read from the older own format, not yet converted
    uint8_t extendedQX7K;                           // 581
    uint8_t importDirty;                            // 582
    uint8_t caveDirty;                              // 583
    uint8_t randomElementsOnBorder;                 // 584
    uint8_t sameOnAllLevels;                        // 585
    uint8_t pad586[2];                              // 586
} CaveParamsBlock;

#ifdef __cplusplus
static_assert(sizeof(CaveParamsBlock) == 588);
static_assert(offsetof(CaveParamsBlock, reserved) == 0);
static_assert(offsetof(CaveParamsBlock, intermission) == 4);
static_assert(offsetof(CaveParamsBlock, intermissionInstantLife) == 5);
static_assert(offsetof(CaveParamsBlock, intermissionRewardLife) == 6);
static_assert(offsetof(CaveParamsBlock, width) == 8);
static_assert(offsetof(CaveParamsBlock, height) == 12);
static_assert(offsetof(CaveParamsBlock, visibleX1) == 16);
static_assert(offsetof(CaveParamsBlock, visibleY1) == 20);
static_assert(offsetof(CaveParamsBlock, visibleX2) == 24);
static_assert(offsetof(CaveParamsBlock, visibleY2) == 28);
static_assert(offsetof(CaveParamsBlock, diamondValue) == 32);
static_assert(offsetof(CaveParamsBlock, extraDiamondValue) == 36);
static_assert(offsetof(CaveParamsBlock, diamondsRequired) == 40);
static_assert(offsetof(CaveParamsBlock, caveTime) == 60);
static_assert(offsetof(CaveParamsBlock, initialFill) == 80);
static_assert(offsetof(CaveParamsBlock, randSeed) == 84);
static_assert(offsetof(CaveParamsBlock, magicWallTime) == 104);
static_assert(offsetof(CaveParamsBlock, magicWallWaitsForHatching) == 124);
static_assert(offsetof(CaveParamsBlock, magicWallConvertsAmoeba) == 125);
static_assert(offsetof(CaveParamsBlock, amoebaTime) == 128);
static_assert(offsetof(CaveParamsBlock, amoebaGrowthSlow) == 148);
static_assert(offsetof(CaveParamsBlock, amoebaGrowthFast) == 152);
static_assert(offsetof(CaveParamsBlock, amoebaThreshold) == 156);
static_assert(offsetof(CaveParamsBlock, amoebaImmediately) == 176);
static_assert(offsetof(CaveParamsBlock, amoebaWaitsForHatching) == 177);
static_assert(offsetof(CaveParamsBlock, dummyCollectsDiamonds) == 180);
static_assert(offsetof(CaveParamsBlock, dummyPenalty) == 181);
static_assert(offsetof(CaveParamsBlock, dummyDestructable) == 182);
static_assert(offsetof(CaveParamsBlock, dummyAlwaysKillsPlayer) == 183);
static_assert(offsetof(CaveParamsBlock, penaltyTime) == 184);
static_assert(offsetof(CaveParamsBlock, bonusLife) == 204);
static_assert(offsetof(CaveParamsBlock, colors) == 208);
static_assert(offsetof(CaveParamsBlock, colors) + 7 * sizeof(CaveColor) == 348);
static_assert(offsetof(CaveParamsBlock, sizeVariationDirt) == 408);
static_assert(offsetof(CaveParamsBlock, sizeVariationBoulder) == 412);
static_assert(offsetof(CaveParamsBlock, sizeVariationDiamond) == 416);
static_assert(offsetof(CaveParamsBlock, slimePermeabilityC64) == 420);
static_assert(offsetof(CaveParamsBlock, slimePermeability) == 440);
static_assert(offsetof(CaveParamsBlock, slimeMode) == 460);
static_assert(offsetof(CaveParamsBlock, caveScheduling) == 461);
static_assert(offsetof(CaveParamsBlock, caveDelay) == 464);
static_assert(offsetof(CaveParamsBlock, frameTime) == 484);
static_assert(offsetof(CaveParamsBlock, palTiming) == 504);
static_assert(offsetof(CaveParamsBlock, pushingBoulderProb1) == 508);
static_assert(offsetof(CaveParamsBlock, pushingBoulderProb2) == 512);
static_assert(offsetof(CaveParamsBlock, timeValue) == 516);
static_assert(offsetof(CaveParamsBlock, demoRef) == 536);
static_assert(offsetof(CaveParamsBlock, hatchingDelay) == 540);
static_assert(offsetof(CaveParamsBlock, hatchingTime) == 560);
static_assert(offsetof(CaveParamsBlock, oldFormat) == 580);
static_assert(offsetof(CaveParamsBlock, extendedQX7K) == 581);
static_assert(offsetof(CaveParamsBlock, importDirty) == 582);
static_assert(offsetof(CaveParamsBlock, caveDirty) == 583);
static_assert(offsetof(CaveParamsBlock, randomElementsOnBorder) == 584);
static_assert(offsetof(CaveParamsBlock, sameOnAllLevels) == 585);
static_assert(sizeof(float) == 4);
#endif

// ---------------------------------------------------------------------------
// Result codes of the operations that return one.

#define GALLMOND_OK 0
// A file cannot be opened; for an import also a text that cannot be read.
#define GALLMOND_CANNOT_OPEN 1
#define GALLMOND_BAD_ARGUMENT 6
// A cave-set file too large to load: past a reading limit below, or more than
// the memory at hand.
#define GALLMOND_FILE_TOO_LARGE 7

// A set holds at most this many caves (the game counts them in 16 bits).
#define GALLMOND_MAX_CAVES 65535

// Limits of reading a cave-set file, far above what published sets hold (about
// 110 caves a file, 520 objects a cave), so that any file is read in bounded
// time and memory. Past one an import stops reading, names the limit in the
// error log and gives GALLMOND_FILE_TOO_LARGE.
#define GALLMOND_MAX_FILE_BYTES (16u * 1024u * 1024u)
// Caves in the set once the file is read.
#define GALLMOND_MAX_FILE_CAVES 1000u
// Objects of one cave: one for each cell of the largest map, as many as the
// map-to-objects converter can make.
#define GALLMOND_MAX_CAVE_OBJECTS 40000u
// Cells that a cave's objects draw (and generator steps they take) in one
// build of its map: a hundred times the largest map.
#define GALLMOND_MAX_CAVE_DRAWN_CELLS 4000000u
// The same, added up over the caves in the set once the file is read: what
// validating or writing the whole set costs. 2,500 times the largest map, a
// thousand caves of that size each drawn two and a half times over.
#define GALLMOND_MAX_FILE_DRAWN_CELLS 100000000u

// The error log, in the working folder: failed preconditions and every error
// line. The log that CSD_SetupLogFileName names holds these lines too.
#define GALLMOND_ERROR_LOG_FILE "Gallmond.error.log"

// A cave's map (an opaque handle from CSD_AtMapData).
typedef struct MapDataHandle MapDataHandle;

// ---------------------------------------------------------------------------
// Family CSD_: the cave set

GALLMOND_API void CSD_SetupLogFileName(const char* fileName);
GALLMOND_API void CSD_ClearLogFile(void);
GALLMOND_API void CSD_Log(const char* text, uint8_t filePrefix, uint8_t error);

GALLMOND_API void CSD_Reset(void);
GALLMOND_API uint8_t CSD_IsImportDirty(void);
GALLMOND_API uint8_t CSD_ValidateCavesInternalData(void);
GALLMOND_API int32_t CSD_Import(const char* fileName, uint8_t format);
// A write that fails answers GALLMOND_CANNOT_OPEN with the system's reason in errno;
// a set past the reading limits is not written: GALLMOND_FILE_TOO_LARGE, errno EFBIG.
GALLMOND_API int32_t CSD_Export(const char* fileName, uint8_t format, int32_t level);
GALLMOND_API int32_t CSD_ExportSingleCaveData(uint32_t cave, const char* fileName, uint8_t format,
                                              int32_t level);
GALLMOND_API uint32_t CSD_GetCaves(void);
GALLMOND_API void CSD_InsertCave(uint32_t index);
GALLMOND_API void CSD_RemoveCave(uint32_t index);
GALLMOND_API void CSD_MoveCave(uint32_t from, uint32_t to);
GALLMOND_API void CSD_CopyCave(uint32_t source, uint32_t destination);
GALLMOND_API uint32_t CSD_GetCaveCRC(uint32_t cave, uint32_t version);
GALLMOND_API uint32_t CSD_GetCurrentCRCVersion(void);
GALLMOND_API CaveParamsBlock* CSD_AtCaveParams(uint32_t cave);
// The third argument is not used.
GALLMOND_API MapDataHandle* CSD_AtMapData(uint32_t cave, int32_t level, uint8_t format);
GALLMOND_API void CSD_SetGlobalFlag(uint32_t index, uint8_t value);
GALLMOND_API uint8_t CSD_GetGlobalFlag(uint32_t index);
GALLMOND_API CaveSetParamsBlock* CSD_AtParams(void);

GALLMOND_API void CSD_SetName(const char* text);
GALLMOND_API void CSD_SetDate(const char* text);
GALLMOND_API void CSD_SetAuthor(const char* text);
GALLMOND_API void CSD_SetWWW(const char* text);
GALLMOND_API void CSD_SetDesc(const char* text);
GALLMOND_API void CSD_SetCharset(const char* text);
GALLMOND_API void CSD_SetFontset(const char* text);
GALLMOND_API void CSD_SetDifficulty(const char* text);

GALLMOND_API const char* CSD_GetName(void);
GALLMOND_API const char* CSD_GetDate(void);
GALLMOND_API const char* CSD_GetAuthor(void);
GALLMOND_API const char* CSD_GetWWW(void);
GALLMOND_API const char* CSD_GetDesc(void);
GALLMOND_API const char* CSD_GetCharset(void);
GALLMOND_API const char* CSD_GetFontset(void);
GALLMOND_API const char* CSD_GetTitleScreen(void);
GALLMOND_API const char* CSD_GetTitleScreenScroll(void);
GALLMOND_API const char* CSD_GetDifficulty(void);

// ---------------------------------------------------------------------------
// Family CP_: one cave's parameter block (a handle from CSD_AtCaveParams)

GALLMOND_API void CP_SetName(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetDate(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetAuthor(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetWWW(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetDesc(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetStory(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_SetDifficulty(CaveParamsBlock* block, const char* text);
GALLMOND_API const char* CP_GetName(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetDate(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetAuthor(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetWWW(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetDesc(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetStory(CaveParamsBlock* block);
GALLMOND_API const char* CP_GetDifficulty(CaveParamsBlock* block);
GALLMOND_API void CP_Reset(CaveParamsBlock* block, uint8_t scheduling);
GALLMOND_API uint8_t CP_IsImportDirty(CaveParamsBlock* block);
GALLMOND_API uint32_t CP_GetRandomFillElements(CaveParamsBlock* block);
GALLMOND_API RandomFillEntry* CP_AtRandomFillElement(CaveParamsBlock* block, uint32_t index);
GALLMOND_API RandomFillEntry* CP_InsertRandomFillElement(CaveParamsBlock* block, uint32_t index);
GALLMOND_API void CP_RemoveRandomFillElement(CaveParamsBlock* block, uint32_t index);
GALLMOND_API RandomFillEntry* CP_PushRandomFillElement(CaveParamsBlock* block);
GALLMOND_API void CP_PopRandomFillElement(CaveParamsBlock* block);
GALLMOND_API void CP_ClearRandomFillElements(CaveParamsBlock* block);
GALLMOND_API uint8_t CP_AmoebaMoves(CaveParamsBlock* block, uint8_t fast);
GALLMOND_API uint8_t CP_SlimeLetsThrough(CaveParamsBlock* block, int32_t level);
GALLMOND_API void CP_SetDemoData(CaveParamsBlock* block, const char* text);
GALLMOND_API void CP_TransformFromOldQX7K(CaveParamsBlock* block);
GALLMOND_API void CP_ConvertObjectsToMap(CaveParamsBlock* block);
GALLMOND_API void CP_ConvertMapToObjects(CaveParamsBlock* block);
GALLMOND_API uint32_t CP_GetRemarksCount(CaveParamsBlock* block, uint8_t kind);
GALLMOND_API const char* CP_GetRemark(CaveParamsBlock* block, uint8_t kind, uint32_t index);

// ---------------------------------------------------------------------------
// Family MD_: a cave's map. The layer flag selects the play layer with 0 and
// the base layer with any other value.

GALLMOND_API void MD_Clear(MapDataHandle* map);
GALLMOND_API int32_t MD_SetElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t element,
                                   uint8_t layer);
GALLMOND_API int32_t MD_ClearElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t layer);
GALLMOND_API MapCell* MD_AtElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t layer);
GALLMOND_API uint32_t MD_GetElementCount(MapDataHandle* map, uint8_t element, uint8_t countFlagged);

// ---------------------------------------------------------------------------
// Family G_: the constant element and colour tables

GALLMOND_API uint32_t G_CaveElements(void);
GALLMOND_API const CaveElement* G_AtCaveElement(uint8_t id);
GALLMOND_API uint8_t G_GetCEIDFromCode(uint8_t code, uint8_t format);
GALLMOND_API uint8_t G_GetCEIDFromName(const char* name, uint8_t format);
GALLMOND_API uint32_t G_CaveColors(void);
GALLMOND_API CaveColor G_AtCaveColor(uint8_t id);
GALLMOND_API uint8_t G_MatchPredefinedCaveColor(CaveColor* color);
GALLMOND_API uint8_t G_SetupCaveColorFromOther(CaveColor* color, const CaveColor* source);
GALLMOND_API uint8_t G_SetupCaveColorFromID(CaveColor* color, uint8_t id);
GALLMOND_API uint8_t G_SetupCaveColorFromHexString(CaveColor* color, const char* text);
