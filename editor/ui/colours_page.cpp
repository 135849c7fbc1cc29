/*
 * Builds the editor's Colours page. It has a scheme panel, where a combo box paints each saved
 * scheme as a row of swatches, with Use, Add, Delete and Rename buttons. Below that are a Random
 * button and a scroll box of RGB bars, swatches and element pictures for each cave colour,
 * followed by colour-variety bars. The user's clicks and bar moves go to the EditorSession.
 * showCaveColours and showSchemes read back from the game state and the session, setting widgets
 * under signal blockers so that a shown value is not taken for a user change.
 */
#include "editor/ui/colours_page.h"

#include "editor/core/cave_colours.h"
#include "editor/core/editor_session.h"
#include "editor/core/palette.h"
#include "editor/ui/element_icons.h"
#include "game/common/qt/cp1250_text.h"
#include "game/core/game_random.h"
#include "game/core/game_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

constexpr int kColourLabelPixels = 10;

QColor qColour(const Rgb& colour) { return QColor(colour.r, colour.g, colour.b); }

// The glyphs of palette buttons in 15 x 15 squares, in the order (0, 0),
// (16, 0), (0, 16), (16, 16).
class ElementPicture final : public QWidget {
public:
    ElementPicture(const ElementIcons& icons, std::vector<int> buttons, QWidget* parent)
        : QWidget(parent), icons_(icons), buttons_(std::move(buttons)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Buttons past the fourth are not drawn; place 3, for example, lands at column 3 % 2 = 1
        // and row 3 / 2 = 1.
        for (std::size_t place = 0; place < buttons_.size() && place < 4; ++place) {
            const QRect square(static_cast<int>(place % 2) * kPictureStep,
                               static_cast<int>(place / 2) * kPictureStep, kPictureSquare, kPictureSquare);
            // Each button indexes kPalette, and its libraryId picks the glyph; a null pixmap
            // leaves the square empty.
            const QPixmap& glyph =
                icons_.glyph(kPalette[static_cast<std::size_t>(buttons_[place])].libraryId);
            if (!glyph.isNull())
                painter.drawPixmap(square, glyph);
        }
    }

private:
    const ElementIcons& icons_;
    std::vector<int> buttons_;
};

// A scheme's bytes as an item holds them; a short one leaves the rest zero.
SchemeBytes schemeOf(const QVariant& data) {
    const QByteArray bytes = data.toByteArray();
    SchemeBytes scheme{};
    // Bytes past kSchemeValueCount are ignored, so stored data of any length yields a full scheme.
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kSchemeValueCount), scheme.begin());
    return scheme;
}

// The popup's items: the item under the mouse is the focused one.
class SchemeItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The popup rows are drawn entirely by paintSchemeItem, and the selected state becomes the
        // focus frame.
        paintSchemeItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                        schemeOf(index.data(SchemeComboBox::kSchemeBytesRole)),
                        option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Rows keep the default width but have the fixed height kSchemeItemHeight.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kSchemeItemHeight};
    }
};

QPushButton* makeButton(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    // The page is as narrow as the palette: the buttons share what there is.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Draws the scheme's kCaveColourCount swatches side by side, each over the pixel span that
// schemeSwatchSpan gives for the item's width. Then comes the optional focus frame one pixel
// inside the item, and then the name twice: once as a shadow offset one pixel down and right, and
// once on top of it. save and restore leave the caller's painter as it was.
void paintSchemeItem(QPainter& painter, const QRect& item, const QString& name, const SchemeBytes& bytes,
                     bool focused) {
    painter.save();
    const std::array<Rgb, kCaveColourCount> colours = schemeColours(bytes);
    for (int swatch = 0; swatch < kCaveColourCount; ++swatch) {
        const SwatchSpan span = schemeSwatchSpan(swatch, item.width());
        painter.fillRect(item.left() + span.left, item.top(), span.right - span.left, item.height(),
                         qColour(colours[static_cast<std::size_t>(swatch)]));
    }
    if (focused) {
        painter.setPen(qColour(kSchemeFocusFrame));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.adjusted(1, 1, -2, -2));
    }
    const QRect text = item.adjusted(0, 0, -1, -1);
    painter.setPen(qColour(kSchemeNameShadow));
    painter.drawText(text.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, name);
    painter.setPen(qColour(kSchemeNameColour));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, name);
    painter.restore();
}

SchemeComboBox::SchemeComboBox(QWidget* parent) : QComboBox(parent) {
    // The combo box owns the delegate as its parent.
    setItemDelegate(new SchemeItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
    // The ignored horizontal policy lets the box shrink to the page's width instead of growing to
    // its longest name.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void SchemeComboBox::addScheme(const QString& name, const SchemeBytes& bytes) {
    // The bytes are stored as kSchemeValueCount raw bytes under kSchemeBytesRole, and the display
    // text is the name.
    addItem(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), kSchemeValueCount));
}

SchemeBytes SchemeComboBox::schemeBytes(int index) const {
    return schemeOf(itemData(index, kSchemeBytesRole));
}

void SchemeComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the frame and arrow; the edit field is
    // then painted as a scheme row.
    option.currentText.clear();
    option.currentIcon = {};
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current item, only the empty frame shows.
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    paintSchemeItem(painter, field, currentText(), schemeBytes(currentIndex()), hasFocus());
}

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {}

void ColourSwatch::setColour(const QColor& colour) {
    // An unchanged colour skips the repaint.
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
}

// The scroll box is built before showCaveColours fills its bars and labels, and showSchemes(-1)
// leaves the choice of selection to OdswiezKolory.
ColoursPage::ColoursPage(GameState& game, EditorSession& session, const ElementIcons& icons,
                         GameRandom& random, NameAsker askName, QWidget* parent)
    : QWidget(parent), game_(game), session_(session), icons_(icons), generator_(random),
      askName_(std::move(askName)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(makeSchemePanel());
    auto* randomRow = new QHBoxLayout;
    random_ = makeButton("Random", this);
    random_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(random_, &QPushButton::clicked, this, [this] { session_.BtnLosujClick(generator_); });
    randomRow->addWidget(random_);
    randomRow->addStretch(1);
    column->addLayout(randomRow);
    column->addWidget(makeScrollBox(), 1);

    // text_ is hidden and read-only, and it only holds the caveColoursText form of the cave's
    // colours.
    text_ = new QLineEdit(this);
    text_->setReadOnly(true);
    text_->hide();

    showCaveColours();
    showSchemes(-1);
}

QWidget* ColoursPage::makeSchemePanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    schemeTitle_ = new QLabel("Color scheme", panel);
    column->addWidget(schemeTitle_);
    schemes_ = new SchemeComboBox(panel);
    column->addWidget(schemes_);
    auto* row = new QHBoxLayout;
    use_ = makeButton("Use", panel);
    add_ = makeButton("Add", panel);
    delete_ = makeButton("Delete", panel);
    rename_ = makeButton("Rename", panel);
    for (QPushButton* button : {use_, add_, delete_, rename_})
        row->addWidget(button);
    column->addLayout(row);

    connect(use_, &QPushButton::clicked, this, [this] {
        // Use and Delete do nothing when there is no current scheme.
        if (schemes_->currentIndex() >= 0)
            session_.useScheme(schemes_->currentIndex());
    });
    connect(add_, &QPushButton::clicked, this, [this] { addSchemeClicked(); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (schemes_->currentIndex() >= 0)
            session_.deleteScheme(schemes_->currentIndex());
    });
    connect(rename_, &QPushButton::clicked, this, [this] { renameSchemeClicked(); });
    return panel;
}

// Creates one slider and its value label on content_, so content_ must already exist. The bar
// reports every value change to `changed`. The label's small pixel font is set here, while its
// text is set later by showCaveColours.
QSlider* ColoursPage::addBar(int top, int maximum, int page, const std::function<void(int)>& changed,
                             QLabel*& label) {
    auto* bar = new QSlider(Qt::Horizontal, content_);
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setTickPosition(QSlider::NoTicks);
    bar->setGeometry(kColourBarLeft, top, kColourBarWidth, kColourBarHeight);
    // Only the user's moves: the program sets the bars under a blocker.
    connect(bar, &QSlider::valueChanged, this, changed);
    label = new QLabel(content_);
    // "G: 255" fits between the bar and the swatch.
    QFont small = label->font();
    small.setPixelSize(kColourLabelPixels);
    label->setFont(small);
    label->move(kColourLabelLeft, top + 2);
    return bar;
}

QScrollArea* ColoursPage::makeScrollBox() {
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(false);
    content_ = new QWidget;
    for (int j = 0; j < kCaveColourCount; ++j) {
        const int groupTop = j * kColourGroupHeight;
        for (int k = 0; k < 3; ++k) {
            // Tags run in colour order, three per colour: j 2 and k 1 give tag 7, the second bar
            // of the third colour.
            const int tag = j * 3 + k;
            const int top = groupTop + k * kColourBarStep;
            bars_[static_cast<std::size_t>(tag)] = addBar(
                top, 255, kColourBarPage,
                [this, tag](int position) { session_.ColorBarChange(tag, position); },
                labels_[static_cast<std::size_t>(tag)]);
        }
        auto* swatch = new ColourSwatch(content_);
        // The swatch and picture line up 4 pixels below the group's top.
        swatch->setGeometry(kSwatchLeft, groupTop + 4, kSwatchWidth, kSwatchHeight);
        swatches_[static_cast<std::size_t>(j)] = swatch;
        auto* picture = new ElementPicture(icons_, colourPictureButtons(j), content_);
        picture->setGeometry(kColourPictureLeft, groupTop + 4, kColourPictureWidth, kSwatchHeight);
        pictures_[static_cast<std::size_t>(j)] = picture;
    }

    varietyTitle_ = new QLabel("Colors variety", content_);
    varietyTitle_->move(0, kVarietyTitleTop);
    varietyTitle_->adjustSize();
    const int titleHeight = varietyTitle_->height();
    for (int i = 0; i < kColourVarieties; ++i) {
        // The variety bars start below the title's height, which adjustSize has just fixed from
        // its font.
        const int top = kVarietyBarsTop + titleHeight + i * kColourBarStep;
        varietyBars_[static_cast<std::size_t>(i)] = addBar(
            top, 100, kVarietyBarPage, [this, i](int position) { session_.VarietyBarChange(i, position); },
            varietyLabels_[static_cast<std::size_t>(i)]);
        auto* picture = new ElementPicture(icons_, {varietyPictureButton(i)}, content_);
        picture->setGeometry(kSwatchLeft, top, kColourPictureWidth, kVarietyPictureHeight);
        varietyPictures_[static_cast<std::size_t>(i)] = picture;
    }
    const int lastTop = kVarietyBarsTop + titleHeight + (kColourVarieties - 1) * kColourBarStep;
    // content_ is sized to the last variety picture plus 2 pixels. widgetResizable is off, so this
    // size holds until ScrollKoloryResize widens it.
    content_->resize(kColourPictureLeft + kColourPictureWidth + 2, lastTop + kVarietyPictureHeight + 2);
    scroll_->setWidget(content_);
    // The viewport's resizes reach eventFilter, which keeps content_ at least as wide as the
    // viewport.
    scroll_->viewport()->installEventFilter(this);
    return scroll_;
}

