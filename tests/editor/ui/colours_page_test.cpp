// The Colors page on a real session: what the bars, labels, swatches and the
// variety bars show, what the user's moves, Random and Use change (and how
// often the sprite sheet is recoloured), the scheme list and its file, and
// the page as the palette's fifth settings page.
#include "editor/ui/colours_page.h"

#include "dialog_test_support.h"
#include "editor/core/cave_colours.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/name_dialog.h"
#include "editor/ui/palette_window.h"
#include "session_test_support.h"
#include "tests/support/recording_asset_host.h"
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

// The session's window for a page standing alone: it records the session's
// calls and shows the session's colours and schemes on the page.
class PageWindow final : public test::RecordingWindow {
public:
    // Set after the page exists. A null page lets a test load caves with the window only
    // recording, so recolouring counts can be compared.
    ColoursPage* page = nullptr;
    // Records the call and then makes the page show the session's current colours.
    void caveColoursChanged() override {
        test::RecordingWindow::caveColoursChanged();
        if (page)
            page->showCaveColours();
    }
    // The selected index is passed on so the page's list chooses the same scheme.
    void colourSchemesChanged(int32_t selected) override {
        test::RecordingWindow::colourSchemesChanged(selected);
        if (page)
            page->showSchemes(selected);
    }
};

// Values fill the bytes from the front, and the rest stay zero.
SchemeBytes bytesOf(std::initializer_list<int> values) {
    SchemeBytes bytes{};
    std::size_t at = 0;
    for (const int value : values)
        bytes[at++] = static_cast<uint8_t>(value);
    return bytes;
}

// A byte pattern: colour j is (base + 10 j, base + 10 j + 1, base + 10 j + 2).
SchemeBytes steppedBytes(int base) {
    SchemeBytes bytes{};
    // For base 1, tag 4 is colour 1's green, 1 + 10 + 1 = 12, and tag 26 is colour 8's blue, 1 +
    // 80 + 2 = 83, matching the labels checked below.
    for (int tag = 0; tag < kSchemeValueCount; ++tag)
        bytes[static_cast<std::size_t>(tag)] = static_cast<uint8_t>(base + (tag / 3) * 10 + tag % 3);
    return bytes;
}

// "kolory.txt" as written: the header, then name and values lines, CR LF.
std::string schemeFile(const std::vector<std::pair<std::string, SchemeBytes>>& schemes) {
    // The header and every name and values line end in CR LF.
    std::string text = "QX7K kolory ver 2\r\n";
    for (const auto& [name, bytes] : schemes)
        text += name + "\r\n" + schemeValuesText(bytes) + "\r\n";
    return text;
}

