// Everything the game logic keeps, in parts by owner: the configuration, the
// cave being played, the cave-set list, the state machine's values, the view
// and what is shown over it, the player, the title menus, the editor, and the
// outside world it talks to. One object, so tests drive whole games.
#pragma once

#include "game/config/config_record.h"
#include "game/core/cave_set_format.h"
#include "game/core/cell_grid.h"
#include "game/core/editor_state.h"
#include "game/core/game_random.h"
#include "game/core/game_record.h"
#include "game/core/host.h"
#include "game/core/library_api.h"
#include "game/core/particle.h"
#include "game/core/profiles.h"
#include "game/core/sound_event_slot.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace qx7k {

class IKeyState;

// The state machine's states; the numbers are the ones the rules give them.
enum class GameStateId : int32_t {
    Title = 0, // the title screen and its menus
    Uncover = 1,
    PreStart = 2,
    Playing = 3,
    TimeBonus = 4,
    Cover = 5,
    EndOfGame = 6,
    Editor = 7,
};
// Writes the state's name, for logs and test messages.
std::ostream& operator<<(std::ostream& out, GameStateId state);

enum class CaveSetState : uint8_t { NotValidated = 0, Valid = 1, ImportDirty = 2 };

// One entry of the cave-set list.
struct TZestawEtapow {
    std::string name;      // the file name without its extension
    std::string extension; // "BD" or "MAP"
    std::string listText;  // name + "   [BDCFF]" or "   [QX7K]"
    CaveSetFormat format = CaveSetFormat::BDCFF;
    CaveSetState state = CaveSetState::NotValidated;
    std::string fileName; // the name as found on disk, to open it by
};

// The loaded set's texts as the title screens show them.
struct CaveSetTexts {
    std::string name;
    std::string author;
    std::string date;
    std::string description;
};

// A scrolling text: the story of a starting cave, or the title's credits.
struct TextScroller {
    std::string text;
    double position = 0;
    double step = 0;
    double end = 0;
};

struct CreditsScroller {
    std::string text;
    std::string window; // the visible characters
    int32_t position = 0;
    int32_t ticksPerCharacter = 10;
};

// The values that a cave's result is recorded from.
struct CaveResultValues {
    int32_t timeAtStart = 0;
    int64_t scoreAtStart = 0;
    int64_t scoreAtEnd = 0;
    int32_t timeLeft = 0;
    int32_t diamondsCollected = 0;
};

// The player's horizontal facing, and the last direction it went or acted in.
enum class Facing : int32_t { Right = 1, Left = 2 };
enum class MoveDirection : int32_t { Right = 1, Left = 2, Down = 3, Up = 4 };

// The player's look while neither hatching nor dead; the idle numbers are
// those of the models and sprites that show them.
enum class PlayerPose : int32_t {
    Standing = 0,
    WalkingRight = 1,
    WalkingLeft = 2,
    Idle3 = 3,
    Idle4 = 4,
    Idle5 = 5,
    Idle6 = 6,
};

enum class MagicWallState : int32_t { Dormant = 0, Active = 1, Expired = 2 };

struct PlayerState {
    bool hatching() const { return hatchingCounter > 0; }

    int32_t x = 1; // grid position; also the player start of the next cave
    int32_t y = 1;
    int32_t lives = 0; // 0..255
    int64_t score = 0;
    int64_t nextBonusScore = 0;
    bool dead = false;
    bool timeBonusDone = false;
    bool exitOpen = false;
    int32_t bonusLifeFlash = 0;
    MagicWallState magicWallState = MagicWallState::Dormant;
    bool inputEnabled = false;
    // Input was just enabled: the keys already held count as pressed once,
    // for the player's input only.
    bool inputFresh = false;
    bool givenUp = false;
    int32_t hatchingCounter = 0; // scans until birth; 32-bit, so a long hatching never wraps
    int32_t deathDelay = 0;
    Facing facing = Facing::Right;
    MoveDirection lastDirection = MoveDirection::Right;
    bool pushing = false;   // the cell in the chosen direction is not empty
    bool lookingUp = false; // a boulder or diamond at rest above
    PlayerPose pose = PlayerPose::Standing;
    int32_t idleCounter = 0; // scans
    bool anyMove = false;    // a move or act slot was held at the last scan
    // Input tables by slot (key scan codes of the moves): held, for this move,
    // and as at the last scan.
    std::array<bool, 128> heldInput{};
    std::array<bool, 128> moveInput{};
    std::array<bool, 128> previousInput{};
};

struct ViewState {
    double cx = 0, cy = 0; // camera position
    double tx = 0, ty = 0; // camera target
    double ox = 0, oy = 0, oz = 0;
    int32_t zoom = 22;
    int32_t defaultZoom = 22;
    int32_t distance = 22;
    int32_t columns = 0, rows = 0;   // C, R
    int32_t columns2 = 0, rows2 = 0; // C2, R2
    int32_t clientWidth = 648;
    int32_t clientHeight = 480;
};

// The mouse as the game window saw it last (for the editor).
struct MouseState {
    int32_t x = 0, y = 0;
    bool inside = false;
    bool leftHeld = false, leftPressed = false, leftReleased = false;
    bool rightHeld = false, rightPressed = false, rightReleased = false;
};

