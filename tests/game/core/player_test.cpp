/*
 * Tests for turning bound keys into input slots, choosing a direction, moving the player through
 * the grid, idle poses and explosions at the player. The fixture binds the primary keys to the
 * arrows, space and escape, enables input and sets four ticks per scan. hold and release change a
 * key and poll at once, so the next read sees the change. tick follows the game tick's order: read
 * the keys, then on a scan tick save the move table and move, then copy the held slots into
 * moveInput. MoveTable runs MovePlayer over a table of layouts around the player's right-hand
 * cell.
 */
#include "game/core/actions.h"
#include "game/core/player.h"
#include "platform/keys/dik_codes.h"
#include "scan_test_support.h"

namespace qx7k::test {
namespace {

class PlayerTest : public ScanTest {
protected:
    void SetUp() override {
        KeyBindings& k = game.config.keyBindings;
        k.primary[kActionUp] = dik::kUp;
        k.primary[kActionDown] = dik::kDown;
        k.primary[kActionLeft] = dik::kLeft;
        k.primary[kActionRight] = dik::kRight;
        k.primary[kActionPick] = dik::kSpace;
        k.primary[kActionSuicide] = dik::kEscape;
        game.player.inputEnabled = true;
        game.cave.gra.ticksPerScan = 4;
    }

    void hold(int code) {
        // Polling after the press makes the new key state visible to the next ReadPlayerInput.
        keys.press(code);
        keys.poll();
    }
    void release(int code) {
        keys.release(code);
        keys.poll();
    }

    // One tick of input as the game tick reads it; on a scan tick the scan
    // first remembers the move table, then the player moves.
    void tick(bool scanTick) {
        ReadPlayerInput(game);
        if (scanTick) {
            game.player.previousInput = game.player.moveInput;
            MovePlayer(game);
        }
        // Held slots become the next tick's move table, so a key read before its release still
        // reaches the next scan.
        game.player.moveInput = game.player.heldInput;
    }
};

TEST_F(PlayerTest, ClassicInputHorizontalWins) {
    // With Right and Up both held, only the horizontal slot is set.
    hold(dik::kRight);
    hold(dik::kUp);
    ReadPlayerInput(game);
    EXPECT_TRUE(game.player.heldInput[kSlotRight]);
    EXPECT_FALSE(game.player.heldInput[kSlotUp]);
    EXPECT_FALSE(game.player.heldInput[kSlotSuicide]);
    hold(dik::kEscape);
    hold(dik::kSpace);
    ReadPlayerInput(game);
    EXPECT_TRUE(game.player.heldInput[kSlotSuicide]);
    EXPECT_TRUE(game.player.heldInput[kSlotAct]);
}

TEST_F(PlayerTest, NothingIsReadBeforeInputIsEnabled) {
    game.player.inputEnabled = false;
    hold(dik::kRight);
    ReadPlayerInput(game);
    EXPECT_FALSE(game.player.heldInput[kSlotRight]);
}

TEST_F(PlayerTest, AShortTapStillMovesOnce) {
    load({"WWWWWWW", "W     W", "W P   W", "W     W", "WWWWWWW"});
    hold(dik::kRight);
    // The key is held for one tick and released on the next; neither tick is a scan tick.
    tick(false);
    release(dik::kRight);
    tick(false);
    EXPECT_TRUE(game.player.heldInput[kSlotRight]) << "kept until a scan has seen it";
    // The scan moves the player from x 2 to 3 and clears the table, so the later scan finds
    // nothing to move with.
    tick(true);
    EXPECT_EQ(game.player.x, 3);
    tick(false);
    tick(false);
    tick(true);
    EXPECT_EQ(game.player.x, 3) << "one move only";
}

TEST_F(PlayerTest, KeysOutsideTheTableAreNoKeys) {
    // Each code is bound as both the primary and the alternate key: zero, a negative code, 256 and
    // anything above it. None of them may set the slot while Right is physically held.
    for (int32_t code : {0, -1, 256, 256 + dik::kRight, 100000}) {
        game.config.keyBindings.primary[kActionRight] = code;
        game.config.keyBindings.alternate[kActionRight] = code;
        hold(dik::kRight);
        game.player.heldInput.fill(false);
        game.player.previousInput.fill(false);
        ReadPlayerInput(game);
        EXPECT_FALSE(game.player.heldInput[kSlotRight]) << code;
    }
    // The primary key still holds 100000 from the last loop pass, so only the alternate binding
    // can set the slot here.
    game.config.keyBindings.alternate[kActionRight] = dik::kRight;
    ReadPlayerInput(game);
    EXPECT_TRUE(game.player.heldInput[kSlotRight]) << "the alternate key works alone";
}

TEST_F(PlayerTest, RapidInputTakesPressesUntilAMoveIsHeld) {
    // Control mode 1 is the rapid mode named in the test.
    game.config.options[kOptionControlMode] = 1;
    hold(dik::kLeft);
    ReadPlayerInput(game);
    EXPECT_TRUE(game.player.heldInput[kSlotLeft]) << "pressed this tick";
    // Polling again without a change makes the key no longer newly pressed, yet the slot stays set
    // because anyMove is false.
    keys.poll();
    ReadPlayerInput(game);
    EXPECT_TRUE(game.player.heldInput[kSlotLeft]) << "a set slot stays while no move was held";
    game.player.anyMove = true;
    release(dik::kLeft);
    ReadPlayerInput(game);
    EXPECT_FALSE(game.player.heldInput[kSlotLeft]) << "with a move held the slots follow the keys";
}

TEST_F(PlayerTest, ChooseDirectionSetsFacingAndPose) {
    load({"WWWWWWW", "W     W", "W rP  W", "W     W", "WWWWWWW"});
    // Left and right are both set, so the test expects left to be chosen and the boulder at (2, 2)
    // to make it a push.
    game.player.heldInput[kSlotLeft] = true;
    game.player.heldInput[kSlotRight] = true;
    ChooseDirection(game);
    EXPECT_EQ(game.player.pose, PlayerPose::WalkingLeft) << "left comes first";
    EXPECT_EQ(game.player.facing, Facing::Left);
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Left);
    EXPECT_TRUE(game.player.pushing) << "a boulder on the left";

