/*
 * Drives the game one tick at a time and presses the configured primary keys in the key table, so
 * that each step of a route is held over exactly one scan. start has to run first: it loads the
 * cave and ticks until the player takes input. play then expands the repeat counts and runs step
 * for each token, checking the player's cell after each one. takeTimeBonus is meant to follow once
 * the exit has been reached. The scan counter is bumped by tick while the game is playing and is
 * reset at the end of start, so scans() counts only the route's scans.
 */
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

// A route letter, the game action it presses, and the cell offset a move by it should give; y
// grows downward, so up is dy -1.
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

// Upper-cases the token so that r l u d share their entry with R L U D; it returns null for any
// other character, so step maps '>' and '<' to R and L before calling it.
const Move* findMove(char token) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(token)));
    for (const Move& m : kMoves)
        if (m.token == upper)
            return &m;
    return nullptr;
}

// Long enough for any hatching, story or uncover of a cave up to 200 x 200.
constexpr int kStartTicks = 20000;
// The most scans a push step holds its direction; the loop stops earlier as soon as the player's
// cell changes or the player dies.
constexpr int kPushAttempts = 40;

} // namespace

CaveRoute::CaveRoute(GameState& game, KeyStateTable& keyTable) : game_(game), keys_(keyTable) {}

// The action is used directly as an index into the primary bindings, so it must be one of the
// kAction values.
int CaveRoute::key(int action) const {
    return game_.config.keyBindings.primary[static_cast<std::size_t>(action)];
}

// Whether the game was playing is read before GameTick runs. A scan is counted when the tick count
// read afterwards sits at ticksPerScan - 1 modulo ticksPerScan: with 3 ticks per scan, that is
// counts 2, 5, 8 and so on. The clamp to 1 keeps the modulo from dividing by zero.
void CaveRoute::tick() {
    const bool playing = game_.machine.state == GameStateId::Playing && !game_.machine.paused;
    GameTick(game_);
    const int32_t ticksPerScan = std::max(game_.cave.gra.ticksPerScan, 1);
    if (playing && game_.machine.tickCount % ticksPerScan == ticksPerScan - 1)
        ++scans_;
}

void CaveRoute::scanHolding(std::initializer_list<int> actions) {
    const int32_t ticksPerScan = std::max(game_.cave.gra.ticksPerScan, 1);
    // The key must be down on the tick before the scan: that tick copies the held
    // input into the input the scan moves by.
    while ((game_.machine.tickCount + 2) % ticksPerScan != ticksPerScan - 1)
        tick();
    // The wait stops at a count t where t + 2 falls on the scan position, and the keys are held
    // over the two ticks that reach it: with 4 ticks per scan, the wait ends at count 1 and the
    // two ticks reach 3. An empty list gives a scan with no key held.
    for (int action : actions)
        keys_.press(key(action));
    tick();
    // The keys are released right after the scan, so the next scan does not move the player again;
    // this only works because start refuses caves with fewer than two ticks per scan.
    tick();
    for (int action : actions)
        keys_.release(key(action));
}

// The cave and level are set before StartGame, and the start counts as failed if the game changed
// either or loaded another cave; the message shows the level 1-based.
testing::AssertionResult CaveRoute::start(int32_t cave, int32_t level) {
    game_.cave.gra.currentCave = cave;
    game_.cave.gra.level = level;
    StartGame(game_, false);
    if (game_.cave.gra.currentCave != cave || game_.cave.gra.level != level ||
        game_.cave.gra.loadedCave != cave)
        return testing::AssertionFailure() << "cave " << cave << " level " << level + 1 << " did not start";
    if (game_.cave.gra.ticksPerScan < 2)
        return testing::AssertionFailure() << "a scan on every tick: one key press would move twice";
    // Each tick spent in PreStart holds pick for that one tick to get past it; the other states
    // just tick. The loop ends once the game is Playing with input enabled, or after kStartTicks
    // ticks.
    for (int t = 0;
         t < kStartTicks && !(game_.machine.state == GameStateId::Playing && game_.player.inputEnabled);
         ++t) {
        if (game_.machine.state == GameStateId::PreStart) {
            keys_.press(key(kActionPick));
            tick();
            keys_.release(key(kActionPick));
        } else {
            tick();
        }
    }
    if (game_.machine.state != GameStateId::Playing || !game_.player.inputEnabled)
        return testing::AssertionFailure() << "the player was never born\n" << describe();
    // Scans made during the uncover and the birth are not counted toward the route.
    scans_ = 0;
    return testing::AssertionSuccess();
}

