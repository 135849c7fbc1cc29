// The palette's settings pages: each grid's clicks, keys and hints, and the
// "Options" panel of the General page with the two cave-info buttons.
#include "editor/core/settings_fill.h"
#include "editor/ui/palette_window.h"
#include "editor/ui/settings_grid_input.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qx7k::editor {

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

} // namespace qx7k::editor
