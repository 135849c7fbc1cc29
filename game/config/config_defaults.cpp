/*
 * Gives the configuration tool its starting values: the names and default key pairs of the 32
 * named actions, the two control-mode names, and a complete default record. Entry n of both action
 * tables belongs to action n in the order of the Action enum. Actions 32..99 are never set here
 * and keep the 0 that KeyBindings starts with, which eitherKey in actions.cpp never matches.
 */
#include "game/config/config_defaults.h"

namespace qx7k {

// The order must stay in step with kDefaultKeys and the Action indices: entry 0 is Up, entry 4 is
// Picking, and so on.
const std::array<std::string_view, kNamedActionCount> ActionNames = {
    "Up",
    "Down",
    "Left",
    "Right",
    "Picking",
    "Suicide",
    "Return to title",
    "Pause",
    "Zoom In",
    "Zoom Out",
    "Default Zoom",
    "Editor: enable screen scrolling with mouse",
    "Title screen: previous cave",
    "Title screen: next cave",
    "Title screen: previous cave (fast)",
    "Title screen: next cave (fast)",
    "Title screen: previous level",
    "Title screen: next level",
    "Title screen: previous caveset",
    "Title screen: next caveset",
    "Title screen: game start",
    "Title screen: options screen",
    "Title screen: statistics screen",
    "Title screen: caveset select screen",
    "Title screen: cave editor",
    "Title screen: demo mode",
    "Options screen/menu: up",
    "Options screen/menu: down",
    "Options screen/menu: left",
    "Options screen/menu: right",
    "Options screen: toggle value",
    "Caveset selection screen: activate fast search",
};

// Key codes: 200 Up, 208 Down, 203 Left, 205 Right, 201 Page Up,
// 209 Page Down, 199 Home, 207 End, 197 Pause, 78/74/55 keypad + - *.
const std::array<DefaultKeyPair, kNamedActionCount> kDefaultKeys = {{
    {200, 17},     {208, 31},     {203, 30},     {205, 32},     {57, 29},      {1, kNoKey},   {67, kNoKey},
    {25, 197},     {78, 13},      {74, 12},      {55, 55},      {42, 54},      {200, kNoKey}, {208, kNoKey},
    {201, kNoKey}, {209, kNoKey}, {203, kNoKey}, {205, kNoKey}, {199, kNoKey}, {207, kNoKey}, {57, 28},
    {24, kNoKey},  {31, kNoKey},  {46, kNoKey},  {18, kNoKey},  {32, kNoKey},  {200, kNoKey}, {208, kNoKey},
    {203, kNoKey}, {205, kNoKey}, {28, 57},      {42, 54},
}};

// Indexed by the byte at kOptionControlMode: 0 is Classic, 1 is Rapid.
const std::array<std::string_view, 2> ControlModeNames = {"Classic (during map scan)", "Rapid"};

void SetKeyPair(KeyBindings& bindings, int action, int32_t primary, int32_t alternate) {
    bindings.primary[action] = primary;
    bindings.alternate[action] = alternate;
}

// Only the first kNamedActionCount actions are set; on a fresh record, actions 32..99 keep primary
// and alternate 0.
void setDefaultKeys(KeyBindings& bindings) {
    for (int action = 0; action < kNamedActionCount; ++action)
        SetKeyPair(bindings, action, kDefaultKeys[action].primary, kDefaultKeys[action].alternate);
}

// Starts from a value-initialised record, so any field not assigned here stays 0.
ConfigRecord defaultConfig() {
    ConfigRecord record;
    record.screenWidth = 800;
    record.screenHeight = 600;
    record.bitsPerPixel = 32;
    record.refreshRate = 75;
    record.fullScreen = 0;
    record.soundOutput = 1;
    record.effectsVolume = 25;
    record.musicVolume = 12;
    record.backgroundVolume = 15;
    record.displayMode = 2;
    // One byte per ConfigOption index: every option is on except 10 and 11, remember profile and
    // no time limit.
    record.options = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1};
    record.lastCaveSet.clear();
    record.cave = 0;
    record.level = 0;
    // Resume after an automatic pause is on by default.
    record.resume = 1;
    setDefaultKeys(record.keyBindings);
    return record;
}

} // namespace qx7k
