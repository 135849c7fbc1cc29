#include "editor/core/typed_name.h"

#include "game/common/cp1250.h"

#include <utility>

namespace qx7k::editor {
namespace {

bool isBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// C0, DEL and C1: the C1 ones include the five bytes Windows-1250 leaves unassigned.
bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

} // namespace

TypedName checkTypedName(std::u16string_view typed) {
    while (!typed.empty() && isBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back()))
        typed.remove_suffix(1);
    TypedName result;
    if (typed.empty()) {
        result.refusal = "Please enter a name.";
        return result;
    }
    std::string bytes;
    for (const char16_t unit : typed) {
        if (isControl(unit)) {
            result.refusal = "The name must not contain control characters.";
            return result;
        }
        const auto byte = cp1250Byte(unit);
        if (!byte) {
            result.refusal = "The name contains a character that cannot be saved.";
            return result;
        }
        bytes += static_cast<char>(*byte);
    }
    result.bytes = std::move(bytes);
    return result;
}

} // namespace qx7k::editor