void ColoursPage::showCaveColours() {
    // caveColourBytes gives the cave's colours as kSchemeValueCount bytes, one per bar tag.
    const SchemeBytes bytes = caveColourBytes(game_.cave.gra);
    for (int tag = 0; tag < kSchemeValueCount; ++tag) {
        const uint8_t value = bytes[static_cast<std::size_t>(tag)];
        QSlider* bar = bars_[static_cast<std::size_t>(tag)];
        {
            // The blocker keeps setting the bar from running ColorBarChange back into the session.
            const QSignalBlocker blocker(bar);
            bar->setValue(value);
        }
        QLabel* label = labels_[static_cast<std::size_t>(tag)];
        label->setText(QString::fromStdString(colourBarLabel(tag, value)));
        label->adjustSize();
    }
    const std::array<Rgb, kCaveColourCount> colours = schemeColours(bytes);
    // The swatches use schemeColours, the same colours that the scheme rows paint.
    for (int j = 0; j < kCaveColourCount; ++j)
        swatches_[static_cast<std::size_t>(j)]->setColour(qColour(colours[static_cast<std::size_t>(j)]));
    text_->setText(QString::fromStdString(caveColoursText(game_.cave.gra)));

    for (int i = 0; i < kColourVarieties; ++i) {
        const int32_t position =
            game_.cave.currentParams ? colourVarietyPosition(*game_.cave.currentParams, i) : 0;
        QSlider* bar = varietyBars_[static_cast<std::size_t>(i)];
        {
            const QSignalBlocker blocker(bar);
            bar->setValue(position);
        }
        QLabel* label = varietyLabels_[static_cast<std::size_t>(i)];
        label->setText(QString::number(position));
        label->adjustSize();
    }
}

void ColoursPage::showSchemes(int selected) {
    const std::vector<ColourScheme>& list = session_.colourSchemes().schemes();
    // OdswiezKolory picks the current index from the list size and the requested selection, and
    // decides whether Use and Delete are enabled.
    const SchemeListState state = OdswiezKolory(list.size(), selected);
    {
        // Rebuilding under a blocker keeps clear and the refill from emitting index changes.
        const QSignalBlocker blocker(schemes_);
        schemes_->clear();
        for (const ColourScheme& scheme : list)
            schemes_->addScheme(fromCp1250(scheme.name), scheme.bytes);
        schemes_->setCurrentIndex(state.selected);
    }
    use_->setEnabled(state.useEnabled);
    delete_->setEnabled(state.deleteEnabled);
}

void ColoursPage::addSchemeClicked() {
    NameDialogTexts texts;
    // An empty askName_, or an asker returning false, adds nothing; texts.name starts out empty.
    if (askName_ && askName_(texts))
        session_.addScheme(texts.name);
}

void ColoursPage::renameSchemeClicked() {
    const int index = schemes_->currentIndex();
    if (index < 0)
        return;
    NameDialogTexts texts;
    // The asker starts with the current scheme's name for editing.
    texts.name = schemes_->itemText(index).toStdU16String();
    if (askName_ && askName_(texts))
        session_.renameScheme(index, texts.name);
}

void ColoursPage::ScrollKoloryResize() {
    // The width is at least the content's fixed minimum and otherwise the viewport's, so a wider
    // viewport stretches content_ and the title, while a narrower one scrolls.
    const int width = std::max(kColourPictureLeft + kColourPictureWidth + 2, scroll_->viewport()->width());
    content_->resize(width, content_->height());
    varietyTitle_->resize(width, varietyTitle_->height());
}

bool ColoursPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        ScrollKoloryResize();
    // The base class's answer is returned, so this filter itself does not stop the resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace qx7k::editor
