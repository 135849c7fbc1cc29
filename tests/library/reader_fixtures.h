// Cave-set texts that the reader tests read, shared with the round-trip tests.
#pragma once

#include <string>

namespace gallmond::test {

// The [game] section: texts, lives, levels, remarks, an unknown attribute and
// a [mapcodes] table with a repeated and an unknown code; a cave after [/game].
inline const std::string kGameFixture = "[BDCFF]\n"
                                        "Version=0.5\n"
                                        "[game]\n"
                                        "Name=Test\n"
                                        "Lives=4 10\n"
                                        "Levels=5\n"
                                        "Remark=50%\n"
                                        "Remark=%s%n\n"
                                        "Foo=1\n"
                                        "[mapcodes]\n"
                                        "Length=1\n"
                                        "x=BOULDER\n"
                                        "x=DIAMOND\n"
                                        "y=NOSUCH\n"
                                        "[/mapcodes]\n"
                                        "[/game]\n"
                                        "[cave]\n"
                                        "Name=after end\n"
                                        "[/cave]\n"
                                        "[/BDCFF]";

// Two caves: a map with a random cell, objects on some levels and a demo; and
// a cave whose size comes from its map.
inline const std::string kCaveFixture = "[BDCFF]\n"
                                        "[game]\n"
                                        "Name=Caves\n"
                                        "Levels=5\n"
                                        "[cave]\n"
                                        "Name=First\n"
                                        "CaveScheduling=bd1\n"
                                        "Size=6 4 0 0 5 3\n"
                                        "CaveTime=100 90 80 70 60\n"
                                        "DiamondsRequired=5\n"
                                        "RandomFill=BOULDER 40\n"
                                        "Colors=Black Red White\n"
                                        "Remark=made for the tests\n"
                                        "[map]\n"
                                        "WWWWWW\n"
                                        "WP.d@W\n"
                                        "W rr W\n"
                                        "WWWWWW\n"
                                        "[/map]\n"
                                        "[objects]\n"
                                        "[Level=2,3]\n"
                                        "Point=2 2 DIAMOND\n"
                                        "[/Level]\n"
                                        "[/objects]\n"
                                        "[demo]\n"
                                        "rrd\n"
                                        "ddl\n"
                                        "u\n"
                                        "[/demo]\n"
                                        "[/cave]\n"
                                        "[cave]\n"
                                        "Name=Second\n"
                                        "[map]\n"
                                        "WWW\n"
                                        "WXW\n"
                                        "[/map]\n"
                                        "[/cave]\n"
                                        "[/game]\n"
                                        "[/BDCFF]\n";

} // namespace gallmond::test