    game.player.heldInput.fill(false);
    // Only Down is held now, and the expected pose keeps the earlier left walk.
    hold(dik::kDown);
    ChooseDirection(game);
    EXPECT_EQ(game.player.pose, PlayerPose::WalkingLeft) << "vertical moves keep the horizontal facing";
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Down);
    EXPECT_FALSE(game.player.pushing);

    game.config.options[kOptionControlMode] = 1;
    // A rapid move delay that is not zero stops any new choice, so the Right key is ignored.
    game.machine.rapidMoveDelay = 2;
    release(dik::kDown);
    hold(dik::kRight);
    ChooseDirection(game);
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Down) << "nothing while the rapid move delay runs";
}

// The player at (3, 2); the cell to its right, the one behind that, and the
// cell under the right one.
struct MoveCase {
    const char* name;
    char target, behind, support;
    bool acting;
    float pushProbability;
    bool scanTick;
    const char* row; // row 2 afterwards
    int px;
    // The expected sound events as events() writes them; empty means none.
    std::string events;
    // The expected score; any nonzero score also means one fewer diamond needed.
    int64_t score;
};

TEST_F(PlayerTest, MoveTable) {
    // Cases without act step into the target cell when they succeed. Cases with act keep the
    // player at x 3 and work on the target from where it stands.
    const MoveCase cases[] = {
        {"step into space", ' ', ' ', 'w', false, 1, true, "W   P  W", 4, "6:(4,2)", 0},
        {"dig dirt", '.', ' ', 'w', false, 1, true, "W   P  W", 4, "4:(4,2)", 0},
        {"collect a diamond", 'd', ' ', 'w', false, 1, true, "W   P  W", 4, "3:(4,2)", 5},
        {"wall blocks", 'w', ' ', 'w', false, 1, true, "W  Pw  W", 3, "", 0},
        {"push with space behind", 'r', ' ', 'w', false, 1, true, "W   Pr W", 4, "1:(5,2)", 0},
        {"push never with probability 0", 'r', ' ', 'w', false, 0, true, "W  Pr  W", 3, "", 0},
        {"push needs support", 'r', ' ', ' ', false, 1, true, "W  Pr  W", 3, "", 0},
        {"push needs space behind", 'r', 'd', 'w', false, 1, true, "W  Prd W", 3, "", 0},
        {"push only on the scan tick", 'r', ' ', 'w', false, 1, false, "W  Pr  W", 3, "", 0},
        {"act on a diamond collects it", 'd', ' ', 'w', true, 1, true, "W  P   W", 3, "3:(4,2)", 5},
        {"act on dirt digs it", '.', ' ', 'w', true, 1, true, "W  P   W", 3, "4:(4,2)", 0},
        {"act into space only turns", ' ', ' ', 'w', true, 1, true, "W  P   W", 3, "", 0},
        {"act on a boulder pushes it", 'r', ' ', 'w', true, 1, true, "W  P r W", 3, "1:(5,2)", 0},
        {"act pushes only on the scan tick", 'r', ' ', 'w', true, 1, false, "W  Pr  W", 3, "", 0},
    };
    for (const MoveCase& c : cases) {
        // Row 2 holds the player at column 3, the target at 4 and the cell behind it at 5. Row 3
        // holds the support under the target at column 4.
        std::string row = "W  P   W";
        row[4] = c.target;
        row[5] = c.behind;
        std::string below = "W      W";
        below[4] = c.support;
        load({"WWWWWWWW", "W      W", row, below, "WWWWWWWW"});
        game.soundEvents = {};
        game.player.score = 0;
        game.cave.gra.diamondsNeeded = 3;
        game.cave.gra.pushProbability = c.pushProbability;
        // With four ticks per scan, tickCount 3 counts as the push tick for classic input and 2
        // does not.
        game.machine.tickCount = c.scanTick ? 3 : 2;
        game.player.moveInput.fill(false);
        game.player.moveInput[kSlotRight] = true;
        game.player.moveInput[kSlotAct] = c.acting;
        MovePlayer(game);
        EXPECT_EQ(dumpGrid(game.cave.grid, 0, 2, 8, 1), std::string(c.row) + "\n") << c.name;
        EXPECT_EQ(game.player.x, c.px) << c.name;
        EXPECT_EQ(game.cave.grid.code(game.player.x, 2), kPlayer) << c.name;
        EXPECT_EQ(events(), c.events) << c.name;
        EXPECT_EQ(game.player.score, c.score) << c.name;
        EXPECT_EQ(game.cave.gra.diamondsNeeded, c.score ? 2 : 3) << c.name;
        // A case acted if it raised an event, or if it is the turn into space. Acting clears the
        // right slot and sets the rapid move delay to 4, while a blocked move leaves the slot set
        // and the delay at 0.
        const bool acted = std::string(c.events) != "" || std::string(c.name) == "act into space only turns";
        EXPECT_EQ(game.player.moveInput[kSlotRight], !acted) << c.name << ": a move clears the table";
        EXPECT_EQ(game.machine.rapidMoveDelay, acted ? 4 : 0) << c.name;
        // The delay is zeroed so the next case starts as if no move had been made.
        game.machine.rapidMoveDelay = 0;
    }
}

