// The palette's storing side: Save, Validate, the set and cave menus over the
// session's CaveStore, the dialogs those routines open, and the refusal to
// leave the Files page while a set of the older own format is selected.
#include "editor/ui/palette_window.h"

#include "editor/core/typed_name.h"
#include "editor/ui/cave_move_dialog.h"
#include "editor/ui/format_conversion_offer.h"
#include "editor/ui/list_delegates.h"
#include "editor/ui/name_dialog.h"
#include "game/common/qt/cp1250_text.h"
#include "game/core/cave_set_list.h"
#include "game/core/library_api.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <utility>

namespace qx7k::editor {
namespace {

// The session's texts came from the library or from an earlier dialog: each
// has its 8-bit form, and one that had none would open empty.
std::string cp1250Of(const std::u16string& text) {
    std::string bytes;
    return toCp1250(QString::fromStdU16String(text), bytes) ? bytes : std::string();
}

} // namespace

void TForm2::connectStore() {
    CaveStore& store = session_.store();
    connect(save_, &QPushButton::clicked, this, [&store] { store.BtnZapiszClick(); });
    connect(validate_, &QPushButton::clicked, this, [&store] { store.BtnValidateClick(); });
    connect(newSet_, &QAction::triggered, this, [&store] { store.Nowyzestaw1Click(); });
    connect(deleteSet_, &QAction::triggered, this, [&store] { store.Usunzestaw1Click(); });
    connect(renameSet_, &QAction::triggered, this, [&store] { store.Zmiennazwe1Click(); });
    connect(newCave_, &QAction::triggered, this, [&store] { store.Nowyetap1Click(); });
    connect(insertCave_, &QAction::triggered, this, [&store] { store.Wstawetap1Click(); });
    connect(deleteCave_, &QAction::triggered, this, [&store] { store.Usunetap1Click(); });
    connect(copyCave_, &QAction::triggered, this, [&store] { store.copyCaveByDialog(); });
    connect(moveCave_, &QAction::triggered, this, [&store] { store.moveCaveByDialog(); });
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { pageChosen(page); });
}

bool TForm2::runNameDialog(NameDialogLayout layout, NameDialogTexts& texts) {
    // The name becomes a file's: a name the folder cannot take keeps the dialog open.
    return runNameDialog(layout, texts,
                         [](std::u16string_view name) { return checkTypedFileName(name).refusal; });
}

bool TForm2::runNameDialog(NameDialogLayout layout, NameDialogTexts& texts, const NameCheck& check) {
    TFrmNazwa dialog(this);
    dialog.SetLongLayout(layout == NameDialogLayout::Long);
    dialog.setTexts(
        {cp1250Of(texts.name), cp1250Of(texts.author), cp1250Of(texts.www), cp1250Of(texts.description)});
    dialog.setNameCheck(check);
    const bool ok = execModal(dialog, modalNotice_) == QDialog::Accepted;
    // What the fields hold, after Cancel too: the new set's Cancel selects the set of the typed name.
    const std::pair<const char*, std::u16string*> fields[] = {{"EdNazwa", &texts.name},
                                                              {"EdAutor", &texts.author},
                                                              {"EdWWW", &texts.www},
                                                              {"EdOpis", &texts.description}};
    for (const auto& [name, text] : fields)
        if (const auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name)))
            *text = edit->text().toStdU16String();
    return ok;
}

int TForm2::runConversionDialog() {
    // The drawing tools do nothing while the offer is open.
    conversionOpen_ = true;
    const int result = TfrmZmianaFormatu::offer(this, modalNotice_);
    conversionOpen_ = false;
    return result;
}

std::optional<int32_t> TForm2::runCaveMoveDialog(CaveMoveMode mode, int32_t source) {
    CaveMoveCaves caves{static_cast<int>(game_.lib.CSD_GetCaves()),
                        [this](int cave) { return rgbImageToQImage(session_.caveThumbnail(cave + 1)); },
                        [this](int cave) {
                            return CaveParamsGetName(game_.lib,
                                                     game_.lib.CSD_AtCaveParams(static_cast<uint32_t>(cave)));
                        }};
    TfrmCaveMove dialog(std::move(caves), modalNotice_, this);
    return dialog.Execute(mode, source);
}

void TForm2::pageChosen(int page) {
    if (shownPage_ == kPageFiles && page != kPageFiles && !PgChanging()) {
        // The framework has no veto: the change is taken back.
        const QSignalBlocker blocker(pages_);
        pages_->setCurrentIndex(kPageFiles);
        return;
    }
    shownPage_ = page;
}

bool TForm2::PgChanging() {
    if (selectedSetFormat(game_.sets) != CaveSetFormat::OldQX7K)
        return true;
    // Outside the tab bar's own mouse handling, which the dialog's loop would
    // run inside. Converted or not, the page stays: a converted set is a new one.
    QMetaObject::invokeMethod(
        this, [this] { session_.offerOldSetConversion(); }, Qt::QueuedConnection);
    return false;
}

} // namespace qx7k::editor
