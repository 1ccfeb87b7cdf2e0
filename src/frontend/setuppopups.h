// The pop-ups of a game's set-up: a right press on a player row's hero, town or bonus picture, or on the
// allies and enemies strip, shows what it is (the starting hero, the town type with its seven creatures,
// the starting bonus, the scenario's teams) until the right button is let go, wherever the mouse then is.
// The selection screen opens them for its rows (ShowWidgetHelp); the scenario information dialog opens
// the same ones from the running game. Also the three small display widgets they are made of: a sprite's
// frame, an 8-bit picture and an invisible hotspot that turns presses into click and right-click
// notifications.
//
// Each pop-up is built, run and destroyed within one call; the sprites and pictures it shows belong to
// the caller. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/herodlg.h"
#include "frontend/setuprows.h"
#include "shell/widget.h"

class Bitmap816;
class CSprite;
class type_map_header;
struct type_game_setup;

// --- The small widgets -----------------------------------------------------------------------------------

// A sprite's group-0 frame; as big as the sprite. Not addressed by id.
class CSpriteWidget : public widget {
 public:
  // frame = frame modulo the frame count of group 0 (0 for a sprite without frames or without a sprite).
  CSpriteWidget(int16_t x, int16_t y, CSprite* sprite, int32_t frame);
  int HandleMessage(EventMessage& msg) override;
  void Draw() override;

  CSprite* sprite;
  int32_t frame = 0;
};

// A whole 8-bit picture; as big as the picture. Not addressed by id.
class CBitmapWidget : public widget {
 public:
  CBitmapWidget(int16_t x, int16_t y, Bitmap816* bitmap);
  int HandleMessage(EventMessage& msg) override;
  void Draw() override;

  Bitmap816* bitmap;
};

// An invisible rectangle: a left press inside becomes notification 12 and its release 13 (the click),
// a right press inside notification 14 with the right-button flag (whatever the input-ignored flag says),
// each with the hotspot's id as item. Hidden or not mouse-sensitive, it answers as every widget does.
class CHotspotWidget : public widget {
 public:
  CHotspotWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id);
  int HandleMessage(EventMessage& msg) override;
  void Draw() override {}
};

// --- The pop-ups -----------------------------------------------------------------------------------------

// The bonus pop-up, also the random hero's and the random town's page: a title, a sprite's frame or a
// picture, a name and a description.
class CBonusDlg : public CSingleSelPopup {
 public:
  bool InitWithSprite(const char* title, CSprite* sprite, int32_t frame, const char* name,
                      const char* description);
  bool InitWithPicture(const char* title, Bitmap816* picture, const char* name, const char* description);

 private:
  void AddTitle(const char* title);
  void AddTexts(const char* name, const char* description);
};

// A town type (0..7) with the seven creatures of its dwellings.
class CTownDlg : public CSingleSelPopup {
 public:
  bool Init(CSprite* townSprite, int32_t frame, int32_t townType);
};

// The scenario's teams: one line of flags per team, the teams in the order of their lowest colour.
class CTeamAlignmentDlg : public CSingleSelPopup {
 public:
  // The teams of the playable colours (playability: the set-up's position byte not negative).
  void ComputeTeams(const type_map_header& header, const type_game_setup& setup);
  bool Init();

  int32_t teamMasks[8] = {};  // bit c: colour c is a member
  int32_t teamCount = 0;
};

// The height of the team pop-up for a number of teams: a line of 50 pixels a team under the title,
// raised to whole 64-pixel pieces with one piece more.
int32_t TeamPopupHeight(int32_t teamCount);

// The resource bonus's name and description for a town type (any value, -1 included).
std::string GetResourceBonusName(int32_t townType);
std::string GetResourceBonusDescription(int32_t townType);

