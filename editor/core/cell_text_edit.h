// The multi-line text editor of a settings cell: the cell holds the library's
// escaped text, the editor's text box plain lines ended by LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx7k::editor {

inline constexpr int kTextEditorWidth = 406;
inline constexpr int kTextEditorHeight = 277;

// What the text box opens with: escapes read, the story texts' escaped
// punctuation made plain, line breaks as LF.
std::string memoTextOfCell(std::string_view cell);
// The cell's text of the box's text: LF, CR and CR LF are line breaks.
std::string cellTextOfMemo(std::string_view memo);
// OK: the cell's new text, or nothing when the box holds what it opened with
// (the cell stays as it was and the cave is not marked changed).
std::optional<std::string> finishTextEdit(std::string_view openedMemo, std::string_view memo);

} // namespace qx7k::editor
