/*
 * Checks the format conversion dialog's static offer, which runs the dialog modally and returns an
 * int that depends on how it was closed, and checks where the dialog lays out its texts.
 * duringModal runs the given steps while the dialog is open. ModalRecord counts, through the
 * notice handed to offer, how deep the modal loop is.
 */
#include "editor/ui/format_conversion_offer.h"

#include "dialog_test_support.h"
#include "editor/core/format_conversion_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qx7k::editor::test {
namespace {

using Dialog = TfrmZmianaFormatu;

TEST(FormatConversionOfferTest, EachWayOfClosingGivesItsResult) {
    struct Case {
        const char* label; // clicked first, or none
        const char* button;
        int result;
    };
    // These are the results offer must return. The first case keeps the third option, which starts
    // selected. The last case has no label and no button, so it closes with Esc.
    const Case cases[] = {
        {nullptr, "btnOK", 7},        {"lbOpcja1", "btnOK", 1}, {"lbOpcja2", "btnOK", 6},
        {"lbOpcja1", "btnAnuluj", 2}, {nullptr, nullptr, 2}, // Esc
    };
    for (const Case& item : cases) {
        ModalRecord modal;
        int depthInside = -1;
        duringModal<Dialog>([&](Dialog& dialog) {
            depthInside = modal.depth;
            EXPECT_EQ(dialog.selectedOption(), 3) << "the third option is selected at first";
            if (item.label) {
                QLabel* label = child<QLabel>(dialog, item.label);
                // The click lands on the label, 3 pixels down its middle, not on the radio, and
                // must still select that option.
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() / 2, 3));
            }
            if (item.button)
                child<QPushButton>(dialog, item.button)->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(Dialog::offer(nullptr, modal.notice()), item.result) << (item.label ? item.label : "-");
        // Inside the steps the notice showed one modal loop running; after offer returns, the
        // depth is back to zero.
        EXPECT_EQ(depthInside, 1);
        EXPECT_EQ(modal.depth, 0);
    }
}

TEST(FormatConversionOfferTest, TheOptionsStandUnderTheInfoWithTheirRadiosAndTheButtonsBelow) {
    Dialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kDeadlineMs));
    EXPECT_TRUE(saveScreenshot(dialog, "format_conversion"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(child<QLabel>(dialog, "lbNaglowek")->text(), QStringLiteral("Warning"));
    const QLabel* info = child<QLabel>(dialog, "lbInfo");
    EXPECT_TRUE(
        info->text().startsWith(QStringLiteral("Selected cave set is saved in old file format (*.MAP).")));
    EXPECT_TRUE(info->text().endsWith(QStringLiteral("What do you want to do now?")));
    // The first option must sit 20 pixels under the info text, each later option 10 pixels under
    // the previous label's bottom, and the dialog must end 49 pixels below the last label.
    int below = info->geometry().bottom() + 1 + 20;
    for (int i = 0; i < 3; ++i) {
        const std::string number = std::to_string(i + 1);
        const QLabel* label = child<QLabel>(dialog, ("lbOpcja" + number).c_str());
        const QRadioButton* radio = child<QRadioButton>(dialog, ("rbOpcja" + number).c_str());
        EXPECT_EQ(label->text().toStdString(), kConversionOptions[i]);
        EXPECT_EQ(label->y(), below) << i;
        EXPECT_EQ(radio->y(), label->y()) << i;
        // heightForWidth gives the height the wrapped text needs at the label's width, so a label
        // at least that tall is not cut.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the whole text shows";
        below = label->geometry().bottom() + 1 + 10;
    }
    const QLabel* last = child<QLabel>(dialog, "lbOpcja3");
    EXPECT_EQ(dialog.height(), last->geometry().bottom() + 1 + 49);
    EXPECT_GT(child<QPushButton>(dialog, "btnOK")->y(), last->geometry().bottom());
}

} // namespace
} // namespace qx7k::editor::test