TEST_F(PlayerTest, APushedBoulderRollsAndThePlayerMovesWithItsRecord) {
    load({"WWWWWWWW", "W      W", "W  Pr  W", "W  ww  W", "WWWWWWWW"});
    game.cave.gra.pushProbability = 1;
    game.machine.tickCount = 3;
    game.player.moveInput[kSlotRight] = true;
    // The player's cell frame is set here to show that the move resets it.
    game.cave.grid.at(3, 2).frame = 7;
    MovePlayer(game);
    EXPECT_EQ(game.cave.grid.at(5, 2).frame, 1);
    // The draw records move with the cells, so drawX still names the column each one came from,
    // ready for sliding.
    EXPECT_EQ(game.cave.grid.at(5, 2).drawX, 4.0) << "the boulder's record moved";
    EXPECT_EQ(game.cave.grid.at(4, 2).drawX, 3.0) << "so did the player's";
    EXPECT_EQ(game.cave.grid.at(4, 2).frame, 0) << "the player's cell is reset after a move";
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Right);

    // Pushing left rolls the other way; the rapid mode pushes on tick 0.
    load({"WWWWWWWW", "W      W", "W  rP  W", "W  ww  W", "WWWWWWWW"});
    game.config.options[kOptionControlMode] = 1;
    // tickCount 8 is tick 0 of a four-tick scan, which is where the rapid mode pushes.
    game.machine.tickCount = 8;
    game.player.moveInput[kSlotLeft] = true;
    MovePlayer(game);
    EXPECT_EQ(dumpGrid(game.cave.grid, 0, 2, 8, 1), "W rP   W\n");
    // A boulder pushed left gets frame -1, where one pushed right gets frame 1.
    EXPECT_EQ(game.cave.grid.at(2, 2).frame, -1);
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Left);
}