// How the title's demo walk steers: at random, or along a wall on one side.
enum class WalkMode : int32_t { Random = 0, WallOnTheRight = 1, WallOnTheLeft = 2 };

// The title screen and its menus: sub-screens, auto-repeat, the options row,
// the demo walk, the credits and the idle time that starts the demo.
struct TitleMenuState {
    bool optionsOpen = false;
    bool statisticsOpen = false;
    bool setSelectOpen = false;
    bool statisticsWasOpen = false;
    int32_t repeatCounter = 0;
    bool repeating = false;
    bool fire = false;
    int32_t optionsRow = 0;
    double smoothedRow = 0;
    // Demo walk.
    WalkMode walkMode = WalkMode::Random;
    int32_t walkDirection = 0; // 0 none, 1 right, 2 left, 3 up, 4 down
    int32_t walkSteps = 0;
    int32_t lastX = 0, lastY = 0;
    int32_t stuck = 0;
    CreditsScroller credits;
    int32_t titleIdle = 0;
    int32_t editorRefusedTime = 0; // shows that the editor cannot open
};

// The cave being played or edited: its game record and grid, the library's
// handles to it, and what is counted over one attempt at it.
struct PlayedCave {
    Tgra gra;
    CellGrid grid;
    MapDataHandle* currentMap = nullptr;
    CaveParamsBlock* currentParams = nullptr;
    CaveResultValues caveResult;
    int32_t diamondsAtStart = 0;
    bool caveClockRunning = false;
    int64_t caveClockUnits = 0; // milliseconds x 60: one tick adds 1000 exactly
};

// The cave-set list and the loaded set.
struct CaveSets {
    std::vector<TZestawEtapow> caveSets;
    int32_t selectedSet = 0;
    uint16_t caveCount = 0;
    CaveSetParamsBlock* setParams = nullptr;
    // Bumped at every load of a set: what a view kept of the set before is stale.
    uint32_t caveSetLoads = 0;
    // "NAME.EXT" of the set that loaded last in this run; empty until one has.
    // A set being loaded is selected before it is known to load at all.
    std::string loadedSet;
    // Read where the set is loaded and at each return to the title, which is
    // where the editor's changes to them show.
    CaveSetTexts setTexts;
};

// The state machine and the values the tick keeps: the state, its counters,
// pausing, and whether the editor or its test play runs.
struct StateMachine {
    GameStateId state = GameStateId::Title;
    int32_t tickCount = 0;
    int32_t animationPhase = 0; // 0..7
    int32_t blink = 1;
    bool paused = false;
    bool autoPaused = false;
    int32_t rapidMoveDelay = 0;
    bool editorOn = false;
    bool testPlay = false;
};

// What is shown over and around the cave besides the camera: the exit's
// flash, the status texts, the story, the particles, the font and the cover.
struct Presentation {
    double exitFlash = 0;
    std::string statusMessage;
    int32_t statusTime = 0;
    std::string infoLine;
    int32_t infoTime = 0;
    TextScroller story;
    std::array<TParticle, kParticleCount> particles{};
    int32_t fontSlot = 9; // the texture slot of the bitmap font: 0 ORIGINAL, 9 the new renderer

    // Cover and uncover: 1 covers the view cell (x, y), 1 <= x, y <= 200.
    static constexpr int kCoverSide = 201;
    std::vector<int32_t> coverMask =
        std::vector<int32_t>(static_cast<std::size_t>(kCoverSide) * kCoverSide, 0);
    int32_t coverStep = 0;
    int32_t& cover(int x, int y) { return coverMask[static_cast<std::size_t>(x) * kCoverSide + y]; }
};

class GameState {
public:
    GameState(const LibraryApi& library, IHost& host, IGameSound& sound);

    const LibraryApi& lib;
    IHost& host;
    // The cave editor's session and the players' results, where the program
    // has them: a game without them edits nothing and keeps no result.
    IEditorHooks* editorHooks = &noEditorHooks();
    IProfileStore* statsStore = &noProfileStore();
    IGameSound& sound;
    IKeyState* keys = nullptr;

    ConfigRecord config;
    PlayedCave cave;
    GameRandom random;
    // Draws that only change the look or the sound of a cave (particles, idle
    // poses, sample pitch): display and sound options never shift the draws
    // that the element rules see.
    GameRandom effectsRandom;
    uint32_t (*clockSeed)() = nullptr; // the value the generator is seeded with "from the clock"

    CaveSets sets;

    StateMachine machine;
    ViewState view;
    Presentation screen;

    PlayerState player;
    ProfileStats profiles; // the profile list and the current profile's statistics
    std::array<SoundEventSlot, kSoundEventCount + 1> soundEvents{}; // 1..8

    // Reseeds the game's generator from the clock.
    void seedFromClock();
    // Drops the handles into the library's cave set (after every reset of it).
    void dropCaveHandles() {
        cave.currentMap = nullptr;
        cave.currentParams = nullptr;
        editor.randomFill = {};
    }
    bool optionOn(int option) const { return config.options[option] != 0; }
    // The cave was read from the older own format: the bottom-up engine plays it.
    bool oldFormatCave() const { return cave.currentParams && cave.currentParams->oldFormat; }

    TitleMenuState menu;
    MouseState mouse;
    EditorState editor;
};

} // namespace qx7k
