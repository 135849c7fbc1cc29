/*
 * Wraps keywordNumber over each table of keywords.h, and maps engine scheduling numbers to and
 * from their tags.
 */
#include "keywords.h"

namespace gallmond {

uint8_t caveKeywordNumber(std::string_view text) { return keywordNumber(CaveKeywords, text); }

uint8_t caveSetKeywordNumber(std::string_view text) { return keywordNumber(CaveSetKeywords, text); }

uint8_t sectionNumber(std::string_view text) { return keywordNumber(SectionNames, text); }

uint8_t objectKindNumber(std::string_view text) { return keywordNumber(ObjectKinds, text); }

uint8_t engineNumber(std::string_view text) {
    // The search stops before "MAX", and a miss returns the table size 10, so both map to
    // kEngineUnknown.
    const uint8_t n = keywordNumber(EngineTags, text, kEngineUnknown);
    return n == EngineTags.size() ? kEngineUnknown : n;
}

std::string_view engineName(int scheduling) {
    return scheduling >= 0 && scheduling < kEngineUnknown ? EngineTags[static_cast<std::size_t>(scheduling)]
                                                          : EngineTags[kEngineUnknown];
}

} // namespace gallmond