// grab renders the widget into an image, so this checks what it paints rather than a stored
// property.
QColor pixelAtCentre(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QStringList comboTexts(const QComboBox& combo) {
    QStringList texts;
    for (int index = 0; index < combo.count(); ++index)
        texts << combo.itemText(index);
    return texts;
}

class ColoursPageTest : public test::SessionTest {
protected:
    // The page was built on the session's game and session, so it is destroyed before the base
    // fixture tears those down.
    void TearDown() override {
        page_.reset();
        test::SessionTest::TearDown();
    }

    // An ASSERT here only leaves this helper, so callers test HasFatalFailure afterwards.
    void loadIcons() {
        qx7k::test::RecordingAssetHost assets;
        ASSERT_TRUE(icons_.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", assets));
    }

    // The set given (by default two caves of different colours), the schemes
    // file given ("" for none), the page on the session and the editor
    // entered; no recolouring recorded yet.
    void enterWithPage(const std::string& schemes = "", const std::string& set = "") {
        loadIcons();
        ASSERT_FALSE(HasFatalFailure());
        // An empty string writes no schemes file, so the page's list starts empty.
        if (!schemes.empty())
            qx7k::test::writeFile(kSchemeFileName, schemes);
        writeLevel(
            "Kavrix.bd",
            !set.empty()
                ? set
                : test::setOf("Kavrix",
                              test::caveOf("K1", test::kTestMap, "Colors=#806040 #204080 #C0A020\n") +
                                  test::caveOf("K2", test::kTestMap, "Colors=#10C020 #F0E0D0 #3050A0\n")));
        makeGame();
        // The name dialog is replaced by this callback. It records the name the dialog would open
        // with, cancels when no typed name is queued, and otherwise hands back the next queued
        // name.
        page_ =
            std::make_unique<ColoursPage>(game(), session(), icons_, random_, [this](NameDialogTexts& texts) {
                asked_.push_back(texts.name);
                if (typed_.empty())
                    return false;
                texts.name = typed_.front();
                typed_.pop_front();
                return true;
            });
        // Linked before setWindow and enterEditor, so entering already shows the cave's colours on
        // the page.
        pageWindow_.page = page_.get();
        session().setWindow(pageWindow_);
        enterEditor();
        // Entering recolours the sprites. Clearing here makes each test count only its own
        // reloads.
        host_.textures.clear();
    }

    // The cave's colours set and shown as a cave start shows them.
    void showColours(const SchemeBytes& bytes) {
        // Colour k takes bytes 3k, 3k + 1 and 3k + 2 as red, green and blue, the same order as the
        // bars' tags.
        for (int k = 0; k < kCaveColourCount; ++k)
            game().cave.gra.colors[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
        session().ShowCaveColors();
        host_.textures.clear();
    }

    // Bar tag t belongs to colour t / 3, channel t % 3.
    SchemeBytes barPositions() const {
        SchemeBytes bytes{};
        for (int tag = 0; tag < kSchemeValueCount; ++tag)
            bytes[static_cast<std::size_t>(tag)] = static_cast<uint8_t>(page_->colourBar(tag)->value());
        return bytes;
    }

    static std::string fileText() { return qx7k::test::readFile(std::string(kSchemeFileName)); }

    ColoursPage& page() { return *page_; }

    ElementIcons icons_;
    GameRandom random_;
    PageWindow pageWindow_;
    std::deque<std::u16string> typed_;
    std::vector<std::u16string> asked_;
    std::unique_ptr<ColoursPage> page_;
};

TEST_F(ColoursPageTest, TheBarsLabelsSwatchesAndHiddenTextShowTheCavesColours) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    const SchemeBytes bytes = steppedBytes(1);
    showColours(bytes);
    EXPECT_EQ(barPositions(), bytes);
    // tag % 3 picks the R, G or B prefix, and the number is the byte itself.
    const std::pair<int, const char*> labels[] = {{0, "R: 1"}, {4, "G: 12"}, {26, "B: 83"}};
    for (const auto& [tag, text] : labels)
        EXPECT_EQ(page().colourLabel(tag)->text(), QString(text)) << tag;
    for (int j = 0; j < kCaveColourCount; ++j) {
        const QColor expected(bytes[3 * j], bytes[3 * j + 1], bytes[3 * j + 2]);
        EXPECT_EQ(page().swatch(j)->colour(), expected) << j;
        EXPECT_EQ(pixelAtCentre(*page().swatch(j)), expected) << j;
    }
    // Every byte is followed by a comma, the last one too: 1,2,3,11,12,13 and so on.
    std::string hidden;
    for (const uint8_t byte : bytes)
        hidden += std::to_string(byte) + ",";
    EXPECT_EQ(page().EdTekst()->text().toStdString(), hidden);
    EXPECT_TRUE(page().EdTekst()->isReadOnly());
    EXPECT_TRUE(page().EdTekst()->isHidden());
    EXPECT_FALSE(session().caveChanged()) << "colours shown by the program change nothing";
}

// The position is the variety times 100, rounded half to even: 12.5 gives 12, 37.5 gives 38 and
// 1.0 gives 100.
TEST_F(ColoursPageTest, TheVarietyBarsShowTheVarietyRoundedHalfToEven) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    CaveParamsBlock& params = *game().cave.currentParams;
    params.sizeVariationDirt = 0.125f;
    params.sizeVariationBoulder = 0.375f;
    params.sizeVariationDiamond = 1.0f;
    session().ShowColorVariety();
    const std::pair<int, int> shown[] = {{0, 12}, {1, 38}, {2, 100}};
    for (const auto& [variety, position] : shown) {
        EXPECT_EQ(page().varietyBar(variety)->value(), position) << variety;
        EXPECT_EQ(page().varietyLabel(variety)->text(), QString::number(position)) << variety;
    }
    EXPECT_FALSE(session().caveChanged());
}

TEST_F(ColoursPageTest, TheControlsSitWhereTheLayoutPutsThem) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    struct Place {
        QWidget* widget;
        QRect geometry;
    };
    // The variety rows sit below this title, so their expected tops include its height, which is
    // read at run time rather than fixed.
    const int titleHeight = page().lbRoznorodnosc()->height();
    // Each colour takes a 76-pixel band and its three bars stand 22 apart. Tag 4 is colour 1's
    // second bar at 76 + 22, and tag 26 is colour 8's third at 8 * 76 + 44.
    const Place places[] = {
        {page().colourBar(0), {2, 0, 128, 21}},
        {page().colourBar(4), {2, 76 + 22, 128, 21}},
        {page().colourBar(26), {2, 8 * 76 + 44, 128, 21}},
        {page().swatch(3), {170, 3 * 76 + 4, 20, 56}},
        {page().colourPicture(3), {191, 3 * 76 + 4, 34, 56}},
        {page().varietyBar(2), {2, 695 + titleHeight + 44, 128, 21}},
        {page().varietyPicture(1), {170, 695 + titleHeight + 22, 34, 22}},
    };
    for (const Place& place : places)
        EXPECT_EQ(place.widget->geometry(), place.geometry) << place.widget->metaObject()->className();
    EXPECT_EQ(page().colourLabel(4)->pos(), QPoint(133, 76 + 22 + 2));
    EXPECT_EQ(page().lbRoznorodnosc()->y(), 688);
    EXPECT_EQ(page().lbRoznorodnosc()->text(), QString("Colors variety"));
    // Colour bars run from 0 to 255 with page step 10, variety bars from 0 to 100 with page step
    // 30.
    for (QSlider* bar : {page().colourBar(5), page().varietyBar(0)}) {
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->tickPosition(), QSlider::NoTicks);
    }
    EXPECT_EQ(page().colourBar(5)->maximum(), 255);
    EXPECT_EQ(page().colourBar(5)->pageStep(), 10);
    EXPECT_EQ(page().varietyBar(0)->maximum(), 100);
    EXPECT_EQ(page().varietyBar(0)->pageStep(), 30);
    EXPECT_EQ(page().lbSchematyKolorow()->text(), QString("Color scheme"));
    const std::pair<QPushButton*, const char*> captions[] = {{page().BtnLosuj(), "Random"},
                                                             {page().BtnKolorUzyj(), "Use"},
                                                             {page().BtnKolorDodaj(), "Add"},
                                                             {page().BtnKolorUsun(), "Delete"},
                                                             {page().BtnKoloryZmienNazwe(), "Rename"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString(caption));
}

