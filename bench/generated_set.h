// The generated sets of the library benchmarks, as BDCFF text: 100 caves of
// 40 x 22 with maps, objects and a random fill; and a set built like the
// published ones.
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

// 40 caves as published sets hold them: remarks on the set and the caves, a
// [mapcodes] table, maps of 40 x 22 written with its codes (mostly dirt, walls
// and space, boulders and diamonds among them) and a few objects, some for
// certain levels.
inline std::string realisticSet() {
    std::string text = "; Made for the import benchmark\n\n[BDCFF]\nVersion=0.5\n[game]\nName=Realistic\n"
                       "Author=Bench\nDate=2026-12-14\nLevels=5\nLives=3 9\nCaves=40\n"
                       "Remark=Forty caves as published sets hold them.\nRemark=Maps use the codes below.\n"
                       "[mapcodes]\nLength=1\n.=SPACE\nd=DIRT\nW=WALL\nS=STEELWALL\nr=BOULDER\n"
                       "x=DIAMOND\nq=FIREFLYl\nB=BUTTERFLYd\na=AMOEBA\nm=MAGICWALL\nP=INBOX\nX=OUTBOX\n"
                       "[/mapcodes]\n";
    for (int c = 0; c < 40; ++c) {
        const std::string n = std::to_string(c);
        text += "[cave]\nName=Cave " + n + "\nDescription=Cave " + n +
                " of the set.\nRemark=Tested on every level.\nRemark=The exit is in the lower right.\n"
                "Author=Bench\nCaveScheduling=ms\nSize=40 22 0 0 39 21\n"
                "Colors=#000000 #000000 #B5651D #8A8A8A #F4E3A1 #3FA34D #5BC0EB\n"
                "FrameTime=160 150 140 130 120\nCaveTime=150 140 130 120 110\n"
                "DiamondsRequired=8 10 12 14 16\nDiamondValue=10 15\nHatchingDelay=21\n"
                "RandSeed=11 12 13 14 15\nInitialFill=DIRT\nAmoebaTime=100\nMagicWallTime=50\n[map]\n";
        for (int y = 0; y < 22; ++y) {
            std::string row(40, 'd');
            for (int x = 0; x < 40; ++x) {
                const int h = (x * 31 + y * 17 + c * 7) % 97;
                if (y == 0 || y == 21 || x == 0 || x == 39)
                    row[x] = 'S';
                else if (y % 7 == 0 && x % 13 != c % 13)
                    row[x] = 'W';
                else if (h < 12)
                    row[x] = '.';
                else if (h < 20)
                    row[x] = 'r';
                else if (h < 23)
                    row[x] = 'x';
                else if (h == 23)
                    row[x] = (c % 2 == 0) ? 'q' : 'B';
            }
            if (y == 2)
                row[2] = 'P';
            if (y == 19)
                row[37] = 'X';
            if (y == 10 && c % 5 == 0)
                row[20] = 'a';
            text += row + "\n";
        }
        text += "[/map]\n[objects]\nLine=3 4 12 4 WALL\nPoint=5 3 DIAMOND\n[Level=3,4,5]\n"
                "FillRect=20 15 26 18 WALL SPACE\nPoint=23 16 FIREFLYr\n[/Level]\n[/objects]\n[/cave]\n";
    }
    return text + "[/game]\n[/BDCFF]\n";
}

} // namespace gallmond::bench