testing::AssertionResult CaveRoute::step(char token) {
    PlayerState& p = game_.player;
    const int32_t x = p.x, y = p.y;
    // '.' is handled before the null check, because it has no Move.
    const Move* move = findMove(token == '>' ? 'R' : token == '<' ? 'L' : token);
    if (token == '.') {
        scanHolding({});
    } else if (!move) {
        return testing::AssertionFailure() << "no such step '" << token << "'";
    } else if (token == '>' || token == '<') {
        // Each attempt is one full scan holding the direction, so a boulder that needs several
        // tries is pushed without the route having to count them.
        for (int i = 0; i < kPushAttempts && p.x == x && p.y == y && !p.dead; ++i)
            scanHolding({move->action});
    } else if (std::islower(static_cast<unsigned char>(token))) {
        // A lowercase token holds pick together with the direction, and the player's cell is
        // expected not to change.
        scanHolding({kActionPick, move->action});
    } else {
        scanHolding({move->action});
    }
    // Death is checked before the position, so a player killed while moving is reported as dead
    // rather than as misplaced.
    if (p.dead)
        return testing::AssertionFailure() << "the player died\n" << describe();
    if (token == '.')
        return testing::AssertionSuccess();
    const bool stays = std::islower(static_cast<unsigned char>(token));
    // From (5,3), 'D' expects (5,4) and 'd' expects (5,3); '>' expects (6,3) however many attempts
    // it took.
    const int32_t ex = stays ? x : x + move->dx, ey = stays ? y : y + move->dy;
    if (p.x != ex || p.y != ey)
        return testing::AssertionFailure() << "the player went from (" << x << "," << y << ") to (" << p.x
                                           << "," << p.y << ") instead of (" << ex << "," << ey << ")\n"
                                           << describe();
    return testing::AssertionSuccess();
}

// A token followed by decimal digits is repeated that many times, and no digits or a count of 0
// give one copy: "R3 D" gives "RRRD" and "rL2.6" gives "rLL......". Only blanks and newlines are
// dropped; any other unknown character is kept and rejected later by step.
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
        // The state is checked before each step, so a route that goes on after leaving the cave
        // fails at its first extra step; steps are numbered from 1.
        if (game_.machine.state != GameStateId::Playing)
            return testing::AssertionFailure()
                   << "step " << i + 1 << " '" << token << "' after the cave was left (state "
                   << game_.machine.state << ")";
        testing::AssertionResult result = step(token);
        // The trace is written even for a step that fails, before the failure is returned.
        if (trace)
            *trace << "step " << i + 1 << " '" << token << "'\n" << describe();
        if (!result)
            return testing::AssertionFailure()
                   << "step " << i + 1 << " '" << token << "': " << result.message();
    }
    return testing::AssertionSuccess();
}

// Fails right away unless entering the exit has already put the game into TimeBonus.
testing::AssertionResult CaveRoute::takeTimeBonus() {
    if (game_.machine.state != GameStateId::TimeBonus)
        return testing::AssertionFailure() << "no time bonus (state " << game_.machine.state << ")";
    // The count goes down a second per tick: a thousand seconds at most.
    for (int t = 0; t < 1100 && game_.machine.state == GameStateId::TimeBonus; ++t)
        tick();
    if (game_.machine.state == GameStateId::TimeBonus)
        return testing::AssertionFailure() << "the time bonus does not end";
    return testing::AssertionSuccess();
}

std::string CaveRoute::describe() const {
    std::ostringstream out;
    // The grid dump is followed by the counters a failing route needs: the player's cell, time
    // left, diamonds still needed, scans, and state.
    out << dumpGrid(game_.cave.grid, 1, 1, game_.cave.gra.innerWidth + 2, game_.cave.gra.innerHeight + 2)
        << "player (" << game_.player.x << "," << game_.player.y << ")" << (game_.player.dead ? " dead" : "")
        << ", time left " << game_.cave.gra.timeLeft << ", diamonds needed " << game_.cave.gra.diamondsNeeded
        << ", scans " << scans_ << ", state " << game_.machine.state << "\n";
    return out.str();
}

} // namespace qx7k::test
