/*
 * Builds the text of the question asked before a cave is flattened to one map, from a
 * FlatteningLoss. It writes one paragraph on the other levels whose map differs and one on random
 * cells that become fixed, and closes with "Go on?" only when at least one of them was written.
 */
#include "editor/core/flattening_question.h"

namespace qx7k::editor {
namespace {

// "2", "2 and 3", "2, 3 and 4".
std::string levelList(const std::vector<int32_t>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            text += i + 1 == levels.size() ? " and " : ", ";
        // Levels are stored from 0 but shown from 1, so {1, 2, 3} gives "2, 3 and 4": " and " goes
        // before the last item only, and ", " before every earlier one.
        text += std::to_string(levels[i] + 1);
    }
    return text;
}

} // namespace

std::string flatteningQuestion(const FlatteningLoss& loss) {
    const std::string edited = "level " + std::to_string(loss.level + 1);
    std::string text;
    if (!loss.differingLevels.empty()) {
        const bool one = loss.differingLevels.size() == 1;
        const std::string others = (one ? "level " : "levels ") + levelList(loss.differingLevels);
        text += (one ? "Level " : "Levels ") + levelList(loss.differingLevels) + " of this cave " +
                (one ? "differs" : "differ") + " from " + edited + ", which is being edited. Editing gives " +
                "every level the map of " + edited + ": what differs on " + others + " will be lost.\n\n";
    }
    if (loss.randomCellsFixed)
        text += "Cells that other levels fill at random become fixed as " + edited + " shows them.\n\n";
    // An empty text tells the caller that nothing is lost and no question is asked, so the closing
    // question is added only after some loss has been described.
    return text.empty() ? text : text + "Go on?";
}

} // namespace qx7k::editor
