// Docking kept up: while a dock button is down, a change of the palette's size
// or of a screen's work area lays the palette at its edge again and gives the
// game window the rest.
#include "editor/ui/palette_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include <functional>
#include <utility>

namespace qx7k::editor {
namespace {

class DockKeeper final : public QObject {
public:
    DockKeeper(QWidget& palette, std::function<void()> relayout)
        : QObject(&palette), palette_(palette), relayout_(std::move(relayout)) {
        palette_.installEventFilter(this);
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) { watch(screen); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &palette_ && event->type() == QEvent::Resize)
            relayout();
        return false;
    }

private:
    void watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { relayout(); });
    }

    // Laying out resizes the palette, which comes back here once.
    void relayout() {
        if (busy_ || !palette_.isVisible())
            return;
        busy_ = true;
        relayout_();
        busy_ = false;
    }

    QWidget& palette_;
    std::function<void()> relayout_;
    bool busy_ = false;
};

} // namespace

bool TForm2::docked() const { return dockLeft_->isChecked() || dockRight_->isChecked(); }

void TForm2::watchDocking() {
    new DockKeeper(*this, [this] {
        if (docked())
            dock(dockLeft_->isChecked(), true);
    });
}

} // namespace qx7k::editor
