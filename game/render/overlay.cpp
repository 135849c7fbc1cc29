/*
 * Draws the 2D overlay over the cave view through an OverlayCanvas. The editor gets a title and a
 * scroll frame. The playing states get a black status bar with its line, plus the story or pause
 * shading. The title screen gets its own overlay. After the part for the state, a status message
 * and a fading info box are drawn in any state while their timers are above zero.
 */
#include "overlay.h"

#include "bitmap_font.h"
#include "overlay_layout.h"

#include "game/common/set_name_text.h"
#include "game/core/actions.h"
#include "game/core/text_routines.h"
#include "platform/keys/key_names.h"

namespace qx7k {
namespace {

constexpr Rgba kBlack{0, 0, 0, 1};

Rgba black(double alpha) { return {0, 0, 0, alpha}; }

void drawStatusLine(OverlayCanvas& canvas, const GameState& game) {
    const PlayerState& p = game.player;
    const Rgba c2 = caveColour(game, 2);
    const Rgba c3 = caveColour(game, 3);
    canvas.setColour(c3);
    auto centred = [&](const std::string& text) {
        PrintTextFit(canvas, text, kOverlayWidth, kAlignCentre, 168, 472, 8, 6);
    };
    // While paused, the resume prompt replaces the line for the first 100 of every 200 ticks; tick
    // 250 gives 50 and shows the prompt, while 350 gives 150. positiveMod keeps negative tick
    // counts in range.
    if (game.machine.paused && positiveMod(game.machine.tickCount, 200) < 100) {
        centred(primaryKeyName(game, kActionPause) + ": RESUME GAME");
        return;
    }
    if (game.machine.state == GameStateId::Uncover ||
        (game.machine.state == GameStateId::Playing && p.hatchingCounter != 0)) {
        // For example, 3 lives at level 0 read "PLAYER 1, 3 MEN" followed by the cave text and
        // "/1", since the level is shown plus one.
        const std::string text = game.cave.gra.intermission
                                     ? std::string("B O N U S   L I F E")
                                     : "PLAYER 1, " + std::to_string(p.lives) + " " +
                                           (p.lives == 1 ? "MAN" : "MEN") + " " +
                                           caveNumberText(game.cave.gra.loadedCave) + "/" +
                                           std::to_string(game.cave.gra.level + 1);
        PrintTextFit(canvas, text, kOverlayWidth, kAlignLeft, 8, 472, 8, 6);
        return;
    }
    // Game over is checked before out of time, so it wins when both hold.
    if (p.lives < 1) {
        centred("G A M E  O V E R");
        return;
    }
    if (p.dead && game.cave.gra.timeLeft < 1) {
        centred("OUT OF TIME");
        return;
    }
    // The counter line: two texts over each other, the counts in colour 2 and
    // the value, time and score in colour 3 in the gaps between them.
    const bool quota = p.exitOpen;
    const int32_t required = game.cave.diamondsAtStart;
    // Collected is the starting count minus what is still needed.
    const int32_t collected = required - game.cave.gra.diamondsNeeded;
    const std::string diamond(1, static_cast<char>(kDiamondChar));
    // For 12 required and 5 collected, counts reads "012    005": digits at 0..2 and 7..9. In
    // values, the diamond and the 2-digit value fill the gap at 3..6, and time and score follow
    // from column 11. With the exit open, the required count becomes spaces and three diamonds sit
    // in columns 1..3.
    const std::string counts = quota ? "       " + IntToStrZeroPad(3, collected)
                                     : IntToStrZeroPad(3, required) + "    " + IntToStrZeroPad(3, collected);
    const std::string values = (quota ? " " + diamond + diamond + diamond : "   " + diamond) +
                               IntToStrZeroPad(2, game.cave.gra.diamondValue) + "     " +
                               IntToStrZeroPad(3, game.cave.gra.timeLeft) + " " + IntToStrZeroPad(6, p.score);
    canvas.setColour(c2);
    PrintText(canvas, counts, kAlignLeft, 8, 472, 8);
    canvas.setColour(c3);
    PrintText(canvas, values, kAlignLeft, 8, 472, 8);
    if (game.optionOn(kOptionNoTimeLimit)) {
        canvas.setColour(c2);
        // Eleven spaces put "XXX" over the time digits at columns 11..13, in colour 2.
        PrintText(canvas, "           XXX", kAlignLeft, 8, 472, 8);
    }
}

void drawPlayingOverlay(OverlayCanvas& canvas, const GameState& game) {
    // The bar runs from y 464 to 480, just past both side edges.
    fillRect(canvas, -1, 464, 337, 480, kBlack);
    drawStatusLine(canvas, game);
    // Before the start, the cave area is darkened and the story scrolls. The 0.6 horizontal
    // squeeze sits inside push and pop so it does not reach later drawing.
    if (game.machine.state == GameStateId::PreStart) {
        fillVerticalGradient(canvas, 0, 0, kOverlayWidth, 464, black(0.9), black(0.6));
        canvas.pushMatrix();
        canvas.scale(0.6, 1, 1);
        FadedTextStyle style;
        style.lineSpacing = game.screen.story.step;
        style.colour = kWhite;
        style.band = 50;
        style.top = 440;
        style.bottom = 60;
        PrintTextFaded(canvas, game.screen.story.text, style, 5, game.screen.story.position, 105);
        canvas.popMatrix();
    }
    // Pause shading is drawn after the story so it lies on top.
    if (game.machine.paused)
        fillVerticalGradient(canvas, 0, 0, kOverlayWidth, 464, black(0.4), black(0.8));
}

void drawEditorOverlay(OverlayCanvas& canvas, const GameState& game) {
    canvas.setColour({1, 1, 1, 0.5});
    PrintText(canvas, "CAVE EDITOR", kAlignCentre, 168, 472, 8);
    if (actionHeld(game, kActionEditorMouseScroll)) {
        canvas.setColour({1, 1, 1, 0.8});
        canvas.lineLoop({{2, 4}, {334, 4}, {334, 476}, {2, 476}});
    }
}

void drawMessageLine(OverlayCanvas& canvas, const GameState& game) {
    const int32_t length = static_cast<int32_t>(game.screen.statusMessage.size());
    // The backing quad spans from x - 20 to 10 per character plus 15 past x, slightly slanted
    // (442/440, 460/458). The text is fitted to 326 units.
    const double x = messageLineX(length, game.screen.statusTime);
    const Rgba shade = black(0.6);
    canvas.quad({{{x - 20, 442, shade},
                  {10.0 * length + x + 15, 440, shade},
                  {10.0 * length + x + 15, 460, shade},
                  {x - 20, 458, shade}}});
    canvas.setColour(kWhite);
    PrintTextFit(canvas, game.screen.statusMessage, 326, kAlignLeft, x, 450, 5, 3);
}

void drawInfoBox(OverlayCanvas& canvas, const GameState& game) {
    // The fade scales both the backdrop's and the text's alpha. The box is 10 units per character
    // or line plus 10. For example, 20 characters on 3 lines give 210 by 40, or 126 wide after the
    // 0.6 squeeze.
    const double fade = infoBoxFade(game.screen.infoTime);
    const int longest = LongestLineLength(game.screen.infoLine);
    const int lines = CountTextLines(game.screen.infoLine);
    canvas.pushMatrix();
    canvas.scale(0.6, 1, 1);
    fillRect(canvas, 0, 0, 10.0 * longest + 10, 10.0 * lines + 10, black(0.4 * fade));
    canvas.setColour({1, 1, 1, 0.8 * fade});
    PrintText(canvas, game.screen.infoLine, kAlignLeft, 10, 10.0 * lines, 5);
    canvas.popMatrix();
}

} // namespace

Rgba caveColour(const GameState& game, int colourIndex, double alpha) {
    const Rgb& c = game.cave.gra.colors[static_cast<std::size_t>(colourIndex)];
    // Dividing by 256 maps 255 to about 0.996, so no channel quite reaches 1.
    return {c.r / 256.0, c.g / 256.0, c.b / 256.0, alpha};
}

std::string caveSetFileName(const TZestawEtapow& entry) {
    return messageTextOf(entry.name) + "." + entry.extension;
}

std::string authorWithDate(const std::string& author, const std::string& date) {
    // Parentheses are added only when a date is present.
    return date.empty() ? author : author + " (" + date + ")";
}

std::string primaryKeyName(const GameState& game, int action) {
    return keyName(game.config.keyBindings.primary[static_cast<std::size_t>(action)]);
}

void DrawOverlay(OverlayCanvas& canvas, const GameState& game, StatsFlagCache& statsFlags) {
    // The range test depends on the states from Uncover to EndOfGame being consecutive in
    // GameStateId.
    if (game.machine.state == GameStateId::Editor)
        drawEditorOverlay(canvas, game);
    else if (game.machine.state >= GameStateId::Uncover && game.machine.state <= GameStateId::EndOfGame)
        drawPlayingOverlay(canvas, game);
    else if (game.machine.state == GameStateId::Title)
        drawTitleOverlay(canvas, game, statsFlags);
    if (game.screen.statusTime > 0)
        drawMessageLine(canvas, game);
    if (game.screen.infoTime > 0)
        drawInfoBox(canvas, game);
}

} // namespace qx7k
