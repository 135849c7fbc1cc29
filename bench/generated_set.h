// The generated set of the library benchmarks: 100 caves of 40 x 22 with maps,
// objects and a random fill, as BDCFF text.
#pragma once

#include <string>

namespace gallmond::bench {

inline std::string generatedSet() {
    std::string text = "[BDCFF]\n[game]\nName=Generated\nLevels=5\n";
    for (int c = 0; c < 100; ++c) {
        text += "[cave]\nName=Cave " + std::to_string(c) +
                "\nCaveScheduling=bd1\nSize=40 22 0 0 39 21\nCaveTime=150 140 130 120 110\n"
                "DiamondsRequired=10 12 14 16 18\nRandomFill=BOULDER 50 DIAMOND 10\nColors=Black Red "
                "White\n[map]\n";
        for (int y = 0; y < 22; ++y) {
            std::string row(40, '.');
            for (int x = 0; x < 40; ++x)
                if (y == 0 || y == 21 || x == 0 || x == 39)
                    row[x] = 'W';
                else if ((x * 7 + y * 3 + c) % 11 == 0)
                    row[x] = 'r';
                else if ((x + y * 5 + c) % 17 == 0)
                    row[x] = 'd';
            text += row + "\n";
        }
        text += "[/map]\n[objects]\nLine=1 1 20 10 WALL\nFillRect=5 5 10 9 WALL SPACE\nPoint=3 3 DIAMOND\n"
                "[Level=2,3]\nRaster=2 2 5 3 3 3 BOULDER\n[/Level]\n[/objects]\n[/cave]\n";
    }
    return text + "[/game]\n[/BDCFF]\n";
}

} // namespace gallmond::bench
