// A game state for the element rules: a cave loaded from a text picture, the
// library's amoeba and slime decisions scripted, sounds and hosts recorded.
#pragma once

#include "core_test_support.h"
#include "game/core/grid_text.h"

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qx7k::test {

// Answers of the library's random decisions, in call order; `otherwise` once
// the script has run out.
struct ScriptedAnswers {
    std::deque<uint8_t> script;
    uint8_t otherwise = 0;
    int calls = 0;
    std::vector<int> arguments;

    uint8_t next(int argument) {
        ++calls;
        arguments.push_back(argument);
        if (script.empty())
            return otherwise;
        const uint8_t answer = script.front();
        script.pop_front();
        return answer;
    }
};

inline ScriptedAnswers& amoebaAnswers() {
    static ScriptedAnswers answers;
    return answers;
}
inline ScriptedAnswers& slimeAnswers() {
    static ScriptedAnswers answers;
    return answers;
}

inline LibraryApi scriptedLibrary() {
    LibraryApi api = linkedLibrary();
    api.CP_AmoebaMoves = [](CaveParamsBlock*, uint8_t fast) { return amoebaAnswers().next(fast); };
    api.CP_SlimeLetsThrough = [](CaveParamsBlock*, int32_t level) { return slimeAnswers().next(level); };
    return api;
}

// The rows of a picture, joined into one text.
inline std::string picture(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// The first seed whose generator passes the test (the draws a case needs).
inline uint32_t seedWhere(const std::function<bool(GameRandom&)>& wanted) {
    for (uint32_t seed = 0; seed < 1000000; ++seed) {
        GameRandom random;
        random.seed(seed);
        if (wanted(random))
            return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// A seed whose next draws of 0..range-1 are the given values.
inline uint32_t seedDrawing(const std::vector<int>& draws, int range) {
    return seedWhere([&](GameRandom& random) {
        for (int d : draws)
            if (random.next(range) != d)
                return false;
        return true;
    });
}

// One cave on its own game state; the scripted answers start empty.
struct ScanCave {
    ScanCave() {
        host.attachTo(game);
        amoebaAnswers() = {};
        slimeAnswers() = {};
        game.keys = &keys;
        game.cave.currentParams = &params;
        game.cave.gra.maxAmoeba = 1000;
        game.cave.gra.magicWallTimer = 10;
        game.cave.gra.ticksPerScan = 1;
        game.cave.gra.diamondValue = 5;
        game.cave.gra.timeLeft = 100;
        game.player.lives = 3;
    }

    // The picture covers the grid from (0, 0): its outer frame is the ring, the
    // cells inside are the cave. The player stands on the first 'P'.
    void load(const std::vector<std::string>& rows) {
        width_ = static_cast<int>(rows.at(0).size());
        height_ = static_cast<int>(rows.size());
        game.cave.gra.innerWidth = width_ - 4;
        game.cave.gra.innerHeight = height_ - 4;
        loadGridText(game.cave.grid, 0, 0, picture(rows));
        game.player.x = game.player.y = 0;
        for (int x = 0; x < width_; ++x)
            for (int y = 0; y < height_; ++y) {
                CellRecord& cell = game.cave.grid.at(x, y);
                cell.frame = 0;
                cell.animPhase = 0;
                cell.scale = 1.0;
                cell.absorbed = kNoAbsorbed;
                cell.drawX = cell.absorbStartX = cell.absorbTargetX = x;
                cell.drawY = cell.absorbStartY = cell.absorbTargetY = y;
                if (game.cave.grid.code(x, y) == kPlayer &&
                    game.cave.grid.code(game.player.x, game.player.y) != kPlayer) {
                    game.player.x = x;
                    game.player.y = y;
                }
            }
    }

    std::string dump() const { return dumpGrid(game.cave.grid, 0, 0, width_, height_); }

    // The pending sound events: "event:(x,y)" in grid coordinates, "xN" when
    // N events were queued.
    std::string events() const {
        std::ostringstream out;
        for (int e = 1; e <= kSoundEventCount; ++e) {
            const SoundEventSlot& slot = game.soundEvents[static_cast<std::size_t>(e)];
            if (slot.pending <= 0)
                continue;
            if (out.tellp() > 0)
                out << " ";
            out << e << ":(" << slot.x << "," << -slot.y << ")";
            if (slot.pending > 1)
                out << "x" << slot.pending;
        }
        return out.str();
    }

    LibraryApi library = scriptedLibrary();
    CaveParamsBlock params{};
    RecordingHost host;
    RecordingSound sound;
    GameState game{library, host, sound};
    KeyStateTable keys;

private:
    int width_ = 0;
    int height_ = 0;
};

class ScanTest : public ::testing::Test, public ScanCave {};

using Rows = std::vector<std::string>;

// One row of an engine's rule table: a cave, N scans, the cave and the
// pending sound events after them.
struct RuleCase {
    const char* name;
    Rows before;
    int scans;
    Rows after;
    std::string events;
    void (*setup)(ScanCave&) = nullptr;
};

template <std::size_t N>
void checkRuleCases(const RuleCase (&cases)[N], void (*scan)(GameState&), bool oldFormat) {
    for (const RuleCase& c : cases) {
        ScanCave cave;
        cave.params.oldFormat = oldFormat ? 1 : 0;
        cave.load(c.before);
        if (c.setup)
            c.setup(cave);
        for (int i = 0; i < c.scans; ++i)
            scan(cave.game);
        EXPECT_EQ(cave.dump(), picture(c.after)) << c.name;
        EXPECT_EQ(cave.events(), c.events) << c.name;
    }
}

inline void activeWall(ScanCave& cave) { cave.game.player.magicWallState = MagicWallState::Active; }

// Boulders and diamonds at rest on what neither engine lets them move off,
// with the same end in both.
inline const RuleCase kRestingObjectCases[] = {
    {"diamonds at rest stay on dirt, steel wall, the voodoo doll and a dormant magic wall",
     {"WWWWWWWWWWW", "W         W", "W d d d d W", "W . W F M W", "W         W", "WWWWWWWWWWW"},
     1,
     {"WWWWWWWWWWW", "W         W", "W d d d d W", "W . W F M W", "W         W", "WWWWWWWWWWW"},
     ""},
    {"boulders at rest stay on dirt, steel wall, the voodoo doll and a dormant magic wall",
     {"WWWWWWWWWWW", "W         W", "W r r r r W", "W . W F M W", "W         W", "WWWWWWWWWWW"},
     1,
     {"WWWWWWWWWWW", "W         W", "W r r r r W", "W . W F M W", "W         W", "WWWWWWWWWWW"},
     ""},
    {"a boulder at rest stays on an active magic wall",
     {"WWWWW", "W   W", "W r W", "W M W", "W   W", "WWWWW"},
     1,
     {"WWWWW", "W   W", "W r W", "W M W", "W   W", "WWWWW"},
     "8:(2,3)",
     activeWall},
    {"a boulder at rest stays above a firefly that moves away this scan",
     {"WWWWWW", "W    W", "W r  W", "W Q  W", "WwwwwW", "WWWWWW"},
     1,
     {"WWWWWW", "W    W", "W r  W", "WQ   W", "WwwwwW", "WWWWWW"},
     ""},
};

// Diamonds at rest on steel wall, a dormant magic wall, a wall they cannot
// roll off and dirt: the cave stays as it is, and with particles on each
// diamond draws once from the effects generator, whatever lies below it.
inline void checkRestingDiamondsSparkle(void (*scan)(GameState&), bool oldFormat) {
    const Rows cave = {"WWWWWWWWWWW", "W         W", "W d d d d W",
                       "W.W.M.w...W", "W         W", "WWWWWWWWWWW"};
    constexpr int kDiamonds = 4;
    // Whether each diamond, in the order of the scan, sparkles.
    auto draws = [](GameRandom& random) {
        std::vector<bool> sparkles;
        for (int i = 0; i < kDiamonds; ++i)
            sparkles.push_back(random.next(80) == 0);
        return sparkles;
    };
    const std::vector<bool> none(kDiamonds, false);
    std::vector<bool> lastOnly = none;
    lastOnly.back() = true;
    for (const std::vector<bool>& wanted : {none, lastOnly}) {
        ScanCave scanned;
        scanned.params.oldFormat = oldFormat ? 1 : 0;
        scanned.load(cave);
        scanned.game.config.options[kOptionParticles] = 1;
        const uint32_t seed = seedWhere([&](GameRandom& random) { return draws(random) == wanted; });
        scanned.game.effectsRandom.seed(seed);
        scan(scanned.game);
        EXPECT_EQ(scanned.dump(), picture(cave));
        int active = 0;
        for (const TParticle& particle : scanned.game.screen.particles)
            active += particle.active ? 1 : 0;
        EXPECT_EQ(active, wanted == none ? 0 : 1);
        if (wanted == none) {
            GameRandom expected;
            expected.seed(seed);
            draws(expected);
            EXPECT_EQ(scanned.game.effectsRandom.state(), expected.state());
        }
    }
}

} // namespace qx7k::test
