// The hero screen: the full-size window that shows one hero (name, level and class, portrait, primary
// skills, specialty, experience, spell points, morale, luck, secondary skills, the eighteen worn slots
// and a five-place window onto the backpack, the army, the owner's crest and the local player's hero
// list). On it the player carries artifacts on the cursor between worn slots and the backpack, selects,
// merges, swaps and splits stacks, sets formation and tactics, opens the spell book and the quest log,
// switches to another of his heroes and dismisses the hero. Its texts are herotexts.h's.
//
// One hero screen is open at a time (gpHeroScreen, gpHeroScreenHero); the rules below act on them and do
// their redraws only while a window is there, so they also run on a hero alone. Ids, slots and backpack
// places coming from outside are checked at use: a bad one does nothing and is logged once.
// Game thread only.
#pragma once

#include <cstdint>

#include "screens/herotexts.h"
#include "shell/herowindow.h"

class type_hero;
class type_army;

constexpr int32_t HERO_SCREEN_X = 64;  // beside the centred 800-pixel base screen's left edge
constexpr int32_t HERO_SCREEN_Y = 7;
constexpr int32_t HERO_SCREEN_WIDTH = 672;
constexpr int32_t HERO_SCREEN_HEIGHT = 586;
enum : int32_t {
  HERO_SCREEN_ID_NAME = 1,
  HERO_SCREEN_ID_FIRST_LOWER_WORN = 20,  // the worn slots' lower layer while an artifact is held: 20..37
  HERO_SCREEN_ID_FIRST_PRIMARY_VALUE = 44,
  HERO_SCREEN_ID_FIRST_ARMY_PORTRAIT = 52,
  HERO_SCREEN_ID_FIRST_ARMY_COUNT = 59,
  HERO_SCREEN_ID_BACKPACK_BACK = 75,
  HERO_SCREEN_ID_BACKPACK_FORWARD = 76,
  HERO_SCREEN_ID_FIRST_SKILL_NAME = 85,
  HERO_SCREEN_ID_FIRST_SKILL_LEVEL = 93,
  HERO_SCREEN_ID_FIRST_HERO_LIST = 128,  // 128..135
  HERO_SCREEN_ID_HERO_LIST_FRAME = 136,
  HERO_SCREEN_ID_LEVEL_LINE = 138,
  HERO_SCREEN_ID_CREST = 139,
};
constexpr int HERO_SCREEN_BACKPACK_PLACES = 5;
constexpr int HERO_SCREEN_SKILL_SLOTS = 8;
constexpr int HERO_SCREEN_LIST_ENTRIES = 8;
// The frame of "artifact.def" that marks a worn slot the held artifact fits.
constexpr int32_t HERO_SCREEN_SLOT_HIGHLIGHT_FRAME = 127;
// The window manager's result of a confirmed dismissal.
constexpr int32_t HERO_SCREEN_DISMISSED = 127;
// The worn slots that never give their artifact to the cursor.
constexpr int HERO_WORN_CATAPULT = 16;
constexpr int HERO_WORN_SPELL_BOOK = 17;

class THeroScreenWindow : public CAdvPopup {
 public:
  // The window and every widget of the screen, linked; it takes no hero (Update fills it).
  THeroScreenWindow();
  // A held artifact goes back to the hero (worn where it fits, else into the backpack), the cursor
  // becomes the pointer, the selection is cleared; then the widgets are deleted.
  ~THeroScreenWindow() override;

  // Refills every panel from gpHeroScreenHero.
  void Update();
  // 1 handled, 2 when the message was turned into the close command.
  int WindowHandler(EventMessage& msg) override;
  // Result 30722 and the close command.
  int ForceClose(EventMessage& msg) override;
  void RefreshHeroList();
  void RefreshHeroListEntry(int n);

  int32_t firstListedHero = 0;
};

extern THeroScreenWindow* gpHeroScreen;
extern type_hero* gpHeroScreenHero;
// The shown hero's place in the local player's hero list, -1 when not in it.
extern int gHeroListIndex;
// Set from OpenHeroScreen's dismissal lock: the dismiss button stays disabled.
extern int gHeroScreenDismissLocked;

// Opens the hero screen of hero id hero: modally, or with popup until the next click. A non-zero
// dismissLock keeps dismissal disabled; keepMap skips the map's refresh after a dismissal. Answers 1
// when the hero was dismissed. A bad hero id opens nothing (0).
int OpenHeroScreen(int hero, int dismissLock, int keepMap, int popup);

// The rules of the screen, on gpHeroScreenHero (nothing without one), redrawing gpHeroScreen when open.
void RefreshArmySlots(const type_hero& hero);
void RefreshArmySelection();
void RefreshWornArtifacts();
void RefreshBackpack();
void RefreshPrimarySkills();
void SetArtifactIcon(int32_t id, int32_t artifact);
// A press on worn slot widget 2..19 / backpack place widget 38..42.
void ClickWornSlot(int32_t id, bool rightButton);
void ClickBackpackSlot(int32_t id, bool rightButton);
// A left or right press on army slot s (0..6); shift asks for a split (modifier bits 0x3).
void PressArmySlot(int slot, bool rightButton, bool shift);
// Whether the dismiss button is disabled for the hero: the lock, the town dialog flag, a hero on a
// town's entrance, the scenario's loss-condition hero, and a player's only hero without a town.
bool HeroDismissalDisabled(const type_hero& hero);

// What the screen asks of parts that may not be there (the spell book of the hero's slot 17; the
// quick view of a listed hero). Defaults: the real ones.
struct HeroScreenServices {
  void (*openSpellbook)(type_hero& hero);
  void (*showHeroQuickView)(const type_hero& hero, int32_t x, int32_t y);
};
extern HeroScreenServices gHeroScreenServices;

// The map's hero-screen command and the game state's hero-screen and level-up hooks, as the program has
// them.
void InstallHeroScreenHooks();