TEST_F(ColoursPageTest, TheElementPicturesShowTheGlyphsOfTheirColour) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    const QColor background = page().colourPicture(0)->palette().window().color();
    // Counts the pixels of a square that differ from the picture's background colour, so any drawn
    // glyph gives a nonzero count.
    auto drawnIn = [&](QWidget* picture, const QRect& square) {
        const QImage image = picture->grab().toImage();
        int drawn = 0;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                drawn += image.pixelColor(x, y) != background;
        return drawn;
    };
    // The pictures form a two by two grid of 15-pixel squares with a one-pixel gap, filled top row
    // first.
    const QRect squares[] = {{0, 0, 15, 15}, {16, 0, 15, 15}, {0, 16, 15, 15}, {16, 16, 15, 15}};
    // Colour 3 has four elements, colour 2 two, colour 1 one.
    const std::pair<int, int> counts[] = {{3, 4}, {2, 2}, {1, 1}};
    for (const auto& [colour, filled] : counts)
        for (int square = 0; square < 4; ++square)
            EXPECT_EQ(drawnIn(page().colourPicture(colour), squares[square]) > 0, square < filled)
                << "colour " << colour << " square " << square;
    // Variety picture 2 shows one element, in the first square only.
    EXPECT_GT(drawnIn(page().varietyPicture(2), squares[0]), 0);
    EXPECT_EQ(drawnIn(page().varietyPicture(2), squares[1]), 0);
}

