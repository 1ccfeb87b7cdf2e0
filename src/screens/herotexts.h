// The hero screen's texts: the status-bar line for the widget under the mouse, the information boxes
// its presses open (portrait, primary skills, specialty, experience, spell points, secondary skills and
// the buttons' right-click texts), and the artifact texts that the hero trade screen, the kingdom
// overview, the market, the blacksmith and the altar share (the slot hint, the description with the
// spell scroll naming its spell, the description box).
//
// Widget ids are those of the hero screen's window; every line number below "line" is a line of
// "HeroScrn.txt". Texts are formatted with the checked formatter into gTextBuffer, bounded by its size
// (an over-long name is cut). A box is described first (HeroScreenBox) and then shown, so that what it
// says can be looked at without a screen.
//
// The shared state of the hero screen lives here too: one hero screen (or trade screen) runs at a time.
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/hero.h"
#include "shell/dialoghooks.h"

class heroWindow;

// The artifact carried on the mouse cursor by the hero screen and the trade screen (id -1 none), the
// selected army slot (0..6, -1 none), and whether the split button was pressed (the next press on
// another slot splits).
extern type_artifact_slot gHeldArtifact;
extern int gSelectedArmySlot;
extern int gSplitPending;

// The hero screen's widgets the texts are chosen by.
enum : int32_t {
  HERO_SCREEN_ID_FIRST_WORN = 2,       // worn slots 0..17: 2..19
  HERO_SCREEN_ID_FIRST_BACKPACK = 38,  // the five backpack places: 38..42
  HERO_SCREEN_ID_PORTRAIT = 43,
  HERO_SCREEN_ID_FIRST_PRIMARY = 48,  // 48..51
  HERO_SCREEN_ID_FIRST_ARMY = 66,     // the selection frames of slots 0..6: 66..72
  HERO_SCREEN_ID_FIRST_SKILL = 77,    // secondary skills 0..7: icons 77..84, names 85..92, levels 93..100
  HERO_SCREEN_ID_SPECIALTY_CAPTION = 105,
  HERO_SCREEN_ID_EXPERIENCE_CAPTION = 106,
  HERO_SCREEN_ID_SPELL_POINTS_CAPTION = 107,
  HERO_SCREEN_ID_EXPERIENCE = 110,
  HERO_SCREEN_ID_SPELL_POINTS = 111,
  HERO_SCREEN_ID_STATUS_BACKGROUND = 112,
  HERO_SCREEN_ID_STATUS = 113,
  HERO_SCREEN_ID_MORALE = 114,
  HERO_SCREEN_ID_LUCK = 115,
  HERO_SCREEN_ID_SPECIALTY_PICTURE = 116,
  HERO_SCREEN_ID_EXPERIENCE_PICTURE = 117,
  HERO_SCREEN_ID_SPELL_POINTS_PICTURE = 118,
  HERO_SCREEN_ID_SPREAD = 120,
  HERO_SCREEN_ID_GROUPED = 122,
  HERO_SCREEN_ID_TACTICS = 124,
  HERO_SCREEN_ID_SPLIT = 125,
  HERO_SCREEN_ID_QUEST_LOG = 126,
  HERO_SCREEN_ID_DISMISS = 127,
  HERO_SCREEN_ID_SPECIALTY = 137,
  HERO_SCREEN_ID_LEAVE = 30720,
};
// The hero's arrangement byte (type_hero::spareByte): bit 0 grouped formation, bit 1 tactics.
constexpr uint8_t HERO_ARRANGEMENT_GROUPED = 0x1;
constexpr uint8_t HERO_ARRANGEMENT_TACTICS = 0x2;
// The top of the artifact and primary-skill boxes.
constexpr int32_t HERO_SCREEN_BOX_Y = 28;

// A message box the hero screen opens: its text, mode (4 the right-click popup, 1 OK), top (-1 centred;
// always centred across) and at most one picture (type -1 none).
struct HeroScreenBox {
  std::string text;
  int32_t mode = DIALOG_MODE_OK;
  int32_t y = -1;
  DialogPicture picture;
};

// The status-bar hint of an artifact slot: line 11 for an empty slot, 14 for the spell book, 15 with the
// artifact's name otherwise (an empty name for an id outside the table). Bounded by size.
void GetArtifactSlotHint(type_artifact_slot entry, char* out, size_t size);
// The artifact's description; the spell scroll's names the spell in its extra field (an empty name for
// a spell outside the table). "" for an id outside the table.
std::string GetArtifactDescription(type_artifact_slot entry);
// The description box: a right-click popup with the right button, else an OK box, centred across with
// its top at 28; the spell scroll's carries its spell's picture. Nothing for an empty entry.
HeroScreenBox ArtifactDescriptionBox(type_artifact_slot entry, bool rightButton);
void ShowArtifactDescription(type_artifact_slot entry, bool rightButton);
// The box of primary skill n (0..3): "Arraytxt.txt" line 2 + n and the skill's picture with its value
// (at most 99, at least 0 for attack and defence and 1 for power and knowledge) in the low 16 bits and
// bit 16 set. Top at 28.
HeroScreenBox PrimarySkillBox(const type_hero& hero, int skill, bool rightButton);
void ShowPrimarySkillInfo(const type_hero& hero, int skill, bool rightButton);

// The status-bar text of the widget into gTextBuffer (answered; empty for a widget without one). The
// army slots read gSelectedArmySlot and gSplitPending; townDialog is the town screen's flag that the
// castle window or the tavern shows the hero (a selection then only ever names the pressed slot).
const char* BuildHeroScreenStatusText(const type_hero& hero, int32_t id, bool townDialog);
// The hero screen's status line: nothing while an artifact is held (the line keeps its text); otherwise
// the widget's text, shown by ShowHeroScreenStatusText.
void UpdateHeroScreenStatusText(heroWindow& window, const type_hero& hero, int32_t id, bool townDialog);
// gTextBuffer as the text of the status bar (113), the bar and its background (112) redrawn and pushed.
void ShowHeroScreenStatusText(heroWindow& window);

// The information box of a press on the widget, in the right-click form with the right button; false
// when the widget opens none (a skill slot beyond the skill count, a button's text without the right
// button, any other widget).
bool HeroScreenInfoBox(const type_hero& hero, int32_t id, bool rightButton, HeroScreenBox& box);
void ShowHeroScreenInfo(const type_hero& hero, int32_t id, bool rightButton);
// Shows a described box (its text through gTextBuffer).
void ShowHeroScreenBox(const HeroScreenBox& box);
