// Cave sections shared by the tests that play whole caves.
#pragma once

#include <string>

namespace qx7k::test {

// The corridor cave's map, and the same after the player has walked it to
// the exit.
inline const std::string kCorridorMap = "WWWWWWWWWW\n"
                                        "WP.d.d.dXW\n"
                                        "W...r....W\n"
                                        "W........W\n"
                                        "W........W\n"
                                        "WWWWWWWWWW\n";
inline const std::string kCorridorWalked = "WWWWWWWWWW\n"
                                           "W       PW\n"
                                           "W...r....W\n"
                                           "W........W\n"
                                           "W........W\n"
                                           "WWWWWWWWWW\n";

// A corridor of dirt and three diamonds (two needed) from the player to the
// exit, six ticks a scan, fifty seconds.
inline const std::string kCorridorCave = "[cave]\n"
                                         "Name=Corridor\n"
                                         "CaveScheduling=ms\n"
                                         "Size=10 6 0 0 9 5\n"
                                         "FrameTime=100\n"
                                         "CaveTime=50\n"
                                         "DiamondsRequired=2\n"
                                         "DiamondValue=10 15\n"
                                         "TimeValue=3\n"
                                         "HatchingDelay=0\n"
                                         "[map]\n" +
                                         kCorridorMap +
                                         "[/map]\n"
                                         "[/cave]\n";

} // namespace qx7k::test