TEST_F(ColoursPageTest, LoadingAnotherCaveShowsItsColoursAddingNoRecolouringAndLeavesItUnchanged) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    // The page entered on cave 1 shows its colours.
    const SchemeBytes first = barPositions();
    EXPECT_EQ(first, caveColourBytes(game().cave.gra));
    // The same load without the page, then with it: showing 27 bars reloads nothing more.
    pageWindow_.page = nullptr;
    // Loading index 1 with no page attached gives the baseline number of reloads the load itself
    // causes.
    session().ListaEtapowClick(1);
    ASSERT_EQ(game().cave.gra.currentCave, 2);
    const std::size_t withoutPage = host_.textures.size();
    EXPECT_GE(withoutPage, 1u);
    // Back to the first cave, so the next click loads the second one again, this time with the
    // page attached.
    session().ListaEtapowClick(0);
    pageWindow_.page = &page();
    host_.textures.clear();
    session().ListaEtapowClick(1);
    EXPECT_NE(caveColourBytes(game().cave.gra), first) << "the fixture's caves differ in colour";
    EXPECT_EQ(barPositions(), caveColourBytes(game().cave.gra));
    // The same count as without the page, so filling the page's bars adds no reload.
    EXPECT_EQ(host_.textures.size(), withoutPage);
    EXPECT_FALSE(session().caveChanged());
    host_.textures.clear();
    session().ShowCaveColors();
    EXPECT_EQ(host_.textures, std::vector<std::string>{"1 obrazki.tga 0"}) << "one reload for 27 bars";
}

TEST_F(ColoursPageTest, TheUsersMoveOfABarChangesItsByteLabelAndSwatchAndMarksTheCaveChanged) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    showColours(steppedBytes(100));
    struct Move {
        int tag;
        Qt::Key key;
        int by;
        const char* label;
    };
    // From base 100, tag 0 rises by the page step to 110. Tag 13, colour 4's green, goes from 141
    // to 142. Tag 26, colour 8's blue, goes from 182 to 172.
    const Move moves[] = {{0, Qt::Key_PageUp, 10, "R: 110"},
                          {13, Qt::Key_Right, 1, "G: 142"},
                          {26, Qt::Key_PageDown, -10, "B: 172"}};
    SchemeBytes expected = steppedBytes(100);
    std::size_t reloads = 0;
    for (const Move& move : moves) {
        const auto tag = static_cast<std::size_t>(move.tag);
        // The expectation accumulates, so each check also confirms that earlier moves stayed.
        expected[tag] = static_cast<uint8_t>(expected[tag] + move.by);
        QTest::keyClick(page().colourBar(move.tag), move.key);
        EXPECT_EQ(caveColourBytes(game().cave.gra), expected) << move.tag;
        EXPECT_EQ(page().colourLabel(move.tag)->text(), QString(move.label));
        const int j = move.tag / 3;
        EXPECT_EQ(pixelAtCentre(*page().swatch(j)),
                  QColor(expected[3 * j], expected[3 * j + 1], expected[3 * j + 2]));
        EXPECT_TRUE(page().EdTekst()->text().contains(QString::number(expected[tag]) + ","));
        EXPECT_EQ(host_.textures.size(), ++reloads) << "each move recolours the sprites once";
        EXPECT_TRUE(session().caveChanged());
        EXPECT_TRUE(pageWindow_.changedShown);
    }
}

