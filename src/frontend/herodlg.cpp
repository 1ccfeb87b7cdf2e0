/*
 * Builds the hero pop-up and runs it as a modal dialog. ShowHeroPopup gathers the hero's texts
 * from the game and the hero tables, Init lays out the frame and stacks the labels and pictures in
 * it, and the inherited ProcessMessage ends the run. LayoutFrame must succeed first, because the
 * places inside depend on the resulting width.
 */
#include "frontend/herodlg.h"

#include "base/port_config.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kHeroTitle = 78, kSpecialtyTitle = 79;
constexpr int32_t kLabelColour = 1;

// A missing text becomes an empty string, so the labels get a valid pointer.
const char* Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

}  // namespace

int CSingleSelPopup::ProcessMessage(EventMessage& msg) {
  if (msg.type != INPUT_RIGHT_UP) return 0;
  return MakeCloseCommand(msg);
}

// Only the left edge moves: on a screen 200 wider than the original, 250 becomes 350.
bool CSingleSelPopup::LayoutFrame(int32_t left, int32_t top, int32_t w, int32_t h) {
  return TDialogBox::LayoutFrame(left + (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2, top, w, h);
}

bool CHeroDlg::Init(const char* portrait, const char* heroName, const char* specialtySprite, int32_t heroId,
                    const char* specialtyText, const char* className) {
  if (!LayoutFrame(250, 172, 300, 256)) return false;
  // The labels start at x 30, so taking 60 off leaves equal margins: a width of 300 gives 240.
  const int16_t w = static_cast<int16_t>(width), inner = static_cast<int16_t>(width - 60);
  caption = std::string(heroName ? heroName : "") + " - " + (className ? className : "");
  Own(new textWidget(30, 26, inner, 36, Text(kHeroTitle), "medfont.fnt", kLabelColour, -1, FONT_CENTRE, 0,
                     0));
  auto* picture = new bitmapBorder(0, 56, 0, 0, -1, portrait);
  // The picture is made with no size and measured afterwards; centring needs the real width, so 48
  // in 300 gives x 126.
  picture->width = static_cast<int16_t>(picture->GetWidth());
  picture->height = static_cast<int16_t>(picture->GetHeight());
  picture->x = static_cast<int16_t>((w - picture->width) / 2);
  Own(picture);
  Own(new textWidget(30, 91, inner, 18, caption.c_str(), "smalfont.fnt", kLabelColour, -1, FONT_CENTRE, 0,
                     0));
  Own(new textWidget(30, 122, inner, 36, Text(kSpecialtyTitle), "medfont.fnt", kLabelColour, -1, FONT_CENTRE,
                     0, 0));
  auto* sprite = new iconWidget(0, 149, 0, 0, -1, specialtySprite, heroId, 0, false, 0, ICON_MODE_CORNER);
  sprite->width = static_cast<int16_t>(sprite->GetWidth());
  sprite->height = static_cast<int16_t>(sprite->GetHeight());
  sprite->x = static_cast<int16_t>((w - sprite->width) / 2);
  Own(sprite);
  // The text starts 2 below the sprite, whose top is 149, so a taller sprite pushes it down.
  Own(new textWidget(30, static_cast<int16_t>(sprite->height + 151), inner, 36,
                     specialtyText ? specialtyText : "", "smalfont.fnt", kLabelColour, -1, FONT_CENTRE, 0,
                     0));
  return true;
}

void ShowHeroPopup(int32_t heroId) {
  // The id indexes several hero arrays below, so it is checked first; a bad one shows nothing.
  if (heroId < 0 || heroId >= HERO_COUNT || !gpGame || !gpWindowManager) return;
  const type_hero_traits& traits = gHeroTraitsTable[heroId];
  const type_hero& hero = gpGame->heroes[heroId];
  const int32_t heroClass = traits.heroClass;
  const char* className =
      heroClass >= 0 && heroClass < HERO_CLASS_COUNT ? gHeroClassTable[heroClass].name.c_str() : "";
  CHeroDlg dialog;
  if (dialog.Init(traits.smallPortrait.c_str(), hero.name, "un44.def", heroId,
                  gHeroSpecialtyTable[heroId].texts[0], className))
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
}
