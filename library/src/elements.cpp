/*
 * Holds the constant table of cave elements and turns a map character or a text into an element
 * id. Each row carries its id, a name, a label and one map character for each format family. The
 * character lookup builds two 256-entry tables once, on first use: one for BDCFF and one shared by
 * both QX7K formats. The name lookup scans the rows in order, so for both lookups the lowest id
 * wins where rows share a text or character.
 */
#include "elements.h"

#include "ascii.h"

namespace gallmond {

// The row at index i has id i, and the lookups rely on this order. For example, rows 14 and 34
// share 'C' in their second field, so a lookup through that field yields 14.
const std::array<CaveElement, kElementCount> CaveElementTable = {{
    {0, "VIRTUALRAND", '@', "element losowy", ','},
    {1, "SPACE", ' ', "puste", '.'},
    {2, "DIRT", '.', "gabka", '+'},
    {3, "WALL", 'w', "mur", '='},
    {4, "MAGICWALL", 'M', "migajacy mur", '"'},
    {5, "STEELWALL", 'W', "ramka", '#'},
    {6, "HEXPANDINGWALL", 'x', "rozrastajacy mur", '%'},
    {7, "BOULDER", 'r', "kamien", 'o'},
    {8, "DIAMOND", 'd', "diament", '*'},
    {9, "AMOEBA", 'a', "lawa", '&'},
    {10, "FIREFLYl", 'Q', "kwadrat lewo", '/'},
    {11, "FIREFLYu", 'o', "kwadrat gora", '|'},
    {12, "FIREFLYr", 'O', "kwadrat prawo", '-'},
    {13, "FIREFLYd", 'q', "kwadrat dol", '\\'},
    {14, "BUTTERFLYl", 'C', "motyl lewo", '<'},
    {15, "BUTTERFLYu", 'b', "motyl gora", '^'},
    {16, "BUTTERFLYr", 'B', "motyl prawo", '>'},
    {17, "BUTTERFLYd", 'c', "motyl dol", 'v'},
    {18, "INBOX", 'P', "start", 'S'},
    {19, "OUTBOX", 'X', "wyjscie", 'W'},
    {20, "SLIME", 's', "lawa przepuszcz.", '~'},
    {21, "DUMMY", 'F', "lalka voodoo", 'I'},
    {22, "HIDDENOUTBOX", 'H', "", 'w'},
    {23, "VEXPANDINGWALL", 'v', "", 'X'},
    {24, "EXPANDINGWALL", 'e', "", 'x'},
    {25, "BOULDERf", 'R', "???", '?'},
    {26, "DIAMONDf", 'D', "???", '?'},
    {27, "DIAMONDBIRTH1", '?', "???", '?'},
    {28, "DIAMONDBIRTH2", '?', "???", '?'},
    {29, "DIAMONDBIRTH3", '?', "???", '?'},
    {30, "DIAMONDBIRTH4", '?', "???", '?'},
    {31, "DIAMONDBIRTH5", '?', "???", '?'},
    {32, "STEELWALLDESTRUCTABLE", 'E', "???", '$'},
    {33, "UNKNOWN", '?', "???", '?'},
    {34, "STONEFLYl", 'C', "???", '?'},
    {35, "STONEFLYu", 'b', "???", '?'},
    {36, "STONEFLYr", 'B', "???", '?'},
    {37, "STONEFLYd", 'c', "???", '?'},
    {38, "TIMEPENALTY", '?', "???", '?'},
    {39, "GRAVESTONE", 'G', "???", '?'},
    {40, "NONE", '?', "???", '?'},
}};

CEID GetCEIDFromCode(char code, uint8_t format) {
    // Format numbers above FF_NewQX7K match nothing.
    if (format > FF_NewQX7K)
        return kNoElement;
    // By map character, for BDCFF and for the own formats: a map reads one
    // look-up per cell.
    using CodeTable = std::array<CEID, 256>;
    // The lambda runs once, at the first call, and C++ makes that initialisation thread-safe.
    static const std::array<CodeTable, 2> kByCode = [] {
        std::array<CodeTable, 2> tables{};
        for (CodeTable& table : tables)
            table.fill(kNoElement);
        // Backwards, so the first element with a character keeps it.
        for (auto e = CaveElementTable.rbegin(); e != CaveElementTable.rend(); ++e) {
            // The cast to unsigned char keeps characters above 127 at indices 128..255 instead of
            // negative indices.
            tables[0][static_cast<unsigned char>(e->bdcffCode)] = e->id;
            tables[1][static_cast<unsigned char>(e->oldCode)] = e->id;
        }
        return tables;
    }();
    // FF_OldQX7K and FF_NewQX7K share the second table.
    return kByCode[format == FF_BDCFF ? 0 : 1][static_cast<unsigned char>(code)];
}

CEID GetCEIDFromName(std::string_view name, uint8_t format) {
    if (format > FF_NewQX7K)
        return kNoElement;
    // BDCFF compares names and both QX7K formats compare labels. The first matching row wins.
    for (const CaveElement& e : CaveElementTable)
        if (equalsIgnoreAsciiCase(format == FF_BDCFF ? e.name : e.label, name))
            return e.id;
    // This underscore spelling is accepted only for BDCFF, and only after no table row matched.
    if (format == FF_BDCFF && equalsIgnoreAsciiCase(name, "HEXPANDING_WALL"))
        return E_HEXPANDINGWALL;
    return kNoElement;
}

} // namespace gallmond
