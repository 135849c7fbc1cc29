// The element table: 41 cave elements with their names, map characters and labels.
#pragma once

#include <gallmond/gallmond.h>

#include <array>
#include <string_view>

namespace gallmond {

inline constexpr CEID kElementCount = GALLMOND_CEID_NONE;
// The id that stands for no element: one past the last (not E_NONE, the
// element named NONE).
inline constexpr CEID kNoElement = GALLMOND_CEID_NONE;

enum Element : CEID {
    E_VIRTUALRAND = 0,
    E_SPACE,
    E_DIRT,
    E_WALL,
    E_MAGICWALL,
    E_STEELWALL,
    E_HEXPANDINGWALL,
    E_BOULDER,
    E_DIAMOND,
    E_AMOEBA,
    E_FIREFLYl,
    E_FIREFLYu,
    E_FIREFLYr,
    E_FIREFLYd,
    E_BUTTERFLYl,
    E_BUTTERFLYu,
    E_BUTTERFLYr,
    E_BUTTERFLYd,
    E_INBOX,
    E_OUTBOX,
    E_SLIME,
    E_DUMMY,
    E_HIDDENOUTBOX,
    E_VEXPANDINGWALL,
    E_EXPANDINGWALL,
    E_BOULDERf,
    E_DIAMONDf,
    E_DIAMONDBIRTH1,
    E_DIAMONDBIRTH2,
    E_DIAMONDBIRTH3,
    E_DIAMONDBIRTH4,
    E_DIAMONDBIRTH5,
    E_STEELWALLDESTRUCTABLE,
    E_UNKNOWN,
    E_STONEFLYl,
    E_STONEFLYu,
    E_STONEFLYr,
    E_STONEFLYd,
    E_TIMEPENALTY,
    E_GRAVESTONE,
    E_NONE,
};
static_assert(E_NONE == 40);

extern const std::array<CaveElement, kElementCount> CaveElementTable;

// Format numbers of cave-set files.
enum FileFormat : uint8_t { FF_BDCFF = 0, FF_OldQX7K = 1, FF_NewQX7K = 2 };

// First element whose map character of that format equals code; kNoElement when none.
CEID GetCEIDFromCode(char code, uint8_t format);
// First element whose name (format 0) or label (formats 1, 2) equals the text,
// ignoring the case of A..Z; kNoElement when none.
CEID GetCEIDFromName(std::string_view name, uint8_t format);
inline CEID GetCEIDByName(std::string_view name) { return GetCEIDFromName(name, FF_BDCFF); }

// The element's name for texts (zero-terminated); "?" for an id without one.
inline std::string_view elementName(CEID id) { return id < kElementCount ? CaveElementTable[id].name : "?"; }

} // namespace gallmond
