// Finds routes for the route tests: a greedy planner that plays a cave through
// the game tick and checks every step a few scans ahead. Each look ahead runs in
// a forked child, so it leaves the library's own generators as they were and the
// route found plays the same from a fresh start.
//
// Run it in a folder that holds Levels/, with the same view and clock seed as the
// tests:
//   levels_route_finder FILE CAVE LEVEL [SCRIPT] [--draws N,N...]
// The script is a list of words: "@x,y" walks to the cave cell (x, y), "*"
// collects diamonds until the exit opens and leaves, "?steps" waits until the
// steps can be played without dying and plays them, anything else is a route
// played as it stands. The default script is "*". The route found is shortened
// (back-and-forth steps and waits that change nothing are dropped) and printed
// when it still reaches the exit from a fresh start, also after the given
// numbers of draws of the library's generator.
#include "cave_route.h"
#include "core_test_support.h"

#include "game/config/config_defaults.h"
#include "game/core/cave_set_list.h"
#include "game/core/library_api.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::test {
namespace {

constexpr int kLookAhead = 4;
constexpr int kStepsPerWord = 3000;

// Runs the work in a child process and returns the text it produced, or nothing
// when it failed.
std::optional<std::string> fromChild(const std::function<std::optional<std::string>()>& work) {
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    std::cout.flush();
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(ends[0]);
        const auto text = work();
        std::cout.flush();
        if (text) {
            std::size_t written = 0;
            while (written < text->size()) {
                const ssize_t n = write(ends[1], text->data() + written, text->size() - written);
                if (n <= 0)
                    break;
                written += static_cast<std::size_t>(n);
            }
        }
        _exit(text ? 0 : 1);
    }
    close(ends[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// Runs the check in a child process; true when it answers yes.
bool inChild(const std::function<bool()>& check) {
    return fromChild([&]() -> std::optional<std::string> {
               return check() ? std::optional<std::string>("") : std::nullopt;
           })
        .has_value();
}

bool isCreature(int32_t code) {
    const int32_t c = code % kMovedMark;
    return (c >= kButterfly && c < kButterfly + 4) || (c >= kFirefly && c < kFirefly + 4) ||
           (c >= kStonefly && c < kStonefly + 4);
}

bool isExpandingWall(int32_t code) {
    const int32_t c = code % kMovedMark;
    return c == kExpandingWall || c == kExpandingWallHorizontal || c == kExpandingWallVertical;
}

class Planner {
public:
    Planner(GameState& game, KeyStateTable& keys) : g(game), route(game, keys) {}

    // The first step towards the target cell, or towards the nearest diamond (the
    // exit once it is open) when tx is 0; 0 when there is no way. Cells under
    // boulders, beside expanding walls and where creatures can go cost more.
    char plan(int tx, int ty) const {
        const int width = g.cave.gra.innerWidth + 2, height = g.cave.gra.innerHeight + 2;
        const int stride = width + 3;
        auto at = [&](int x, int y) { return y * stride + x; };
        auto inside = [&](int x, int y) { return x >= 1 && y >= 1 && x <= width && y <= height; };
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, -1, 1};
        std::vector<char> zone(static_cast<std::size_t>(stride * (height + 2)), 0);
        std::deque<int> open;
        for (int y = 1; y <= height; ++y)
            for (int x = 1; x <= width; ++x)
                if (isCreature(g.cave.grid.code(x, y))) {
                    zone[at(x, y)] = 1;
                    open.push_back(at(x, y));
                }
        while (!open.empty()) {
            const int c = open.front();
            open.pop_front();
            for (int d = 0; d < 4; ++d) {
                const int nx = c % stride + dx[d], ny = c / stride + dy[d];
                const int32_t code = inside(nx, ny) ? g.cave.grid.code(nx, ny) % kMovedMark : kSteelWall;
                if (inside(nx, ny) && !zone[at(nx, ny)] && (code == kSpace || isCreature(code))) {
                    zone[at(nx, ny)] = 1;
                    open.push_back(at(nx, ny));
                }
            }
        }
        const bool exitOpen = g.cave.gra.diamondsNeeded <= 0;
        auto isTarget = [&](int x, int y) {
            if (tx > 0)
                return x == tx && y == ty;
            const int32_t c = g.cave.grid.code(x, y);
            return exitOpen ? c == kOutbox || c == kHiddenOutbox : c == kDiamond;
        };
        const int start = at(g.player.x, g.player.y);
        std::vector<int> cost(zone.size(), 1 << 30), previous(zone.size(), -1);
        using Item = std::pair<int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        cost[start] = 0;
        queue.push({0, start});
        int found = -1;
        while (!queue.empty() && found < 0) {
            const auto [c0, cell] = queue.top();
            queue.pop();
            if (c0 > cost[cell])
                continue;
            const int x = cell % stride, y = cell / stride;
            if (cell != start && isTarget(x, y)) {
                found = cell;
                break;
            }
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (!inside(nx, ny))
                    continue;
                const int32_t c = g.cave.grid.code(nx, ny);
                const bool target = isTarget(nx, ny);
                // A boulder beside the player with room behind it can be pushed.
                const bool push = cell == start && c == kBoulder && dy[d] == 0 && inside(nx + dx[d], ny) &&
                                  g.cave.grid.code(nx + dx[d], ny) == kSpace &&
                                  g.cave.grid.code(nx, ny + 1) != kSpace;
                if (!(c == kSpace || c == kDirt || c == kDiamond || target || push))
                    continue;
                int step = push ? 7 : 1;
                bool besideCreature = false, besideZone = false;
                for (int e = 0; e < 4; ++e) {
                    const int mx = nx + dx[e], my = ny + dy[e];
                    if (!inside(mx, my))
                        continue;
                    besideCreature = besideCreature || isCreature(g.cave.grid.code(mx, my));
                    besideZone = besideZone || zone[at(mx, my)];
                    if (isExpandingWall(g.cave.grid.code(mx, my)))
                        step += 8;
                }
                if (besideCreature && !target)
                    continue;
                const int32_t above = g.cave.grid.code(nx, ny - 1) % kMovedMark;
                if (above == kBoulder || above == kDiamond || above == kFallingBoulder ||
                    above == kFallingDiamond)
                    step += 4;
                // Creatures can reach a cell of their zone; digging beside it opens the zone.
                if (!target && zone[at(nx, ny)])
                    step += 60;
                else if (!target && c == kDirt && besideZone)
                    step += 30;
                const int next = at(nx, ny);
                if (c0 + step < cost[next]) {
                    cost[next] = c0 + step;
                    previous[next] = cell;
                    queue.push({cost[next], next});
                }
            }
        }
        if (found < 0)
            return 0;
        int cell = found;
        while (previous[cell] != start)
            cell = previous[cell];
        const int x = cell % stride, y = cell / stride;
        if (g.cave.grid.code(x, y) == kBoulder)
            return x > g.player.x ? '>' : '<';
        return x > g.player.x ? 'R' : x < g.player.x ? 'L' : y < g.player.y ? 'U' : 'D';
    }

    // The step, then some way of living through the next scans.
    bool survives(char step, int tx, int ty, int depth) {
        return inChild([&] {
            if (!route.step(step) && step != '.')
                return false;
            if (g.player.dead)
                return false;
            if (depth == 0 || g.machine.state != GameStateId::Playing)
                return true;
            for (char next : candidates(tx, ty, false))
                if (survives(next, tx, ty, depth - 1))
                    return true;
            return false;
        });
    }

    // The planned step first, then waiting, then the others. At the top, after a
    // while of waiting the others come before waiting, and while the player goes
    // back and forth waiting comes first.
    std::string candidates(int tx, int ty, bool top) const {
        std::string list = top && patience > 0 ? "." : "";
        if (const char best = plan(tx, ty); best && list.find(best) == std::string::npos)
            list += best;
        for (char c : std::string(top && stuck >= 3 ? "RLUD." : ".RLUD"))
            if (list.find(c) == std::string::npos)
                list += c;
        return list;
    }

    // Walks until the target is reached (or, for "*", the cave is left).
    bool walk(int tx, int ty, std::string& out) {
        for (int steps = 0; steps < kStepsPerWord && g.machine.state == GameStateId::Playing; ++steps) {
            if (tx > 0 && g.player.x == tx && g.player.y == ty)
                return true;
            char chosen = 0;
            for (char c : candidates(tx, ty, true))
                if (survives(c, tx, ty, kLookAhead)) {
                    chosen = c;
                    break;
                }
            if (!chosen || !route.step(chosen))
                return false;
            out += chosen;
            stuck = chosen == '.' ? stuck + 1 : 0;
            trail.emplace_back(g.player.x, g.player.y);
            const std::size_t n = trail.size();
            if (patience > 0)
                --patience;
            else if (n >= 5 && trail[n - 1] == trail[n - 3] && trail[n - 3] == trail[n - 5] &&
                     trail[n - 2] == trail[n - 4] && trail[n - 1] != trail[n - 2])
                patience = 6;
        }
        return tx <= 0 && g.machine.state == GameStateId::TimeBonus;
    }

    // Waits until the steps can be played and the player lives a few scans on.
    bool guarded(const std::string& steps, std::string& out) {
        for (int wait = 0; wait < 60; ++wait) {
            const bool safe = inChild([&] {
                if (!route.play(steps))
                    return false;
                for (int i = 0; i < kLookAhead && g.machine.state == GameStateId::Playing && !g.player.dead;
                     ++i)
                    route.step('.');
                return !g.player.dead;
            });
            if (safe)
                break;
            route.step('.');
            out += '.';
        }
        out += steps;
        return static_cast<bool>(route.play(steps));
    }

    GameState& g;
    CaveRoute route;
    int stuck = 0;
    int patience = 0; // scans to wait for first after going back and forth
    std::vector<std::pair<int, int>> trail;
};

// Repeated steps as one token with a count.
std::string compress(const std::string& steps) {
    std::string route;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t j = i;
        while (j < steps.size() && steps[j] == steps[i])
            ++j;
        route += steps[i];
        if (j - i > 1)
            route += std::to_string(j - i);
        i = j;
    }
    return route;
}