TEST_F(ColoursPageTest, AMoveRefusedWithTheCaveUnchangedPutsTheBarBack) {
    // A boulder on level 2 only: marking the cave changed asks first.
    enterWithPage("", test::setOf("Level",
                                  "[cave]\nName=Level\nCaveScheduling=ms\nSize=10 6 0 0 9 5\n[objects]\n"
                                  "FillRect=0 0 9 5 STEELWALL DIRT\nPoint=2 1 INBOX\nPoint=7 1 OUTBOX\n"
                                  "[Level=2]\nPoint=4 3 BOULDER\n[/Level]\n[/objects]\n[/cave]\n",
                                  2));
    ASSERT_FALSE(HasFatalFailure());
    // Both snapshots are taken before the refused moves, to show afterwards that nothing was
    // written.
    const SchemeBytes colours = caveColourBytes(game().cave.gra);
    const float dirt = game().cave.currentParams->sizeVariationDirt;
    struct Bar {
        QSlider* bar;
        QLabel* label;
    };
    const Bar bars[] = {{page().colourBar(4), page().colourLabel(4)},
                        {page().varietyBar(0), page().varietyLabel(0)}};
    std::size_t asked = 0;
    for (const Bar& bar : bars) {
        const int position = bar.bar->value();
        const QString label = bar.label->text();
        // One No per bar, consumed by the question its move raises.
        pageWindow_.answers = {false};
        // The key is chosen so the bar can really move: PageUp from a low position, PageDown from
        // a high one.
        QTest::keyClick(bar.bar, position < 50 ? Qt::Key_PageUp : Qt::Key_PageDown);
        EXPECT_EQ(pageWindow_.questions.size(), ++asked) << "the flattening question is asked";
        EXPECT_EQ(bar.bar->value(), position) << "No puts the bar back";
        EXPECT_EQ(bar.label->text(), label);
    }
    EXPECT_EQ(caveColourBytes(game().cave.gra), colours);
    EXPECT_EQ(game().cave.currentParams->sizeVariationDirt, dirt);
    EXPECT_FALSE(session().caveChanged());
    EXPECT_TRUE(host_.textures.empty());
}

TEST_F(ColoursPageTest, TheVarietyBarsWriteAHundredthOfThePosition) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    CaveParamsBlock& params = *game().cave.currentParams;
    float* fields[] = {&params.sizeVariationDirt, &params.sizeVariationBoulder, &params.sizeVariationDiamond};
    // All three varieties start at 0.1, shown as 10. PageUp adds 30, so each bar reads 40 and its
    // field 0.4.
    for (float* field : fields)
        *field = 0.1f;
    session().ShowColorVariety();
    for (int variety = 0; variety < kColourVarieties; ++variety) {
        QTest::keyClick(page().varietyBar(variety), Qt::Key_PageUp);
        for (int other = 0; other < kColourVarieties; ++other)
            EXPECT_EQ(*fields[other], other <= variety ? 0.4f : 0.1f) << variety << " " << other;
        EXPECT_EQ(page().varietyLabel(variety)->text(), QString("40"));
        EXPECT_TRUE(session().caveChanged());
    }
    EXPECT_TRUE(host_.textures.empty()) << "the variety leaves the sprites' colours alone";
}

TEST_F(ColoursPageTest, RandomChangesAllNineColoursMarksTheCaveChangedAndRecoloursOnce) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    const SchemeBytes before = steppedBytes(100);
    showColours(before);
    random_.seed(4711);
    // The copy continues from the same seed, so its draws of next(256) are the bytes the button
    // must write, in tag order.
    GameRandom same = random_;
    SchemeBytes expected{};
    for (uint8_t& byte : expected)
        byte = static_cast<uint8_t>(same.next(256));

    QTest::mouseClick(page().BtnLosuj(), Qt::LeftButton);
    const SchemeBytes after = caveColourBytes(game().cave.gra);
    EXPECT_EQ(after, expected);
    // For this seed every colour differs from the old one in at least one channel.
    for (int j = 0; j < kCaveColourCount; ++j)
        EXPECT_FALSE(after[3 * j] == before[3 * j] && after[3 * j + 1] == before[3 * j + 1] &&
                     after[3 * j + 2] == before[3 * j + 2])
            << "colour " << j;
    EXPECT_EQ(barPositions(), after);
    EXPECT_TRUE(session().caveChanged());
    // One reload covers all nine colours.
    EXPECT_EQ(host_.textures.size(), 1u);
}

TEST_F(ColoursPageTest, UseCopiesTheChosenSchemeAndMarksTheCaveChanged) {
    const SchemeBytes dusk = steppedBytes(5), night = steppedBytes(150);
    enterWithPage(schemeFile({{"Dusk", dusk}, {"Night", night}}));
    ASSERT_FALSE(HasFatalFailure());
    const std::string file = fileText();
    ASSERT_EQ(comboTexts(*page().CmbListaKolorow()), QStringList({"Dusk", "Night"}));
    EXPECT_EQ(page().CmbListaKolorow()->currentIndex(), 0) << "the first is chosen";

    page().CmbListaKolorow()->setCurrentIndex(1);
    QTest::mouseClick(page().BtnKolorUzyj(), Qt::LeftButton);
    EXPECT_EQ(caveColourBytes(game().cave.gra), night);
    EXPECT_EQ(barPositions(), night);
    EXPECT_EQ(pixelAtCentre(*page().swatch(8)), QColor(night[24], night[25], night[26]));
    EXPECT_TRUE(session().caveChanged());
    EXPECT_EQ(host_.textures.size(), 1u);
    QTest::mouseClick(page().BtnKolorUzyj(), Qt::LeftButton);
    EXPECT_EQ(host_.textures.size(), 1u) << "the same colours again recolour nothing";
    EXPECT_EQ(fileText(), file) << "using a scheme leaves the file alone";
}

