/*
 * Keeps a list widget and a page stack in step: Refresh rebuilds one item per page from its window
 * title, and a row change in the list switches the stack to that page.
 */
#include "konfig/zakladki.h"

#include <QListWidget>
#include <QStackedWidget>

namespace qx7k {

void TZakladki::SetPageControl(QStackedWidget* pages) {
    pages_ = pages;
    Refresh();
}

void TZakladki::SetListBox(QListWidget* list) {
    list_ = list;
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
        if (pages_ && row >= 0 && row < pages_->count())
            pages_->setCurrentIndex(row);
    });
    Refresh();
}

void TZakladki::Refresh() {
    if (!list_)
        return;
    // With signals blocked, clearing and refilling the list does not fire the row handler with -1
    // or stale rows.
    const QSignalBlocker blocker(list_);
    list_->clear();
    if (!pages_)
        return;
    for (int i = 0; i < pages_->count(); ++i) {
        auto* item = new QListWidgetItem(pages_->widget(i)->windowTitle(), list_);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    if (pages_->count() > 0 && pages_->currentIndex() < 0)
        pages_->setCurrentIndex(0);
    list_->setCurrentRow(pages_->currentIndex());
}

} // namespace qx7k
