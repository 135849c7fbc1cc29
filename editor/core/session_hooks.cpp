/*
 * Forwards each editor hook the game calls to one method of the held EditorSession, with no checks
 * or state of its own. Only a reference to the session is kept, so the session must outlive these
 * hooks.
 */
#include "editor/core/session_hooks.h"

namespace qx7k::editor {

void SessionHooks::editorSetLevelMaximum(int32_t maximum) { session_.setLevelMaximum(maximum); }

void SessionHooks::editorRefreshLists() { session_.refreshLists(); }

void SessionHooks::editorRefreshCaveView() { session_.refreshCaveView(); }

void SessionHooks::editorReturnAfterTest() { session_.PowrotDoEdytoraPoTescie(); }

int32_t SessionHooks::editorFindCaveSet(const std::string& name, CaveSetFormat format) {
    return session_.WybierzZestaw(name, format);
}

void SessionHooks::openEditor() { session_.WlaczEdytor(); }

void SessionHooks::editorScrollView() { session_.scrollEditorView(); }

void SessionHooks::editorApplyTool() { session_.applyEditorTool(); }

} // namespace qx7k::editor
