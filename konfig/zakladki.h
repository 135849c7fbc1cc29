// Binds a list box to a stack of pages: the list shows the pages' captions
// (their window titles) and selecting an item shows that page.
#pragma once

class QListWidget;
class QStackedWidget;

namespace qx7k {

class TZakladki {
public:
    static constexpr int kItemHeight = 24;

    void SetPageControl(QStackedWidget* pages);
    void SetListBox(QListWidget* list);
    // Refills the list from the pages; with only the list bound, empties it.
    void Refresh();

private:
    QStackedWidget* pages_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace qx7k