TEST_F(ColoursPageTest, AddRenameAndDeleteWriteTheFileInNameOrderAndRefillTheList) {
    const SchemeBytes b = steppedBytes(7);
    enterWithPage(schemeFile({{"b", b}}));
    ASSERT_FALSE(HasFatalFailure());
    const SchemeBytes current = steppedBytes(60);
    showColours(current);
    SchemeComboBox& combo = *page().CmbListaKolorow();

    // No name is queued, so the callback cancels.
    QTest::mouseClick(page().BtnKolorDodaj(), Qt::LeftButton);
    EXPECT_EQ(asked_, std::vector<std::u16string>{u""}) << "Add opens the dialog with an empty name";
    EXPECT_EQ(fileText(), schemeFile({{"b", b}})) << "Cancel adds nothing";

    typed_ = {u"A"};
    QTest::mouseClick(page().BtnKolorDodaj(), Qt::LeftButton);
    // The file is rewritten sorted by name, and the new scheme holds the cave's current colours.
    EXPECT_EQ(fileText(), schemeFile({{"A", current}, {"b", b}}));
    EXPECT_EQ(comboTexts(combo), QStringList({"A", "b"}));
    EXPECT_EQ(combo.currentIndex(), 0) << "the added scheme is chosen";
    EXPECT_EQ(combo.schemeBytes(0), current);

    typed_ = {u"c"};
    // Rename opens on the chosen scheme's name. "c" sorts after "b", and the selection follows it
    // to index 1.
    QTest::mouseClick(page().BtnKoloryZmienNazwe(), Qt::LeftButton);
    EXPECT_EQ(asked_.back(), u"A") << "Rename opens the dialog with the old name";
    EXPECT_EQ(fileText(), schemeFile({{"b", b}, {"c", current}}));
    EXPECT_EQ(comboTexts(combo), QStringList({"b", "c"}));
    EXPECT_EQ(combo.currentIndex(), 1);

    // The first Delete is answered No, the second Yes.
    pageWindow_.answers = {false, true};
    QTest::mouseClick(page().BtnKolorUsun(), Qt::LeftButton);
    EXPECT_EQ(pageWindow_.questions, std::vector<std::string>{"Question: Are you sure?"});
    EXPECT_EQ(comboTexts(combo), QStringList({"b", "c"})) << "No keeps the scheme";
    QTest::mouseClick(page().BtnKolorUsun(), Qt::LeftButton);
    EXPECT_EQ(fileText(), schemeFile({{"b", b}}));
    EXPECT_EQ(comboTexts(combo), QStringList({"b"}));
    EXPECT_FALSE(session().caveChanged()) << "the schemes are not the cave";
}

TEST_F(ColoursPageTest, UseAndDeleteNeedSchemes) {
    enterWithPage();
    ASSERT_FALSE(HasFatalFailure());
    auto enabled = [&] {
        return std::vector<bool>{page().BtnKolorUzyj()->isEnabled(), page().BtnKolorUsun()->isEnabled(),
                                 page().BtnKolorDodaj()->isEnabled(),
                                 page().BtnKoloryZmienNazwe()->isEnabled(), page().BtnLosuj()->isEnabled()};
    };
    EXPECT_EQ(page().CmbListaKolorow()->count(), 0);
    // The order is Use, Delete, Add, Rename, Random. With an empty list only Use and Delete are
    // off.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true, true}));
    typed_ = {u"Mine"};
    QTest::mouseClick(page().BtnKolorDodaj(), Qt::LeftButton);
    EXPECT_EQ(page().CmbListaKolorow()->currentIndex(), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true}));
    QTest::mouseClick(page().BtnKolorUsun(), Qt::LeftButton);
    EXPECT_EQ(page().CmbListaKolorow()->count(), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true, true}));
    // Deleting the last scheme leaves a file with just the header.
    EXPECT_EQ(fileText(), schemeFile({}));
}

