/*
 * Turns key codes into button captions and stores a captured code in the bindings, ignoring
 * actions outside 0..kActionCount-1.
 */
#include "konfig/key_text.h"

#include "platform/keys/key_names.h"

namespace qx7k {

std::string KeyText(int32_t code) { return code <= 0 ? std::string(kNoKeyText) : keyName(code); }

void assignKey(KeyBindings& bindings, int action, int column, int32_t code) {
    if (action < 0 || action >= kActionCount)
        return;
    bindings.at(column, action) = code;
}

} // namespace qx7k
