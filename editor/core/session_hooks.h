// The editor's session answering the game's editor hooks: what the game asks
// of the editor when a set loads, a test play ends or a tick runs in the editor.
#pragma once

#include "editor/core/editor_session.h"
#include "game/core/host.h"

namespace qx7k::editor {

class SessionHooks final : public IEditorHooks {
public:
    explicit SessionHooks(EditorSession& session) : session_(session) {}

    bool editorWindowExists() const override { return true; }
    void editorSetLevelMaximum(int32_t maximum) override;
    void editorRefreshLists() override;
    void editorRefreshCaveView() override;
    void editorReturnAfterTest() override;
    int32_t editorFindCaveSet(const std::string& name, CaveSetFormat format) override;
    void openEditor() override;
    void editorScrollView() override;
    void editorApplyTool() override;

private:
    EditorSession& session_;
};

} // namespace qx7k::editor
