#include "cave_route.h"

#include "game/core/actions.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/grid_text.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qx7k::test {
namespace {

struct Move {
    char token;
    int action;
    int dx, dy;
};

constexpr Move kMoves[] = {
    {'R', kActionRight, 1, 0},
    {'L', kActionLeft, -1, 0},
    {'U', kActionUp, 0, -1},
    {'D', kActionDown, 0, 1},
};

const Move* findMove(char token) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(token)));
    for (const Move& m : kMoves)
        if (m.token == upper)
            return &m;
    return nullptr;
}

// Long enough for any hatching, story or uncover of a cave up to 200 x 200.
constexpr int kStartTicks = 20000;
constexpr int kPushAttempts = 40;

} // namespace

CaveRoute::CaveRoute(GameState& game, KeyStateTable& keyTable) : g(game), keys_(keyTable) {}

int CaveRoute::key(int action) const {
    return g.config.keyBindings.primary[static_cast<std::size_t>(action)];
}

void CaveRoute::tick() {
    const bool playing = g.state == GameStateId::Playing && !g.paused;
    GameTick(g);
    const int32_t T = std::max(g.gra.ticksPerScan, 1);
    if (playing && g.tickCount % T == T - 1)
        ++scans_;
}

void CaveRoute::scanHolding(std::initializer_list<int> actions) {
    const int32_t T = std::max(g.gra.ticksPerScan, 1);
    // The key must be down on the tick before the scan: that tick copies the held
    // input into the input the scan moves by.
    while ((g.tickCount + 2) % T != T - 1)
        tick();
    for (int action : actions)
        keys_.press(key(action));
    tick();
    tick();
    for (int action : actions)
        keys_.release(key(action));
}

testing::AssertionResult CaveRoute::start(int32_t cave, int32_t level) {
    g.gra.currentCave = cave;
    g.gra.level = level;
    StartGame(g, false);
    if (g.gra.currentCave != cave || g.gra.level != level || g.gra.loadedCave != cave)
        return testing::AssertionFailure() << "cave " << cave << " level " << level + 1 << " did not start";
    if (g.gra.ticksPerScan < 2)
        return testing::AssertionFailure() << "a scan on every tick: one key press would move twice";
    for (int t = 0; t < kStartTicks && !(g.state == GameStateId::Playing && g.player.inputEnabled); ++t) {
        if (g.state == GameStateId::PreStart) {
            keys_.press(key(kActionPick));
            tick();
            keys_.release(key(kActionPick));
        } else {
            tick();
        }
    }
    if (g.state != GameStateId::Playing || !g.player.inputEnabled)
        return testing::AssertionFailure() << "the player was never born\n" << describe();
    scans_ = 0;
    return testing::AssertionSuccess();
}

testing::AssertionResult CaveRoute::step(char token) {
    PlayerState& p = g.player;
    const int32_t x = p.x, y = p.y;
    const Move* move = findMove(token == '>' ? 'R' : token == '<' ? 'L' : token);
    if (token == '.') {
        scanHolding({});
    } else if (!move) {
        return testing::AssertionFailure() << "no such step '" << token << "'";
    } else if (token == '>' || token == '<') {
        for (int i = 0; i < kPushAttempts && p.x == x && p.y == y && !p.dead; ++i)
            scanHolding({move->action});
    } else if (std::islower(static_cast<unsigned char>(token))) {
        scanHolding({kActionPick, move->action});
    } else {
        scanHolding({move->action});
    }
    if (p.dead)
        return testing::AssertionFailure() << "the player died\n" << describe();
    if (token == '.')
        return testing::AssertionSuccess();
    const bool stays = std::islower(static_cast<unsigned char>(token));
    const int32_t ex = stays ? x : x + move->dx, ey = stays ? y : y + move->dy;
    if (p.x != ex || p.y != ey)
        return testing::AssertionFailure() << "the player went from (" << x << "," << y << ") to (" << p.x
                                           << "," << p.y << ") instead of (" << ex << "," << ey << ")\n"
                                           << describe();
    return testing::AssertionSuccess();
}

std::string expandRoute(std::string_view route) {
    std::string steps;
    for (std::size_t i = 0; i < route.size();) {
        const char token = route[i++];
        if (token == ' ' || token == '\n')
            continue;
        int count = 0;
        while (i < route.size() && std::isdigit(static_cast<unsigned char>(route[i])))
            count = count * 10 + (route[i++] - '0');
        steps.append(static_cast<std::size_t>(std::max(count, 1)), token);
    }
    return steps;
}

testing::AssertionResult CaveRoute::play(std::string_view route) {
    const std::string steps = expandRoute(route);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const char token = steps[i];
        if (g.state != GameStateId::Playing)
            return testing::AssertionFailure() << "step " << i + 1 << " '" << token
                                               << "' after the cave was left (state " << g.state << ")";
        testing::AssertionResult result = step(token);
        if (trace)
            *trace << "step " << i + 1 << " '" << token << "'\n" << describe();
        if (!result)
            return testing::AssertionFailure()
                   << "step " << i + 1 << " '" << token << "': " << result.message();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult CaveRoute::takeTimeBonus() {
    if (g.state != GameStateId::TimeBonus)
        return testing::AssertionFailure() << "no time bonus (state " << g.state << ")";
    // The count goes down a second per tick: a thousand seconds at most.
    for (int t = 0; t < 1100 && g.state == GameStateId::TimeBonus; ++t)
        tick();
    if (g.state == GameStateId::TimeBonus)
        return testing::AssertionFailure() << "the time bonus does not end";
    return testing::AssertionSuccess();
}

std::string CaveRoute::describe() const {
    std::ostringstream out;
    out << DumpGrid(g.grid, 1, 1, g.gra.innerWidth + 2, g.gra.innerHeight + 2) << "player (" << g.player.x
        << "," << g.player.y << ")" << (g.player.dead ? " dead" : "") << ", time left " << g.gra.timeLeft
        << ", diamonds needed " << g.gra.diamondsNeeded << ", scans " << scans_ << ", state " << g.state
        << "\n";
    return out.str();
}

} // namespace qx7k::test
