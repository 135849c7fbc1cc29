// Text attributes keyed by keyword id. A null or empty text never replaces a
// stored one; a key without a text reads as null.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace gallmond {

class AttributeTexts {
public:
    // The copy is made first: a copy that fails leaves the stored text as it was.
    void set(uint8_t key, const char* text) {
        if (text && *text)
            texts_.insert_or_assign(key, std::string(text));
    }
    const char* get(uint8_t key) const {
        const auto it = texts_.find(key);
        return it == texts_.end() ? nullptr : it->second.c_str();
    }
    void Clear() { texts_.clear(); }
    const std::map<uint8_t, std::string>& all() const { return texts_; }

private:
    std::map<uint8_t, std::string> texts_;
};

} // namespace gallmond
