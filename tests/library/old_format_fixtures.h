// Texts and helpers shared by the tests of the older cave format.
#pragma once

#include "cave_params.h"

#include <string>
#include <utility>
#include <vector>

namespace gallmond::test {

// Six colours of three values each.
inline constexpr const char* kOldColours = "10,20,30,1,2,3,4,5,6,7,8,9,11,12,13,14,15,16,\n";

// Three optional values (cave delay 7, bonus life 650, amoeba threshold 150),
// the random-fill array +++o* and the lists of random seeds 1-5, diamonds
// required 6-10 and cave times 11-15.
inline constexpr const char* kOldTail = "7,650,150,\n"
                                        "+++o*\n"
                                        "1,2,3,4,5,\n"
                                        "6,7,8,9,10,\n"
                                        "11,12,13,14,15,\n";

// Two caves with descriptions: the first without a random-fill array, the
// second with an array, optional values and the per-level lists.
inline std::string twoCaveFile() {
    return std::string("(First cave)\n}\n") + "4,2,12,5,100,4,8,150,b,\n" + kOldColours +
           "{\n"
           "#.o*\n"
           ",Z&W\n"
           "\n(Second\ncave)\n}\n"
           "3,1,5,1,50,10,4,99,x,\n" +
           kOldColours + kOldTail +
           "{\n"
           "SoW\n";
}

using FillEntries = std::vector<std::pair<int, int>>;

// The random-fill list as (element, probability) pairs in list order.
inline FillEntries fillList(const CaveParamsExt& params) {
    FillEntries list;
    for (uint32_t i = 0; i < params.GetRandomFillElements(); ++i)
        list.emplace_back(params.AtRandomFillElement(i)->element, params.AtRandomFillElement(i)->probability);
    return list;
}

} // namespace gallmond::test
