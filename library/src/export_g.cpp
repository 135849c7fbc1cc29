// Exports of the family G_: the constant element and colour tables.
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "export_guard.h"

using namespace gallmond;

// The element count equals kNoElement, one past the last id.
uint32_t G_CaveElements(void) { return kElementCount; }

const CaveElement* G_AtCaveElement(uint8_t id) {
    // An id out of range gives nullptr.
    return id < kElementCount ? &CaveElementTable[id] : nullptr;
}

uint8_t G_GetCEIDFromCode(uint8_t code, uint8_t format) {
    // The byte is cast to char, and GetCEIDFromCode casts it back to unsigned char, so each of the
    // 256 codes reaches its own entry.
    return GetCEIDFromCode(static_cast<char>(code), format);
}

uint8_t G_GetCEIDFromName(const char* name, uint8_t format) {
    return name ? GetCEIDFromName(name, format) : kNoElement;
}

uint32_t G_CaveColors(void) { return kColorCount; }

CaveColor G_AtCaveColor(uint8_t id) {
    // An id above GALLMOND_CCID_MAX is clamped to it.
    return kPredefinedCaveColors[id <= GALLMOND_CCID_MAX ? id : GALLMOND_CCID_MAX];
}

uint8_t G_MatchPredefinedCaveColor(CaveColor* color) {
    // A null colour answers GALLMOND_CCID_MAX.
    return color ? MatchPredefinedCaveColor(*color) : GALLMOND_CCID_MAX;
}

uint8_t G_SetupCaveColorFromOther(CaveColor* color, const CaveColor* source) {
    return color && source ? SetupCaveColorFromOther(*color, *source) : GALLMOND_CCID_MAX;
}

uint8_t G_SetupCaveColorFromID(CaveColor* color, uint8_t id) {
    return color ? SetupCaveColorFromID(*color, id) : GALLMOND_CCID_MAX;
}

uint8_t G_SetupCaveColorFromHexString(CaveColor* color, const char* text) {
    // Of the G_ exports, only this one runs under guarded; a caught failure answers
    // GALLMOND_CCID_MAX, the same as a null colour.
    return guarded<uint8_t>(GALLMOND_CCID_MAX, [&] {
        return color ? SetupCaveColorFromHexString(*color, text, CaveSetData::Instance()) : GALLMOND_CCID_MAX;
    });
}
