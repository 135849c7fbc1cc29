/*
 * Builds and matches colour records: ids give predefined records, names give ids, and text is read
 * either as an "atari" palette entry or as a hex RGB value. Hex values are then matched against
 * the predefined colours, so a known RGB gets that colour's id and name. An atari value keeps the
 * Custom record with computed channels, and entries above 255 are logged through the cave set.
 */
#include "colors.h"

#include "ascii.h"
#include "cave_set_data.h"
#include "hex_number.h"
#include "log.h"

#include <cstring>

namespace gallmond {
namespace {

constexpr std::array<Rgb, 16> kAtariBase = {{
    {0, 0, 0},
    {56, 0, -148},
    {63, -14, -93},
    {58, -26, -20},
    {42, -31, 56},
    {17, -31, 122},
    {-11, -24, 164},
    {-37, -13, 173},
    {-56, 0, 148},
    {-63, 14, 93},
    {-58, 26, 20},
    {-42, 31, -56},
    {-17, 31, -122},
    {11, 24, -164},
    {37, 13, -173},
    {56, 0, -148},
}};

// Keeps a channel within 0..255.
int32_t clampByte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Copies only the three channels, so the record's id and name stay as they were.
void setRgb(CaveColor& color, uint32_t rgb) {
    const CaveColor split = makeCaveColor(0, rgb);
    color.red = split.red;
    color.green = split.green;
    color.blue = split.blue;
}

} // namespace

// The upper nibble picks the base row and the lower nibble adds 16 per step before clamping;
// example: entry 0x23 uses row 2 and adds 48 to each of its channels.
Rgb atariColor(uint8_t entry) {
    const Rgb& base = kAtariBase[entry >> 4];
    const int32_t lum = 16 * (entry & 0x0F);
    return {clampByte(base.red + lum), clampByte(base.green + lum), clampByte(base.blue + lum)};
}

CCID GetCCIDByName(const char* name) {
    if (!name) {
        logFailedPrecondition("GetCCIDByName", "!name");
        return GALLMOND_CCID_MAX;
    }
    // Exact, case-sensitive comparison; the first matching name wins.
    for (std::size_t id = 0; id < std::size(kCaveColorNames); ++id)
        if (std::strcmp(kCaveColorNames[id], name) == 0)
            return static_cast<CCID>(id);
    return GALLMOND_CCID_MAX;
}

CCID SetupCaveColorFromID(CaveColor& color, CCID id) {
    // An id above GALLMOND_CCID_MAX takes the last predefined record.
    color = kPredefinedCaveColors[id <= GALLMOND_CCID_MAX ? id : GALLMOND_CCID_MAX];
    return color.id;
}

CCID SetupCaveColorFromOther(CaveColor& color, const CaveColor& source) {
    color = source;
    return color.id;
}

CCID MatchPredefinedCaveColor(CaveColor& color) {
    for (const CaveColor& p : kPredefinedCaveColors) {
        // The Custom record is skipped so it is never returned as a match.
        if (p.id == GALLMOND_CCID_CUSTOM)
            continue;
        if (p.red == color.red && p.green == color.green && p.blue == color.blue) {
            color.id = p.id;
            color.nameRef = p.nameRef;
            return p.id;
        }
    }
    // No match: the record becomes Custom with its channels kept, and the return value is
    // GALLMOND_CCID_MAX.
    color.id = GALLMOND_CCID_CUSTOM;
    color.nameRef = kPredefinedCaveColors[GALLMOND_CCID_CUSTOM].nameRef;
    return GALLMOND_CCID_MAX;
}

CCID SetupCaveColorFromHexString(CaveColor& color, const char* text, CaveSetData& set) {
    // Starting from the Custom record means a null text leaves id 16 with channels -1.
    color = kPredefinedCaveColors[GALLMOND_CCID_CUSTOM];
    if (!text)
        return GALLMOND_CCID_MAX;
    const std::string_view view(text);
    // A prefix test ignoring ASCII case; substr on a shorter text just yields the whole text.
    if (equalsIgnoreAsciiCase(view.substr(0, 5), "atari")) {
        const auto value = static_cast<int32_t>(readHex(view.substr(5)));
        if (value >= 0 && value <= 255) {
            const Rgb rgb = atariColor(static_cast<uint8_t>(value));
            color.red = rgb.red;
            color.green = rgb.green;
            color.blue = rgb.blue;
        } else if (value > 255) {
            set.Log(MakeLogPrefix("SetupCaveColorFromHexString") + SPRTS("InvalidAtariColor.Data[%s]", text),
                    false, true);
        }
        // The atari path never matches predefined colours, so the record's id stays Custom.
        return GALLMOND_CCID_MAX;
    }
    // One leading '#' is skipped before reading the hex value.
    setRgb(color, readHex(view.substr(view.starts_with('#') ? 1 : 0)));
    return MatchPredefinedCaveColor(color);
}

} // namespace gallmond