// What a pop-up of the set-up shows: which kind, and where it stands (for the autopilot's dump).
enum SetupPopupKind : int32_t {
  SETUP_POPUP_NONE = 0,
  SETUP_POPUP_HERO,
  SETUP_POPUP_RANDOM_HERO,
  SETUP_POPUP_TOWN,
  SETUP_POPUP_RANDOM_TOWN,
  SETUP_POPUP_BONUS,
  SETUP_POPUP_TEAMS,
};
struct type_setup_popup_state {
  int32_t kind = SETUP_POPUP_NONE;
  int32_t x = 0, y = 0, width = 0, height = 0;
};
// The pop-up up now (kind none when there is none).
extern type_setup_popup_state gSetupPopupShown;
// "hero", "randomhero", "town", "randomtown", "bonus", "teams" or "none".
const char* SetupPopupKindName(int32_t kind);

// The widget ids of the right-click spots: a row's hero, town and bonus (by colour), the alliance strip.
enum : int32_t {
  SETUP_ID_FIRST_HERO_SPOT = ROW_ID_FIRST_HERO_SPOT,
  SETUP_ID_FIRST_TOWN_SPOT = ROW_ID_FIRST_TOWN_SPOT,
  SETUP_ID_FIRST_BONUS_SPOT = ROW_ID_FIRST_BONUS_SPOT,
  SETUP_ID_ALLIANCE_STRIP = 326,
};

// The bonus pop-up's title, name, description and star frame for a starting bonus (0 artifact, 1 gold,
// 2 resource, 3 random, others empty) and the row's town type (-1 random).
struct type_bonus_popup_texts {
  std::string title, name, description;
  int32_t frame = 9;
};
type_bonus_popup_texts BonusPopupTexts(int32_t bonus, int32_t townType);

// Each runs its pop-up until the right button is released; true when one was shown.
// A hero of the game (0..127): its portrait picture (a hero id whose portrait is shown), the name shown.
bool ShowSetupHeroPopup(int32_t portraitHero, const char* heroName, int32_t hero);
bool ShowSetupRandomHeroPopup();
// A town type, or the random-town page for -1.
bool ShowSetupTownPopup(int32_t townType);
bool ShowSetupBonusPopup(int32_t bonus, int32_t townType);
bool ShowSetupTeamsPopup(const type_map_header& header, const type_game_setup& setup);

// What a player row gives the hero, town and bonus pop-ups of the selection screen (colour c).
struct type_setup_row_view {
  int32_t rowHero = -1;         // the hero the row shows (-1 random)
  int32_t rowHeroForHelp = -1;  // the hero its pop-up explains (-1 none)
  std::string rowHeroName;      // the name the row shows
  int32_t rowTown = -1;         // the town type the row shows (-1 random)
  int32_t heroChoice = -1;      // the row's hero choice (-1 random)
  int32_t bonusChoice = 3;      // the row's bonus choice
  bool givesStartingHero = false;
  int32_t slotHero = -1;        // the colour's own hero in the scenario (-1 none)
};
// Fills the view of colour c for the open selection screen: installed by the player rows; null (no rows
// yet) leaves the rows' pictures without pop-ups.
extern bool (*gSetupRowView)(int32_t colour, type_setup_row_view& view);

// What a right press on a widget of the selection screen shows. Load mode reads the set-up (the saved
// game's); otherwise the row's view. refresh: the screen is repainted afterwards (everything but a list
// row, and a hero spot of a row that can have no hero at all).
struct type_setup_popup_choice {
  int32_t kind = SETUP_POPUP_NONE;
  bool handled = false;  // false: the widget's own right-click text is shown
  bool refresh = false;
  int32_t hero = -1, portraitHero = -1, town = -1, bonus = 3;
  std::string heroName;
};
type_setup_popup_choice ChooseSetupPopup(int32_t id, bool loadMode, const type_game_setup& setup,
                                         const type_setup_row_view* view);
// Runs what ChooseSetupPopup chose (teams: from the header and set-up given); true when a pop-up ran.
bool RunSetupPopup(const type_setup_popup_choice& choice, const type_map_header& header,
                   const type_game_setup& setup);
