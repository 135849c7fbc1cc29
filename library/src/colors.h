// The predefined colours, the palette of the "atari" colour values and the
// colour-record set-up.
#pragma once

#include <gallmond/gallmond.h>

#include <array>
#include <string_view>

namespace gallmond {

class CaveSetData;

inline constexpr CCID kColorCount = GALLMOND_CCID_MAX; // real colour ids: 0..16

// Record constructors: (): id 17 without a name and values 0; (id): the id
// with the name of that id and values -1; (id, 0xRRGGBB): the id, its name
// and the split value.
constexpr CaveColor makeCaveColor() {
    CaveColor c{};
    c.id = GALLMOND_CCID_MAX;
    return c;
}

constexpr CaveColor makeCaveColor(CCID id) {
    CaveColor c{};
    c.id = id;
    c.nameRef = id <= GALLMOND_CCID_MAX ? id + 1u : 0u;
    c.red = c.green = c.blue = -1;
    return c;
}

constexpr CaveColor makeCaveColor(CCID id, uint32_t rgb) {
    CaveColor c = makeCaveColor(id);
    c.red = static_cast<int32_t>((rgb >> 16) & 0xFF);
    c.green = static_cast<int32_t>((rgb >> 8) & 0xFF);
    c.blue = static_cast<int32_t>(rgb & 0xFF);
    return c;
}

// The 18 predefined records, ids 0..17.
inline constexpr std::array<CaveColor, 18> kPredefinedCaveColors = {
    makeCaveColor(0, 0x000000),  makeCaveColor(1, 0xFFFFFF),  makeCaveColor(2, 0x894036),
    makeCaveColor(3, 0x7ABFC7),  makeCaveColor(4, 0x8A46AE),  makeCaveColor(5, 0x68A941),
    makeCaveColor(6, 0x3E31A2),  makeCaveColor(7, 0xD0DC71),  makeCaveColor(8, 0x905F25),
    makeCaveColor(9, 0x5C4700),  makeCaveColor(10, 0xBB776D), makeCaveColor(11, 0x555555),
    makeCaveColor(12, 0x808080), makeCaveColor(13, 0xACEA88), makeCaveColor(14, 0x7C70DA),
    makeCaveColor(15, 0xABABAB), makeCaveColor(16),           makeCaveColor(17),
};

struct Rgb {
    int32_t red, green, blue;
};
// Entry 16*hue + luminance of the palette of the "atari" colour values.
Rgb atariColor(uint8_t entry);

CCID GetCCIDByName(const char* name);
CCID SetupCaveColorFromID(CaveColor& color, CCID id);
CCID SetupCaveColorFromOther(CaveColor& color, const CaveColor& source);
// Returns the id of the matched predefined colour, or 17 when the record stays
// "Custom" (id 16): callers read the record's id, not the result.
CCID MatchPredefinedCaveColor(CaveColor& color);
// An "atari" entry beyond the palette is logged in the set's log.
CCID SetupCaveColorFromHexString(CaveColor& color, const char* text, CaveSetData& set);

} // namespace gallmond
