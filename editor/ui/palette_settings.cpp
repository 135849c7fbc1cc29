// The palette's settings side: each grid's clicks, keys and hints, the
// "Options" panel of the General page with the two cave-info buttons, and
// docking kept up: while a dock button is down, a change of the palette's size
// or of a screen's work area lays the palette at its edge again and gives the
// game window the rest.
#include "editor/core/settings_fill.h"
#include "editor/ui/palette_window.h"
#include "editor/ui/settings_grid_input.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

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

QWidget* TForm2::installSettingsInput(int page, QTableWidget* table) {
    new SettingsGridInput({session_, game_.random, icons_, modalNotice_, this}, page, *table);
    if (page != kGeneralPage)
        return table;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(table, 1);
    column->addWidget(makeOptionsPanel(holder));
    return holder;
}

QWidget* TForm2::makeOptionsPanel(QWidget* parent) {
    auto* panel = new QGroupBox(QStringLiteral("Options"), parent);
    panel->setObjectName(QStringLiteral("pnlAutomat1"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    copyCaveInfo_ = new QPushButton(QStringLiteral("Copy cave info to other caves"), panel);
    copyCaveInfo_->setObjectName(QStringLiteral("btnAutoSkopiujCaveInfo"));
    copyCaveInfo_->setToolTip(QString::fromLatin1(kCopyCaveInfoHint));
    connect(copyCaveInfo_, &QPushButton::clicked, this, [this] { session_.btnAutoSkopiujCaveInfoClick(); });
    fetchCaveInfo_ = new QPushButton(QStringLiteral("Get cave info from caveset info"), panel);
    fetchCaveInfo_->setObjectName(QStringLiteral("btnAutoPobierzCaveInfoZSetu"));
    fetchCaveInfo_->setToolTip(QString::fromLatin1(kGetCaveInfoHint));
    connect(fetchCaveInfo_, &QPushButton::clicked, this,
            [this] { session_.btnAutoPobierzCaveInfoZSetuClick(); });
    column->addWidget(copyCaveInfo_);
    column->addWidget(fetchCaveInfo_);
    optionsPanel_ = panel;
    return panel;
}

bool TForm2::docked() const { return dockLeft_->isChecked() || dockRight_->isChecked(); }

void TForm2::watchDocking() {
    new DockKeeper(*this, [this] {
        if (docked())
            dock(dockLeft_->isChecked(), true);
    });
}

void TForm2::stopWatching() {
    qDeleteAll(findChildren<SettingsGridInput*>());
    // A cell editor torn down with its grid commits what it holds: its text
    // reaches no palette being torn down.
    for (QTableWidget* table : settingsTables_)
        QObject::disconnect(table, nullptr, this, nullptr);
    for (QObject* child : children())
        if (auto* keeper = dynamic_cast<DockKeeper*>(child))
            delete keeper;
}

} // namespace qx7k::editor
