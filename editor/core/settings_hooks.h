// What the settings model asks of the editor session and its windows.
#pragma once

#include <string>

namespace qx7k::editor {

class SettingsHooks {
public:
    virtual ~SettingsHooks() = default;
    virtual void markCaveChanged() = 0;
    // A question with the caption "Question" and the buttons Yes and No; true on Yes.
    virtual bool askQuestion(const std::string& text) = 0;
    // UDLevelClick: the editor switches to the record's level.
    virtual void switchLevel() = 0;
    // The level selector and the loaded-cave label show the record again.
    virtual void refreshLevelDisplay() = 0;
    // FillCountGrid: the element count follows the cave.
    virtual void fillCountGrid() = 0;
};

} // namespace qx7k::editor
