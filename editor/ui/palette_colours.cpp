// TForm2's Colors page: made into the settings pages, shown again when the
// session's colours or schemes change.
#include "editor/core/colour_schemes.h"
#include "editor/ui/colours_page.h"
#include "editor/ui/palette_window.h"

#include <QTabWidget>

namespace qx7k::editor {

QWidget* TForm2::makeColoursPage() {
    colours_ = new ColoursPage(
        game_, session_, icons_, game_.random,
        [this](NameDialogTexts& texts) {
            return runNameDialog(NameDialogLayout::Short, texts,
                                 [](std::u16string_view name) { return checkSchemeName(name).refusal; });
        },
        settingsPages_);
    return colours_;
}

void TForm2::caveColoursChanged() { colours_->showCaveColours(); }

void TForm2::colourSchemesChanged(int32_t selected) { colours_->showSchemes(selected); }

} // namespace qx7k::editor