int run(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "levels_route_finder FILE CAVE LEVEL [SCRIPT] [--draws N,N...]\n";
        return 2;
    }
    const std::string file = argv[1];
    const int cave = std::atoi(argv[2]);
    const int level = std::atoi(argv[3]);
    std::string script = "*";
    std::vector<int> draws = {0};
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--draws" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');)
                draws.push_back(std::atoi(n.c_str()));
        } else {
            script = arg;
        }
    }

    RecordingHost host;
    SilentSound sound;
    KeyStateTable keys;
    GameState g(linkedLibrary(), host, sound);
    host.attachTo(g);
    g.keys = &keys;
    g.clockSeed = fixedClockSeed;
    g.view.clientWidth = 640;
    g.view.clientHeight = 480;
    setDefaultKeys(g.config.keyBindings);
    g.config.options.fill(0);
    if (!FindCaveSets(g, false))
        return 1;
    const auto entry = std::find_if(g.sets.caveSets.begin(), g.sets.caveSets.end(),
                                    [&](const TZestawEtapow& set) { return set.fileName == file; });
    if (entry == g.sets.caveSets.end()) {
        std::cerr << file << " is not in Levels/\n";
        return 1;
    }
    g.sets.selectedSet = static_cast<int32_t>(entry - g.sets.caveSets.begin());
    if (!LoadCaveSet(g, false))
        return 1;

    // True when the route reaches the exit from a fresh start after every number of draws.
    auto reaches = [&](const std::string& route) {
        for (int n : draws) {
            const bool ok = inChild([&] {
                for (int i = 0; i < n; ++i)
                    CP_AmoebaMoves(CSD_AtCaveParams(static_cast<uint32_t>(cave - 1)), 0);
                CaveRoute play(g, keys);
                return play.start(cave, level) && play.play(route) &&
                       g.machine.state == GameStateId::TimeBonus;
            });
            if (!ok)
                return false;
        }
        return true;
    };

    const auto found = fromChild([&]() -> std::optional<std::string> {
        Planner planner(g, keys);
        if (!planner.route.start(cave, level))
            return std::nullopt;
        std::stringstream words(script);
        std::string out;
        for (std::string word; words >> word;) {
            bool done;
            if (word[0] == '@') {
                int x = 0, y = 0;
                std::sscanf(word.c_str() + 1, "%d,%d", &x, &y);
                done = planner.walk(x + 1, y + 1, out);
            } else if (word == "*") {
                done = planner.walk(0, 0, out);
            } else if (word[0] == '?') {
                done = planner.guarded(word.substr(1), out);
            } else {
                out += word;
                done = static_cast<bool>(planner.route.play(word));
            }
            if (!done) {
                std::cout << "stuck after " << compress(expandRoute(out)) << "\n" << planner.route.describe();
                return std::nullopt;
            }
        }
        if (g.machine.state != GameStateId::TimeBonus)
            return std::nullopt;
        return expandRoute(out);
    });
    if (!found || !reaches(compress(*found))) {
        std::cout << "no route\n";
        return 1;
    }
    // Drops back-and-forth steps and waits while the route still reaches the exit.
    std::string steps = *found;
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string pair = steps.substr(i, 2);
            const bool backAndForth = pair == "RL" || pair == "LR" || pair == "UD" || pair == "DU";
            if (!backAndForth && steps[i] != '.')
                continue;
            const std::string candidate = steps.substr(0, i) + steps.substr(i + (backAndForth ? 2 : 1));
            if (reaches(compress(candidate))) {
                steps = candidate;
                shorter = true;
                --i;
            }
        }
    }
    std::cout << compress(steps) << "\n";
    return 0;
}

} // namespace
} // namespace qx7k::test

int main(int argc, char** argv) { return qx7k::test::run(argc, argv); }