TEST_F(PlayerTest, PushProbabilityIsDrawnFromTheGameGenerator) {
    int pushes = 0;
    game.random.seed(99);
    // 400 pushes at probability 0.25 should succeed about 100 times; the bounds 60 to 140 leave
    // room for the seeded draw.
    for (int i = 0; i < 400; ++i) {
        load({"WWWWWWWW", "W      W", "W  Pr  W", "W  ww  W", "WWWWWWWW"});
        game.cave.gra.pushProbability = 0.25f;
        game.machine.tickCount = 3;
        game.player.moveInput[kSlotRight] = true;
        MovePlayer(game);
        pushes += game.player.x == 4 ? 1 : 0;
    }
    EXPECT_GT(pushes, 60);
    EXPECT_LT(pushes, 140);
}

TEST_F(PlayerTest, TheExitOpensToThePlayerOnlyWithoutDiamondsNeeded) {
    // One diamond still needed blocks the exit, while 0 and -1 both let the player in.
    for (int needed : {1, 0, -1}) {
        load({"WWWWWWW", "W     W", "W PX  W", "W     W", "WWWWWWW"});
        game.machine.state = GameStateId::Playing;
        game.cave.gra.diamondsNeeded = needed;
        game.cave.gra.timeLeft = 40;
        game.player.moveInput[kSlotRight] = true;
        MovePlayer(game);
        if (needed > 0) {
            EXPECT_EQ(game.player.x, 2);
            EXPECT_EQ(game.machine.state, GameStateId::Playing);
        } else {
            EXPECT_EQ(dumpGrid(game.cave.grid, 0, 2, 7, 1), "W  P  W\n") << needed;
            EXPECT_EQ(game.player.x, 3);
            // Entering the exit moves to the time bonus state, copies timeLeft into the cave
            // result and clears the move slot.
            EXPECT_EQ(game.machine.state, GameStateId::TimeBonus);
            EXPECT_EQ(game.cave.caveResult.timeLeft, 40);
            EXPECT_FALSE(game.player.moveInput[kSlotRight]);
        }
    }
    load({"WWWWWWW", "W  H  W", "W  P  W", "W     W", "WWWWWWW"});
    game.cave.gra.diamondsNeeded = 0;
    game.player.moveInput[kSlotUp] = true;
    MovePlayer(game);
    EXPECT_EQ(game.player.y, 1) << "the hidden outbox is an exit too";
    EXPECT_EQ(game.player.lastDirection, MoveDirection::Up);
}

TEST_F(PlayerTest, ADeadPlayerDoesNotMove) {
    load({"WWWWWWW", "W     W", "W P   W", "W     W", "WWWWWWW"});
    game.player.dead = true;
    game.player.moveInput[kSlotRight] = true;
    MovePlayer(game);
    EXPECT_EQ(game.player.x, 2);
}

TEST_F(PlayerTest, IdlePoses) {
    load({"WWWWWWW", "W  r  W", "W  P  W", "W     W", "WWWWWWW"});
    game.player.idleCounter = 1;
    game.effectsRandom.seed(7);
    // The copy replays the draw IdleAnimations will make, so r is known in advance. A draw of 1 to
    // 4 picks Idle3 to Idle6, and any other draw leaves Standing.
    GameRandom replay = game.effectsRandom;
    const int r = replay.next(40);
    IdleAnimations(game);
    EXPECT_TRUE(game.player.lookingUp);
    const PlayerPose expectedPose[] = {PlayerPose::Standing, PlayerPose::Idle3, PlayerPose::Idle4,
                                       PlayerPose::Idle5, PlayerPose::Idle6};
    EXPECT_EQ(game.player.pose, r >= 1 && r <= 4 ? expectedPose[r] : PlayerPose::Standing);

    // Poses come from the effects generator only.
    game.effectsRandom.seed(seedWhere([](GameRandom& random) { return random.next(40) == 2; }));
    replay = game.effectsRandom;
    replay.next(40);
    const int counter = 3 + replay.next(10);
    game.player.idleCounter = 0;
    const GameRandom before = game.random;
    IdleAnimations(game);
    EXPECT_EQ(game.player.pose, PlayerPose::Idle4);
    EXPECT_EQ(game.player.idleCounter, counter);
    // Idle poses must leave the game generator untouched.
    EXPECT_EQ(game.random.state(), before.state());

    // Walking poses end at once; a held direction or a move under way stops it.
    game.player.pose = PlayerPose::WalkingRight;
    game.player.idleCounter = 50;
    game.player.heldInput[kSlotDown] = true;
    IdleAnimations(game);
    EXPECT_EQ(game.player.pose, PlayerPose::WalkingRight);
    game.player.heldInput[kSlotDown] = false;
    // A drawX of 2.5 is still half a cell from column 3, so the walking pose stays; 3.04 counts as
    // arrived.
    game.cave.grid.at(3, 2).drawX = 2.5;
    IdleAnimations(game);
    EXPECT_EQ(game.player.pose, PlayerPose::WalkingRight);
    game.cave.grid.at(3, 2).drawX = 3.04;
    IdleAnimations(game);
    EXPECT_NE(game.player.pose, PlayerPose::WalkingRight) << "close enough to its cell";
}

