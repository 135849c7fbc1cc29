// Drives the real start window: loading gauge, the profile choice with its
// keys and message boxes, and the files it leaves.
#include "app/start/start_window.h"

#include "core_test_support.h"
#include "game/common/cp1250.h"
#include "game/common/qt/cp1250_text.h"
#include "game/core/cave_set_list.h"
#include "game/core/profiles.h"
#include "tests/support/deadline.h"
#include "tests/support/recording_asset_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace qx7k::test {
namespace {

namespace fs = std::filesystem;

// Two caves under one game, written by the fixture as "caves.bd"; the tests expect the chosen set
// to be named "caves" after that file and not "Start", and expect a profile to carry two cave
// records.
const std::string kSet = "[BDCFF]\n[game]\nName=Start\nLevels=1\n"
                         "[cave]\nName=One\nSize=10 6 0 0 9 5\n[/cave]\n"
                         "[cave]\nName=Two\nSize=10 6 0 0 9 5\n[/cave]\n[/game]\n";

// Builds the exact bytes the game should write for a list, using the game's own encoder, so tests
// can compare the list file byte for byte; names keep the order given, which is the order of
// adding and not the sorted order the combo shows.
std::string profileFile(const std::vector<std::string>& names, int32_t selected) {
    return encodeProfileList(ProfileList{names, selected, false});
}

// Puts a prepared list where the start window reads it, before the window is shown or a choice is
// run.
void writeProfiles(const std::vector<std::string>& names, int32_t selected) {
    writeFile(kProfileListFile, profileFile(names, selected));
}

// Collects the texts in the combo's own order, which the tests expect sorted without regard to
// case, e.g. "ann" before "Bob".
QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// What a message box showed; it is answered with the button given.
struct BoxSeen {
    // title and text are overwritten by each box answered, so after several boxes they hold the
    // last one; count holds how many were answered.
    QString title, text;
    int count = 0;
};

// Answers every message box that opens until the object goes, with `button`.
class BoxAnswerer {
public:
    // Polls every 10 ms. Because the timer belongs to this object, answering stops when it leaves
    // scope, which is why tests wrap it in a block around the step that should raise a box.
    BoxAnswerer(QMessageBox::StandardButton button, BoxSeen& seen) {
        QObject::connect(&timer_, &QTimer::timeout, [button, &seen] {
            // While the modal choice runs, the start window itself is the active modal widget; the
            // cast gives null for it, so only real message boxes are answered.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.title = box->windowTitle();
            seen.text = box->text();
            ++seen.count;
            // A message box runs its own event loop, so this click happens inside that loop and
            // lets the call that opened the box return to the test.
            box->button(button)->click();
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

class StartWindowTest : public CoreTest {
protected:
    // The set is found and loaded before the window is built, so a chosen profile can take its set
    // name and caves from it; the show counter is installed before any test can show the window.
    void SetUp() override {
        CoreTest::SetUp();
        writeLevel("caves.bd", kSet);
        ASSERT_TRUE(FindCaveSets(game(), false));
        ASSERT_TRUE(LoadCaveSet(game(), false));
        form_ = std::make_unique<TFormStart>(game());
        form_->installEventFilter(&showCounter_);
    }
    void TearDown() override {
        // Destroys the window before the base fixture's teardown runs.
        form_.reset();
        CoreTest::TearDown();
    }

    TFormStart& form() { return *form_; }
    template <class W> W* child(const char* name) {
        // A missing widget is reported by name as a non-fatal failure, and null is returned.
        W* widget = form_->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* combo() { return child<QComboBox>("cmbProfil"); }
    QLineEdit* edit() { return child<QLineEdit>("edDodaj"); }
    QPushButton* okButton() { return child<QPushButton>("btnOK"); }

    // Profile mode shown without a modal loop, so a test can drive it.
    void showProfiles() {
        // Switches the window to profile mode and shows it without entering chooseProfile's modal
        // loop, so the test's own code keeps control; it waits until the window is exposed.
        form().WyborProfilu();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), kDeadlineMs));
    }
    void typeAndEnter(const QString& text) {
        // Clearing first matters because a refused name is left in the edit, and new keys would
        // otherwise be appended to it.
        edit()->clear();
        QTest::keyClicks(edit(), text);
        QTest::keyClick(edit(), Qt::Key_Return);
    }
    // Runs the modal choice; `during` drives it from inside the loop.
    bool chooseWith(const std::function<void()>& during) {
        // chooseProfile blocks in a modal loop, so `during` is queued to run once that loop is
        // going. If the window is still open afterwards, the test fails and rejects it, so the
        // loop ends instead of hanging.
        QTimer::singleShot(0, &form(), [this, during] {
            during();
            if (form().isVisible()) {
                ADD_FAILURE() << "the window was still open";
                form().reject();
            }
        });
        return form().chooseProfile();
    }

    static void saveShot(QWidget& widget, const char* name) {
        // Renders the widget off screen into an image file under START_SHOT_DIR, creating the
        // folder first.
        QDir().mkpath(QStringLiteral(START_SHOT_DIR));
        const QImage shot = widget.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QStringLiteral(START_SHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }

    // Counts the window's show events.
    class ShowCounter : public QObject {
    public:
        int shows = 0;
        // Returns false so every event still reaches the window; only the count of Show events is
        // taken.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                ++shows;
            return false;
        }
    } showCounter_;

private:
    // Held by pointer so TearDown can destroy the window at a chosen point.
    std::unique_ptr<TFormStart> form_;
};

TEST_F(StartWindowTest, LoadingModeFollowsTheAssetLoaders) {
    form().showLoading();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), kDeadlineMs));
    auto* gauge = child<QProgressBar>("progres");
    // 17 + 11 + 24 + 1 = 53 steps, the last one kept for the cave set.
    EXPECT_EQ(gauge->maximum(), 17 + 11 + 24 + 1) << "textures, models, samples and the cave set";
    EXPECT_FALSE(gauge->isTextVisible());
    RecordingAssetHost loaders;
    StartGaugeHost host(loaders, form());
    // Calls go through the AssetHost interface, as the loaders would make them, to reach the
    // wrapping host's overrides.
    AssetHost& asAssetHost = host;
    // All steps but one leave the gauge short of full; the last one fills it.
    for (int i = 0; i < kLoadingSteps - 1; ++i)
        asAssetHost.advanceGauge();
    EXPECT_LT(gauge->value(), gauge->maximum());
    asAssetHost.advanceGauge();
    EXPECT_EQ(gauge->value(), gauge->maximum());
    // The wrapping host passes every step and message on to the host it wraps.
    EXPECT_EQ(loaders.gauge, kLoadingSteps) << "the program's own host still hears every step";
    asAssetHost.showMessage("text", "caption");
    ASSERT_EQ(loaders.messages.size(), 1u);