TEST(SchemeItemTest, SwatchesAcrossTheItemAFocusFrameOnePixelInAndAShadowedName) {
    const SchemeBytes bytes = bytesOf({10, 20,  30,  200, 0, 0,   0,   200, 0, 0,   0,  200, 90, 90,
                                       90, 250, 250, 0,   0, 250, 250, 250, 0, 250, 40, 80,  120});
    const QRect item(0, 0, 180, kSchemeItemHeight);
    for (const bool focused : {false, true}) {
        QImage image(item.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            paintSchemeItem(painter, item, "Wg", bytes, focused);
        }
        const QColor red(255, 0, 0);
        for (int swatch = 0; swatch < kCaveColourCount; ++swatch) {
            // Each swatch is sampled at its middle at y 15 and at its last column on the bottom
            // row, so the swatch must reach the item's bottom edge.
            const SwatchSpan span = schemeSwatchSpan(swatch, item.width());
            const QColor colour(bytes[3 * swatch], bytes[3 * swatch + 1], bytes[3 * swatch + 2]);
            EXPECT_EQ(image.pixelColor((span.left + span.right) / 2, 15), colour) << swatch;
            EXPECT_EQ(image.pixelColor(span.right - 1, kSchemeItemHeight - 1), colour) << swatch;
        }
        // Points on a red frame drawn one pixel in, on the top row and at x 178 of the 180-pixel
        // item, present only when focused.
        const QPoint frame[] = {{1, 1}, {178, 1}, {90, 18}, {178, 10}};
        for (const QPoint& point : frame)
            EXPECT_EQ(image.pixelColor(point) == red, focused) << point.x() << "," << point.y();
        EXPECT_NE(image.pixelColor(0, 0), red) << "the frame lies one pixel inside";
        int white = 0, shadow = 0;
        // The name starts at the left, so its white pixels and its 0x20 grey shadow are looked for
        // in the first 20 columns.
        for (int y = 0; y < kSchemeItemHeight; ++y)
            for (int x = 0; x < 20; ++x) {
                white += image.pixelColor(x, y) == QColor(255, 255, 255);
                shadow += image.pixelColor(x, y) == QColor(0x20, 0x20, 0x20);
            }
        EXPECT_GT(white, 0) << "the name in white";
        EXPECT_GT(shadow, 0) << "over its dark copy";
    }
}

class PaletteColoursTest : public ColoursPageTest {
protected:
    // Unlike the base fixture, this always writes the schemes file and builds the whole palette
    // window over a single cave.
    void enterPalette(const std::string& schemes) {
        loadIcons();
        ASSERT_FALSE(HasFatalFailure());
        qx7k::test::writeFile(kSchemeFileName, schemes);
        writeLevel("Kavrix.bd", test::setOf("Kavrix", test::caveOf("K1", test::kTestMap,
                                                                   "Colors=#806040 #204080 #C0A020\n")));
        makeGame();
        palette_ = std::make_unique<TForm2>(game(), session(), icons_, window_, nullptr);
        enterEditor();
    }
    // The palette is built on the session, so it goes before the base teardown.
    void TearDown() override {
        palette_.reset();
        ColoursPageTest::TearDown();
    }
    std::unique_ptr<TForm2> palette_;
};

