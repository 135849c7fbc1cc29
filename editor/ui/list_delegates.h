// The owner-drawn set list and cave list of the Files page: each item drawn
// from what the editor core works out for it (colours, icons, texts), the
// cave list with the cave's thumbnail.
#pragma once

#include "game/core/cave_thumbnail.h"
#include "game/core/game_state.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>

namespace qx7k::editor {

// imglIkonySet: the seven 14 x 14 state icons (kIconBdcff .. kIconSameOnAllLevels).
inline constexpr int kStateIconSize = 14;
inline constexpr int kStateIcons = 7;
const QPixmap& stateIcon(int index);

// Items of the set list: row k is game.sets.caveSets[k]. The list looks disabled
// when its item is not enabled.
class SetListDelegate : public QStyledItemDelegate {
public:
    SetListDelegate(const GameState& game, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const GameState& game_;
};

// Cave n's thumbnail, built when first asked for (empty when there is none).
using ThumbnailSource = std::function<const RgbImage&(int32_t cave)>;

// Items of the cave list: row k is cave k + 1 of the loaded set.
class CaveListDelegate : public QStyledItemDelegate {
public:
    CaveListDelegate(const GameState& game, ThumbnailSource thumbnail, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const GameState& game_;
    ThumbnailSource thumbnail_;
};

// An RgbImage (B, G, R bytes) as Qt shows it; null for an empty one.
QImage rgbImageToQImage(const RgbImage& image);

} // namespace qx7k::editor