TEST_F(PlayerTest, ExplodingThePlayer) {
    load({"WWWWWWW", "W  E  W", "W WP  W", "W  .  W", "WWWWWWW"});
    // Kind 0 only kills: lives go from 3 to 2 and deathDelay is set to 10.
    ExplodeAtPlayer(game, 0);
    EXPECT_EQ(dumpGrid(game.cave.grid, 0, 0, 7, 5),
              picture({"WWWWWWW", "W  E  W", "W WP  W", "W  .  W", "WWWWWWW"}))
        << "kind 0 touches no cell";
    EXPECT_TRUE(game.player.dead);
    EXPECT_EQ(game.player.lives, 2);
    EXPECT_EQ(game.player.deathDelay, 10);

    game.player.dead = false;
    ExplodeAtPlayer(game, kExplodeToSpace);
    // The centre becomes the next stage with the moved mark. The steel wall at (2, 2) stays, and
    // the destructible steel at (3, 1) is replaced.
    EXPECT_EQ(game.cave.grid.code(3, 2), kExplodeToSpace + 1 + kMovedMark) << "one stage later, marked";
    EXPECT_EQ(game.cave.grid.code(2, 2), kSteelWall);
    EXPECT_EQ(game.cave.grid.code(3, 1), kExplodeToSpace + 1 + kMovedMark) << "destructible steel goes";
    EXPECT_EQ(game.cave.grid.at(4, 3).drawX, 3.0);
    EXPECT_EQ(events(), "5:(3,2)");

    // With the older format the explosion is not advanced a stage.
    params.oldFormat = 1;
    ExplodeAtPlayer(game, kExplodeToSpace);
    EXPECT_EQ(game.cave.grid.code(3, 2), kExplodeToSpace) << "the older format advances stages itself";
    ExplodeAtPlayer(game, kDiamondBirth);
    EXPECT_EQ(game.cave.grid.code(4, 3), kDiamondBirth);
    // Lives drop to 1 and then to 0, and a later death keeps them at 0.
    EXPECT_EQ(game.player.lives, 0);
    ExplodeAtPlayer(game, 0);
    EXPECT_EQ(game.player.lives, 0) << "lives never wrap";
}

TEST_F(PlayerTest, CreatureExplosionsSpareAHatchingPlayer) {
    load({"WWWWWWW", "W     W", "W  P  W", "W     W", "WWWWWWW"});
    // A hatching counter that is not zero lets the player live through the explosion next to it.
    game.player.hatchingCounter = 1;
    ExplodeToSpaceAt(game, 2, 2);
    EXPECT_FALSE(game.player.dead);
    EXPECT_EQ(game.player.lives, 3);
    game.player.hatchingCounter = 0;
    ExplodeToBouldersAt(game, 2, 2);
    EXPECT_TRUE(game.player.dead);
    EXPECT_EQ(game.player.lives, 2);
    // The player's cell becomes part of the explosion at (2, 2) like any other cell; only that one
    // event entry appears, with none of the player's own.
    EXPECT_EQ(game.cave.grid.code(3, 2), kExplodeToBoulder + 1 + kMovedMark)
        << "the player dies in the explosion";
    EXPECT_EQ(events(), "5:(2,2)x2") << "no explosion of the player's own";
}

} // namespace
} // namespace qx7k::test