    EXPECT_EQ(form().mode(), TFormStart::Loading);
    EXPECT_EQ(form().size(), QSize(386, 75));
    EXPECT_FALSE(child<QWidget>("pnlProfil")->isVisible());
    EXPECT_FALSE(child<QToolButton>("btnZamknij")->isVisible());
    EXPECT_TRUE(child<QLabel>("LbInfo")->isVisible());
    EXPECT_EQ(child<QLabel>("LbInfo")->text(), "Loading data...");
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = form().screen()->availableGeometry();
    // A 2-pixel tolerance allows for rounding when centring on the screen's available area.
    EXPECT_LE(std::abs(form().geometry().center().y() - screen.center().y()), 2);
    EXPECT_LE(std::abs(form().geometry().center().x() - screen.center().x()), 2);
    saveShot(form(), "start-loading");
}

// The whole first start: an empty list, a refused name, two added names, the
// choice with "remember"; then the next start chooses without the window.
TEST_F(StartWindowTest, FirstStartThenTheRememberedChoice) {
    // Set before the choice so the test can see that an empty list clears it.
    game().config.options[kOptionRememberProfile] = 1;
    BoxSeen refusal;
    const bool chosen = chooseWith([&] {
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(form().mode(), TFormStart::Profile);
        EXPECT_EQ(form().size(), QSize(386, 178));
        EXPECT_FALSE(okButton()->isEnabled());
        EXPECT_EQ(form().focusWidget(), edit());
        EXPECT_EQ(game().config.options[kOptionRememberProfile], 0) << "an empty list clears it";
        EXPECT_FALSE(child<QCheckBox>("chkZapamietaj")->isChecked());
        EXPECT_FALSE(child<QProgressBar>("progres")->isVisible());
        EXPECT_TRUE(child<QToolButton>("btnZamknij")->isVisible());

        QTest::keyClick(&form(), Qt::Key_Escape);
        EXPECT_TRUE(form().isVisible()) << "Escape does not close it";
        {
            BoxAnswerer answer(QMessageBox::Ok, refusal);
            // A name with a path in it is refused with an error box; the block ends the answerer
            // before valid names are typed.
            typeAndEnter("../Ann");
        }
        EXPECT_EQ(refusal.count, 1);
        EXPECT_EQ(combo()->count(), 0);
        EXPECT_EQ(edit()->text(), "../Ann") << "the refused name stays to be mended";

        typeAndEnter("Zoe");
        EXPECT_TRUE(edit()->text().isEmpty());
        EXPECT_TRUE(okButton()->isEnabled());
        edit()->insert("ann");
        QTest::mouseClick(child<QPushButton>("btnDodaj"), Qt::LeftButton);
        // Sorted without regard to case: "ann" comes before "Zoe" although 'Z' sorts before 'a' in
        // byte order, and the new name becomes the current one.
        EXPECT_EQ(comboItems(combo()), (QStringList{"ann", "Zoe"}));
        EXPECT_EQ(combo()->currentText(), "ann");
        EXPECT_EQ(child<QLabel>("lbUser")->text(), "ann");
        EXPECT_EQ(form().focusWidget(), combo());
        // On disk the names keep their order of adding (Zoe, then ann), while the selected index 0
        // counts in the sorted order and so means "ann".
        EXPECT_EQ(readFile(kProfileListFile), profileFile({"Zoe", "ann"}, 0)) << "each name on disk at once";
        saveShot(form(), "start-profile");

        // Index 1 in the sorted combo is "Zoe"; Return on the combo then makes the choice and
        // closes the window.
        combo()->setCurrentIndex(1);
        EXPECT_EQ(child<QLabel>("lbUser")->text(), "Zoe");
        QTest::mouseClick(child<QCheckBox>("chkZapamietaj"), Qt::LeftButton);
        QTest::keyClick(combo(), Qt::Key_Return);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(refusal.title, "Error!");
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(game().profiles.profile, "Zoe");
    EXPECT_EQ(game().profiles.setName, "caves");
    EXPECT_EQ(game().profiles.format, CaveSetFormat::BDCFF);
    EXPECT_EQ(game().profiles.caves.size(), 2u);
    // 1 is Zoe's place in the sorted order (ann, Zoe), and the shutdown save at 711 writes the
    // same index.
    EXPECT_EQ(game().profiles.list.selected, 1);
    EXPECT_EQ(game().config.options[kOptionRememberProfile], 1);
    saveProfilesAtShutdown(game());
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Zoe", "ann"}, 1));

    // The next start: the configuration remembers, the window stays hidden.
    const ConfigRecord config = game().config;
    // A fresh game state shares the library, host and sound, but takes only the configuration and
    // the set list, so the remembered choice must come from the list file and the configuration.
    GameState next(linkedLibrary(), host_, sound_);
    host_.attachTo(next);
    next.config = config;
    next.sets.caveSets = game().sets.caveSets;
    next.sets.selectedSet = game().sets.selectedSet;
    TFormStart again(next);
    ShowCounter shows;
    again.installEventFilter(&shows);
    QTimer watchdog;
    // If the window were shown, its modal loop would block; after 3 s the watchdog records a
    // failure and rejects the window so the test ends.
    QObject::connect(&watchdog, &QTimer::timeout, &again, [&] {
        ADD_FAILURE() << "the window was shown";
        again.reject();
    });
    watchdog.start(3000);
    EXPECT_TRUE(again.chooseProfile());
    EXPECT_EQ(shows.shows, 0);
    EXPECT_EQ(next.profiles.profile, "Zoe");
    EXPECT_EQ(next.profiles.setName, "caves");
    EXPECT_EQ(next.config.options[kOptionRememberProfile], 1);
}

TEST_F(StartWindowTest, RememberedChoiceLoadsTheSavedProfilesStatistics) {
    writeProfiles({"Ann", "Bob"}, 1);
    game().config.options[kOptionRememberProfile] = 1;
    std::vector<CaveStats> bob(2);
    bob[1].levels[0].played = 5;
    // Bob's statistics file gets cave 2, level 1 played five times, so the test can see it loaded
    // through the remembered choice without a window.
    std::ofstream(statsFilePath("Bob", "caves", CaveSetFormat::BDCFF), std::ios::binary)
        << encodeProfileStats(bob);
    EXPECT_TRUE(form().chooseProfile());
    EXPECT_EQ(showCounter_.shows, 0);
    EXPECT_EQ(game().profiles.profile, "Bob");
    EXPECT_EQ(game().profiles.setName, "caves");
    EXPECT_EQ(game().profiles.caves.at(1).levels[0].played, 5);
}

TEST_F(StartWindowTest, ACaseVariantIsNotAdded) {
    writeProfiles({"Bob"}, 0);
    showProfiles();
    BoxSeen none;
    BoxAnswerer answer(QMessageBox::Ok, none);
    // Surrounding spaces are trimmed and case is ignored, so "  bob " matches "Bob"; the answerer
    // is there so that any box would be counted rather than block the test.
    typeAndEnter("  bob ");
    EXPECT_EQ(comboItems(combo()), QStringList{"Bob"});
    EXPECT_EQ(game().profiles.list.names, std::vector<std::string>{"Bob"});
    EXPECT_EQ(none.count, 0) << "a duplicate is dropped quietly";
}

TEST_F(StartWindowTest, ACaseVariantBeyondAsciiIsNotAdded) {
    writeProfiles({"\xB3ukasz"}, 0);
    showProfiles();
    // An upper-case form of the stored name, typed in; the comparison uses the code page's case
    // pairs, so it is a duplicate.
    edit()->insert(QStringLiteral(u"\u0141UKASZ"));
    QTest::keyClick(edit(), Qt::Key_Enter);
    EXPECT_EQ(comboItems(combo()), QStringList{QStringLiteral(u"\u0142ukasz")});
    EXPECT_EQ(game().profiles.list.names, std::vector<std::string>{"\xB3ukasz"});
}

TEST_F(StartWindowTest, AddedNameIsSelectedInSortedOrder) {
    writeProfiles({"Bob", "ann"}, 0);
    const std::string before = readFile(kProfileListFile);
    showProfiles();
    EXPECT_EQ(comboItems(combo()), (QStringList{"ann", "Bob"}));
    EXPECT_EQ(combo()->currentText(), "ann");
    typeAndEnter("Cid");
    EXPECT_EQ(comboItems(combo()), (QStringList{"ann", "Bob", "Cid"}));
    EXPECT_EQ(combo()->currentText(), "Cid");
    // Index 2 of the sorted list ann, Bob, Cid, while on disk Cid is appended last.
    EXPECT_EQ(game().profiles.list.selected, 2);
    EXPECT_NE(readFile(kProfileListFile), before);
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Bob", "ann", "Cid"}, 2)) << "on disk at once";
}

const char* const kDamagedListMessage =
    "The profile list Stats/Profiles.kfg is damaged: the profiles after the damage could not be read.\n"
    "The old file is kept as Stats/Profiles.kfg.bak.";

// A list cut short: the player is told, once, its names are offered, and
// adding one keeps them all, with the damaged file kept beside the list.
TEST_F(StartWindowTest, AddingToADamagedListKeepsItsNames) {
    const std::string whole = profileFile({"Bob", "ann"}, 1);
    // Dropping the last six bytes leaves the list damaged after its first name, so only "Bob" can
    // be read.
    const std::string cut = whole.substr(0, whole.size() - 6);
    fs::create_directories(kStatsFolder);
    std::ofstream(kProfileListFile, std::ios::binary) << cut;
    BoxSeen told;
    {
        BoxAnswerer answer(QMessageBox::Ok, told);
        showProfiles();
        EXPECT_TRUE(QTest::qWaitFor([&] { return told.count > 0; }, kDeadlineMs));
        // Hiding and showing again checks that the damage is told once, not on each show.
        form().hide();
        form().show();
        QTest::qWait(50);
    }
    EXPECT_EQ(told.count, 1) << "told once";
    EXPECT_EQ(told.title, "Error!");
    EXPECT_EQ(told.text, kDamagedListMessage);
    EXPECT_EQ(comboItems(combo()), QStringList{"Bob"});
    typeAndEnter("Cid");
    EXPECT_EQ(comboItems(combo()), (QStringList{"Bob", "Cid"}));
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Bob", "Cid"}, 1));
    // The damaged bytes are kept unchanged beside the new list, which is written whole with the
    // added name.
    EXPECT_EQ(readFile(std::string(kProfileListFile) + ".bak"), cut);
}

// A list that cannot be written (a file stands where the folder belongs): the
// player is told, the name stays, and the shutdown writes it once it can.
TEST_F(StartWindowTest, AListThatCannotBeWrittenIsReportedAndKept) {
    writeProfiles({"Ann"}, 0);
    showProfiles();
    fs::remove_all(kStatsFolder);
    // A plain file named like the Stats folder makes the list impossible to write.
    std::ofstream(kStatsFolder, std::ios::binary) << "in the way";
    BoxSeen error;
    {
        BoxAnswerer answer(QMessageBox::Ok, error);
        typeAndEnter("Bob");
    }
    EXPECT_EQ(error.count, 1);
    EXPECT_EQ(error.title, "Error!");
    EXPECT_EQ(error.text, kProfileListSaveErrorMessage);
    EXPECT_EQ(comboItems(combo()), (QStringList{"Ann", "Bob"}));

    fs::remove(kStatsFolder);
    saveProfilesAtShutdown(game());
    // With the folder's place free, the shutdown save writes the kept list and reports no error.
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Ann", "Bob"}, 1));
}

// The remembered choice does not skip a damaged list: the window shows and tells.
TEST_F(StartWindowTest, ADamagedListIsToldEvenWhenTheChoiceWasRemembered) {
    writeProfiles({"Ann"}, 0);
    std::string bytes = readFile(kProfileListFile);
    // One byte short is enough for the list to count as damaged.
    writeFile(kProfileListFile, bytes.substr(0, bytes.size() - 1));
    game().config.options[kOptionRememberProfile] = 1;
    BoxSeen told;
    BoxAnswerer answer(QMessageBox::Ok, told);
    const bool chosen = chooseWith([&] {
        // A failed assertion here only leaves the lambda; chooseWith then closes the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.count > 0; }, kDeadlineMs));
        EXPECT_EQ(told.text, kDamagedListMessage);
        EXPECT_EQ(comboItems(combo()), QStringList{"Ann"});
        QTest::keyClick(combo(), Qt::Key_Return);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(told.count, 1);
    EXPECT_EQ(game().profiles.profile, "Ann");
}

TEST_F(StartWindowTest, NamesBeyondAsciiAreKeptInWindows1250) {
    showProfiles();
    edit()->insert(QStringLiteral(u"\u017B\u00F3\u0142w"));
    QTest::keyClick(edit(), Qt::Key_Enter);
    // The three Polish letters are stored as single Windows-1250 bytes, while the combo shows them
    // as Unicode.
    EXPECT_EQ(game().profiles.list.names, std::vector<std::string>{"\xAF\xF3\xB3w"});
    EXPECT_EQ(combo()->currentText(), QStringLiteral(u"\u017B\u00F3\u0142w"));

    BoxSeen refusal;
    BoxAnswerer answer(QMessageBox::Ok, refusal);
    edit()->insert(QStringLiteral(u"\u65E5\u672C"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(refusal.count, 1) << "no Windows-1250 byte for these";
    // The box names the first character that has no Windows-1250 byte and its 1-based place: in
    // "abc" followed by two such characters, the first one is character 4.
    EXPECT_EQ(refusal.text, "The name contains a character that cannot be saved: U+65E5 (character 1).");
    EXPECT_EQ(game().profiles.list.names.size(), 1u);

    edit()->clear();
    edit()->insert(QStringLiteral(u"abc\u65E5\u672C"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(refusal.count, 2);
    EXPECT_EQ(refusal.text, "The name contains a character that cannot be saved: U+65E5 (character 4).");
    EXPECT_EQ(edit()->text(), QStringLiteral(u"abc\u65E5\u672C")) << "kept to be mended";
    EXPECT_EQ(game().profiles.list.names.size(), 1u);
}

TEST_F(StartWindowTest, DeletingAsksAndWritesTheList) {
    writeProfiles({"Bob"}, 0);
    showProfiles();
    BoxSeen question;
    {
        BoxAnswerer answer(QMessageBox::No, question);
        QTest::mouseClick(child<QPushButton>("btnUsun"), Qt::LeftButton);
    }
    EXPECT_EQ(question.title, "Question");
    EXPECT_EQ(question.text, "Do you really want to delete the profile: Bob ?");
    EXPECT_EQ(comboItems(combo()), QStringList{"Bob"});
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Bob"}, 0));
    {
        BoxAnswerer answer(QMessageBox::Yes, question);
        QTest::mouseClick(child<QPushButton>("btnUsun"), Qt::LeftButton);
    }
    EXPECT_EQ(question.count, 2);
    EXPECT_EQ(combo()->count(), 0);
    EXPECT_FALSE(okButton()->isEnabled());
    EXPECT_TRUE(child<QLabel>("lbUser")->text().isEmpty());
    // After the last name goes, the empty list is written as eight zero bytes.
    EXPECT_EQ(readFile(kProfileListFile), std::string(8, '\0'));

    // Nothing to delete or choose now.
    QTest::mouseClick(child<QPushButton>("btnUsun"), Qt::LeftButton);
    QTest::keyClick(combo(), Qt::Key_Return);
    EXPECT_EQ(question.count, 2);
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(game().profiles.profile.empty());
}

TEST_F(StartWindowTest, DeletingKeepsTheStatisticsFiles) {
    writeProfiles({"Ann", "Bob", "Cid"}, 2);
    std::ofstream(statsFilePath("Cid", "caves", CaveSetFormat::BDCFF), std::ios::binary) << "x";
    showProfiles();
    EXPECT_EQ(combo()->currentText(), "Cid");
    BoxSeen question;
    BoxAnswerer answer(QMessageBox::Yes, question);
    QTest::mouseClick(child<QPushButton>("btnUsun"), Qt::LeftButton);
    EXPECT_EQ(comboItems(combo()), (QStringList{"Ann", "Bob"}));
    // The saved index 2 no longer fits two names, so the first one is selected and 0 is written.
    EXPECT_EQ(combo()->currentText(), "Ann") << "the saved index fell off the end";
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Ann", "Bob"}, 0));
    // Deleting a profile leaves its statistics files on disk.
    EXPECT_TRUE(fs::exists(statsFilePath("Cid", "caves", CaveSetFormat::BDCFF)));
}

TEST_F(StartWindowTest, EnterAddsInTheEditAndChoosesElsewhere) {
    writeProfiles({"Ann"}, 0);
    showProfiles();
    QTest::keyClicks(edit(), "Bob");
    QTest::keyClick(edit(), Qt::Key_Enter);
    EXPECT_EQ(comboItems(combo()), (QStringList{"Ann", "Bob"}));
    EXPECT_TRUE(form().isVisible()) << "Enter in the edit only adds";
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_TRUE(form().isVisible()) << "an empty edit adds nothing";
    // Return anywhere but the edit makes the choice, here of the just-added "Bob".
    QTest::keyClick(child<QCheckBox>("chkZapamietaj"), Qt::Key_Return);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(game().profiles.profile, "Bob");
}

TEST_F(StartWindowTest, CloseButtonEndsTheProgramWithoutChoosing) {
    writeProfiles({"Ann"}, 0);
    game().config.options[kOptionRememberProfile] = 0;
    const bool chosen = chooseWith([&] {
        child<QCheckBox>("chkZapamietaj")->setChecked(true);
        // Ticking "remember" has no effect unless a choice is made; closing leaves the option at
        // 0.
        QTest::mouseClick(child<QToolButton>("btnZamknij"), Qt::LeftButton);
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(form().terminateRequested());
    EXPECT_TRUE(game().profiles.profile.empty());
    EXPECT_EQ(game().config.options[kOptionRememberProfile], 0);
}

// SIGTERM and its kind end the choice as the close button does; while the
// data loads they leave the window alone (the start-up stops after loading).
TEST_F(StartWindowTest, AStopRequestEndsTheChoiceLikeTheCloseButton) {
    form().showLoading();
    // While loading, a stop request is ignored and the window stays.
    form().closeFromOutside();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().terminateRequested());

    writeProfiles({"Ann"}, 0);
    const bool chosen = chooseWith([&] {
        typeAndEnter("Bob");
        form().closeFromOutside();
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(form().terminateRequested());
    EXPECT_TRUE(game().profiles.profile.empty());
    // The name added before the stop request is already on disk, with Bob selected as index 1.
    EXPECT_EQ(readFile(kProfileListFile), profileFile({"Ann", "Bob"}, 1)) << "the added name is kept";
}

TEST_F(StartWindowTest, CaptionsAndEveryTextFits) {
    writeProfiles({"Ann"}, 0);
    showProfiles();
    const std::pair<const char*, const char*> captions[] = {
        {"lbTytul", "Kavrix! 3D"},
        {"lbWybierz", "Select your profile"},
        {"lbDodaj", "Add new profile"},
        {"lbUsun", "Delete selected profile"},
        {"chkZapamietaj", "Remember and don't ask again"},
        {"btnOK", "OK"},
        {"btnDodaj", "Add"},
        {"btnUsun", "Delete"},
    };
    for (const auto& [name, text] : captions) {
        QWidget* widget = child<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        const QString shown = widget->property("text").toString();
        EXPECT_EQ(shown, QString::fromLatin1(text)) << name;
        EXPECT_LE(widget->sizeHint().width(), widget->width()) << name;
        // Two pixels of slack for the height; the width must fit exactly.
        EXPECT_LE(widget->sizeHint().height(), widget->height() + 2) << name;
    }
}

// The code page's case pairs agree with Qt's Unicode data for every byte.
TEST(Cp1250Text, UpperCaseOfEveryByteIsUnicodes) {
    int letters = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        // For each byte: take its Unicode character and its Qt upper case, then map that back to a
        // byte. A capital missing from the code page falls back to the byte itself, so such a
        // letter counts as having no pair.
        const char16_t upper = QChar(cp1250Char(byte)).toUpper().unicode();
        const unsigned char want = cp1250Byte(upper).value_or(byte);
        EXPECT_EQ(cp1250Upper(byte), want) << "byte " << b;
        // Counts bytes whose upper case differs, e.g. 'a' to 'A'.
        letters += want != byte;
    }
    EXPECT_EQ(letters, 26 + 40) << "a..z and the small letters beyond ASCII with a capital in the code page";
}

TEST(Cp1250Text, EveryByteComesBack) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    std::string back;
    // Bytes 1 to 255 go through Unicode and back unchanged.
    ASSERT_TRUE(toCp1250(fromCp1250(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(fromCp1250("\x8A\xA3\xB9\xEA\xF1\x80"),
              QStringLiteral(u"\u0160\u0141\u0105\u0119\u0144\u20AC"));
    std::string untouched = "old";
    // A failed conversion leaves the output string as it was.
    EXPECT_FALSE(toCp1250(QStringLiteral(u"a\u00E3"), untouched)) << "a with tilde is not in the set";
    EXPECT_EQ(untouched, "old");
}

} // namespace
} // namespace qx7k::test