TEST_F(PaletteColoursTest, ColorsIsTheFifthSettingsPageAndShowsTheSessionsColoursAndSchemes) {
    enterPalette(schemeFile({{"Dusk", steppedBytes(5)}, {"Night", steppedBytes(150)}}));
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = *palette_;
    // The Colors page is appended after the kSettingsPages other settings tabs, so its index is
    // kSettingsPages.
    ASSERT_EQ(form.PgUs()->count(), kSettingsPages + 1);
    EXPECT_EQ(form.PgUs()->tabText(kSettingsPages), QString("Colors"));
    ColoursPage* colours = form.TbKolory();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(form.PgUs()->widget(kSettingsPages), colours);

    // colourBar(5) is colour 1's blue.
    EXPECT_EQ(colours->colourBar(5)->value(), game().cave.gra.colors[1].b)
        << "entering shows the cave's colours";
    game().cave.gra.colors[2] = {1, 2, 3};
    session().ShowCaveColors();
    // Bar 7 is colour 2's green and label 8 its blue.
    EXPECT_EQ(colours->colourBar(7)->value(), 2);
    EXPECT_EQ(colours->colourLabel(8)->text(), QString("B: 3"));
    EXPECT_EQ(comboTexts(*colours->CmbListaKolorow()), QStringList({"Dusk", "Night"}));
    // addScheme inserts in name order, so Evening lands between Dusk and Night and is chosen.
    session().addScheme(u"Evening");
    EXPECT_EQ(comboTexts(*colours->CmbListaKolorow()), QStringList({"Dusk", "Evening", "Night"}));
    EXPECT_EQ(colours->CmbListaKolorow()->currentIndex(), 1);

    form.resize(kPaletteWidth + 60, 900);
    form.Pg()->setCurrentIndex(kPageSettings);
    form.PgUs()->setCurrentIndex(kSettingsPages);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, test::kDeadlineMs));
    // The screenshot waits until the grid refresh timer has stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.tmrGridOdswiez()->isActive(); }, test::kDeadlineMs));
    EXPECT_TRUE(test::saveScreenshot(form, "palette_settings_colours"));
    colours->CmbListaKolorow()->showPopup();
    QWidget* popup = colours->CmbListaKolorow()->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, test::kDeadlineMs));
    // Each popup row is exactly as tall as a painted scheme item.
    EXPECT_EQ(colours->CmbListaKolorow()->view()->sizeHintForRow(0), kSchemeItemHeight);
    EXPECT_TRUE(test::saveScreenshot(*popup, "palette_colour_schemes"));
    colours->CmbListaKolorow()->hidePopup();
}

// A scheme's name is a line of kolory.txt, not a file's name: what a file's
// name may not hold is taken, a line break is not.
TEST_F(PaletteColoursTest, ASchemeNameIsCheckedOnlyForWhatItsLineCanHold) {
    enterPalette(schemeFile({}));
    ASSERT_FALSE(HasFatalFailure());
    ColoursPage& colours = *palette_->TbKolory();
    QString refusal;
    // Queued before Add, whose click opens this name dialog.
    test::duringModal<TFrmNazwa>([&](TFrmNazwa& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("EdNazwa");
        // U+2028 is a line separator, which the file's one-line name cannot carry.
        name->setText(QString::fromUtf16(u"Line\u2028break"));
        test::answerNextMessage(refusal);
        dialog.findChild<QPushButton*>("BtnOk")->click();
        EXPECT_TRUE(dialog.isVisible()) << "a character the line cannot hold is refused";
        // A slash and dots are accepted here, since the name is never used as a file's name.
        name->setText("Red/Blue ..");
        dialog.findChild<QPushButton*>("BtnOk")->click();
    });
    QTest::mouseClick(colours.BtnKolorDodaj(), Qt::LeftButton);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(comboTexts(*colours.CmbListaKolorow()), QStringList({"Red/Blue .."}));
    // The name line directly follows the header.
    EXPECT_TRUE(qx7k::test::readFile(kSchemeFileName)
                    .starts_with(std::string(kSchemeFileHeader) + "\r\nRed/Blue ..\r\n"));
}

TEST_F(PaletteColoursTest, TheGridTimerRepaintsTheColourScrollBoxOnTheColorsPage) {
    enterPalette(schemeFile({}));
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = *palette_;
    form.Pg()->setCurrentIndex(kPageSettings);
    form.PgUs()->setCurrentIndex(kSettingsPages);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, test::kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.tmrGridOdswiez()->isActive(); }, test::kDeadlineMs));
    // Pending paints run before the counter is installed, so any later paint comes from the timer.
    QApplication::processEvents();
    test::EventCounter paints(QEvent::Paint);
    // The element pictures are drawn again.
    form.TbKolory()->colourPicture(3)->installEventFilter(&paints);
    // Starting the timer must lead to at least one paint of the colour picture.
    form.tmrGridOdswiez()->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, test::kDeadlineMs));
}

} // namespace
} // namespace qx7k::editor
