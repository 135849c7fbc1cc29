/*
 * Converts between a cell's escaped text and the text box's plain lines. Opening unescapes the
 * cell and drops the CR of each CR LF, so lines end in LF. Closing turns every line break form
 * into CR LF before escaping, and finishTextEdit skips this when nothing was edited.
 */
#include "editor/core/cell_text_edit.h"

#include "game/core/text_routines.h"

namespace qx7k::editor {

std::string memoTextOfCell(std::string_view cell) {
    const std::string text = ReplaceUtf8Escapes(UnescapeText(cell));
    std::string memo;
    memo.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            memo += text[i];
    return memo;
}

std::string cellTextOfMemo(std::string_view memo) {
    // EscapeText sees a line break only in CR LF.
    std::string lines;
    lines.reserve(memo.size());
    for (std::size_t i = 0; i < memo.size(); ++i) {
        const char c = memo[i];
        if (c == '\r') {
            lines += "\r\n";
            // A CR LF in the box yields one CR LF, not two.
            if (i + 1 < memo.size() && memo[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            lines += "\r\n";
        } else {
            lines += c;
        }
    }
    return EscapeText(lines);
}

std::optional<std::string> finishTextEdit(std::string_view openedMemo, std::string_view memo) {
    if (memo == openedMemo)
        return std::nullopt;
    return cellTextOfMemo(memo);
}

} // namespace qx7k::editor
