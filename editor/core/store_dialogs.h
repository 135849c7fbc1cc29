// The dialogs that storing caves and cave sets opens: the windows show them
// modally and hand back what the user chose or typed.
#pragma once

#include "editor/core/cave_move_preview.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qx7k::editor {

// The name dialog's fields, as typed (UTF-16, untrimmed).
struct NameDialogTexts {
    std::u16string name;
    std::u16string author;
    std::u16string www;
    std::u16string description;
    bool operator==(const NameDialogTexts&) const = default;
};

// The short layout shows the name only.
enum class NameDialogLayout { Short, Long };

class IStoreDialogs {
public:
    virtual ~IStoreDialogs() = default;
    // The name dialog opened with these texts; true on OK. The texts are what
    // the fields hold when it closes, after Cancel too.
    virtual bool runNameDialog(NameDialogLayout layout, NameDialogTexts& texts) = 0;
    // The conversion offer for a set of the older own format: one of
    // kConversionResults, or kConversionCancelled.
    virtual int runConversionDialog() = 0;
    // The copy and move dialog opened at the source cave (0-based): the new
    // position chosen with OK, nothing on Cancel.
    virtual std::optional<int32_t> runCaveMoveDialog(CaveMoveMode mode, int32_t source) = 0;
    // The palette shows its page of set and cave lists (with the remarks).
    virtual void showFilesPage() = 0;
};

} // namespace qx7k::editor
