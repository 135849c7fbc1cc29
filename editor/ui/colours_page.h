// The palette's Colors page: the cave's nine colours as 27 bars with their
// labels, swatches and element pictures, the cave's colour variety, and the
// named colour schemes in an owner-drawn list with their buttons. What the
// user does goes to the session; the page shows what the session holds.
#pragma once

#include "editor/core/colour_schemes.h"
#include "editor/core/store_dialogs.h"

#include <QByteArray>
#include <QComboBox>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;
class QSlider;

namespace qx7k {
class GameRandom;
class GameState;
} // namespace qx7k

namespace qx7k::editor {

class EditorSession;
class ElementIcons;

inline constexpr int kColourVarieties = 3;
// Where the controls sit in the scroll box.
inline constexpr int kColourGroupHeight = 76;
inline constexpr int kColourBarStep = 22;
inline constexpr int kColourBarLeft = 2;
inline constexpr int kColourBarWidth = 128;
inline constexpr int kColourBarHeight = 21;
inline constexpr int kColourLabelLeft = 133;
inline constexpr int kSwatchLeft = 170;
inline constexpr int kSwatchWidth = 20;
inline constexpr int kSwatchHeight = 56;
inline constexpr int kColourPictureLeft = 191;
inline constexpr int kColourPictureWidth = 34;
inline constexpr int kVarietyTitleTop = 688;
inline constexpr int kVarietyBarsTop = 695; // plus the title's height
inline constexpr int kVarietyPictureHeight = 22;
inline constexpr int kColourBarPage = 10;
inline constexpr int kVarietyBarPage = 30;

// A scheme's item: the swatches, the red frame when focused, the name.
void paintSchemeItem(QPainter& painter, const QRect& item, const QString& name, const SchemeBytes& bytes,
                     bool focused);

// CmbListaKolorow: each item drawn by paintSchemeItem, in the list and in the
// box itself; an item's scheme bytes are its kSchemeBytesRole.
class SchemeComboBox final : public QComboBox {
public:
    static constexpr int kSchemeBytesRole = Qt::UserRole;
    explicit SchemeComboBox(QWidget* parent = nullptr);
    void addScheme(const QString& name, const SchemeBytes& bytes);
    SchemeBytes schemeBytes(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A filled rectangle in one colour.
class ColourSwatch final : public QWidget {
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

class ColoursPage final : public QWidget {
    Q_OBJECT
public:
    // The short name dialog opened with these texts; true on OK, the typed
    // name then in the texts.
    using NameAsker = std::function<bool(NameDialogTexts& texts)>;

    // "Random" draws from `random`.
    ColoursPage(GameState& game, EditorSession& session, const ElementIcons& icons, GameRandom& random,
                NameAsker askName, QWidget* parent = nullptr);

    // The bars, labels, swatches, the hidden text and the variety bars show the
    // game's cave. Set from here, no bar reports a change.
    void showCaveColours();
    // OdswiezKolory: the list holds the session's schemes, `selected` chosen
    // (the first when -1 and there are schemes).
    void showSchemes(int selected);

    // The controls, by the names the program gives them; `tag` is j * 3 + k.
    QSlider* colourBar(int tag) const { return bars_[static_cast<std::size_t>(tag)]; }
    QLabel* colourLabel(int tag) const { return labels_[static_cast<std::size_t>(tag)]; }
    ColourSwatch* swatch(int colour) const { return swatches_[static_cast<std::size_t>(colour)]; }
    QWidget* colourPicture(int colour) const { return pictures_[static_cast<std::size_t>(colour)]; }
    QLabel* lbRoznorodnosc() const { return varietyTitle_; }
    QSlider* varietyBar(int variety) const { return varietyBars_[static_cast<std::size_t>(variety)]; }
    QLabel* varietyLabel(int variety) const { return varietyLabels_[static_cast<std::size_t>(variety)]; }
    QWidget* varietyPicture(int variety) const { return varietyPictures_[static_cast<std::size_t>(variety)]; }
    QLineEdit* EdTekst() const { return text_; }
    QLabel* lbSchematyKolorow() const { return schemeTitle_; }
    SchemeComboBox* CmbListaKolorow() const { return schemes_; }
    QPushButton* BtnLosuj() const { return random_; }
    QPushButton* BtnKolorUzyj() const { return use_; }
    QPushButton* BtnKolorDodaj() const { return add_; }
    QPushButton* BtnKolorUsun() const { return delete_; }
    QPushButton* BtnKoloryZmienNazwe() const { return rename_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSchemePanel();
    QScrollArea* makeScrollBox();
    // A bar in the scroll box at `top`, with its label to the right; `changed`
    // gets the positions the user moves it to.
    QSlider* addBar(int top, int maximum, int page, const std::function<void(int)>& changed, QLabel*& label);
    void addSchemeClicked();
    void renameSchemeClicked();
    // Keeps the content and the variety title as wide as the scroll box.
    void ScrollKoloryResize();

    GameState& game_;
    EditorSession& session_;
    const ElementIcons& icons_;
    GameRandom& generator_;
    NameAsker askName_;

    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::array<QSlider*, kSchemeValueCount> bars_{};
    std::array<QLabel*, kSchemeValueCount> labels_{};
    std::array<ColourSwatch*, kCaveColourCount> swatches_{};
    std::array<QWidget*, kCaveColourCount> pictures_{};
    QLabel* varietyTitle_ = nullptr;
    std::array<QSlider*, kColourVarieties> varietyBars_{};
    std::array<QLabel*, kColourVarieties> varietyLabels_{};
    std::array<QWidget*, kColourVarieties> varietyPictures_{};
    QLineEdit* text_ = nullptr;
    QLabel* schemeTitle_ = nullptr;
    SchemeComboBox* schemes_ = nullptr;
    QPushButton* random_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* rename_ = nullptr;
};

} // namespace qx7k::editor
