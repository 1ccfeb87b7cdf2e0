/*
 * Turns a widget id and the hero's present state into words: a one-line status text, or a box with
 * text, picture and dialog mode. Status texts are formatted into gTextBuffer and then sent to the
 * status widget. Boxes are first built as a HeroScreenBox value and reach the dialog through
 * ShowHeroScreenBox, which copies their text into the same buffer, so a later text overwrites an
 * earlier one. The globals for the held artifact, the selected army slot and the pending split
 * decide what the status line says and whether it changes.
 */
#include "screens/herotexts.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/format.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/widget.h"

// An id of -1 means that the cursor carries nothing; with another id here,
// UpdateHeroScreenStatusText leaves the status line alone.
type_artifact_slot gHeldArtifact;
// ArmySlotText takes -1, or a number outside 0..ARMY_SLOTS-1, as no selection.
int gSelectedArmySlot = -1;
int gSplitPending = 0;

namespace {

// Lines of "HeroScrn.txt".
enum : int {
  // The numbers are zero-based indexes into gHeroScreenTexts, so they must follow the order of the
  // lines in the text file.
  kLineQuestLog = 0,
  kLinePrimarySkill = 1,
  kLineMoraleGood = 3,
  kLineLuckGood = 6,
  kLineExperience = 9,
  kLineCreature = 10,
  kLineEmptySlot = 11,
  kLineMoveInto = 12,
  kLineSwap = 13,
  kLineSpellBook = 14,
  kLineArtifact = 15,
  kLineDismiss = 16,
  kLineLeave = 17,
  kLineMerge = 19,
  kLineSplit = 20,
  kLineSkill = 21,
  kLineSpellPoints = 22,
  kLineSpread = 23,
  kLineGrouped = 24,
  kLineTacticsOn = 25,
  kLineTacticsOff = 26,
  kLineSpecialty = 27,
  kLineDismissHelp = 28,
  kLineSpreadHelp = 29,  // 29..32: spread, grouped, tactics, split
};
// General text entries.
constexpr int kGeneralExperienceBox = 3;
constexpr int kGeneralPortrait = 16;
constexpr int kGeneralSplitWord = 44;
constexpr int kGeneralSpellPointsBox = 206;
// The quest-log button's right-click text: this row of "Help.txt".
constexpr int kHelpQuestLog = 234;
// "Arraytxt.txt" lines of the primary skills' descriptions.
constexpr int kArrayPrimarySkill = 2;
// "HeroBios.txt": the two campaign scenarios whose heroes have a biography of their own.
struct CampaignBiography {
  int campaign, scenario, hero, line;
};
constexpr CampaignBiography kCampaignBiographies[] = {{1, 0, 4, 129}, {3, 2, 5, 128}};
constexpr int kSkillsShown = 8;
constexpr int kSkillLevels = 3;
// This bit lies just above the 16 bits that hold the skill's value in the picture's subtype, so
// the two can be joined with an OR.
constexpr uint32_t kPrimaryValueAsIs = 1u << 16;

const char* ScreenLine(int line) {
  return line >= 0 && line < HERO_SCREEN_TEXT_COUNT ? TextOrEmpty(gHeroScreenTexts[line]) : "";
}

// The text into gTextBuffer, cut at its end; answers the buffer.
const char* Keep(const std::string& text) {
  // The text arrives as a std::string, so a caller's C string has been copied before the buffer is
  // written. Passing it through "%s" keeps percent signs in names or descriptions from being read
  // as formats.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  return gTextBuffer;
}

std::string FormatLine(const char* format, std::initializer_list<FormatArg> args) {
  std::string text;
  std::string error;
  // A line that does not match its arguments is logged and the function still returns a string, so
  // a bad text file costs a wrong status line and not the screen.
  if (!FormatChecked(text, format, args, &error))
    vorlix_logMessage(LOG_PORT, "a hero screen text does not fit its arguments: %s\n", error.c_str());
  return text;
}

const char* ArtifactName(int32_t id) {
  return IsArtifactId(id) ? gArtifactTable[id].name.c_str() : "";
}

const char* ClassName(const type_hero& hero) {
  return hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT
             ? gHeroClassTable[hero.heroClass].name.c_str()
             : "";
}

const char* SkillLevelName(int level) {
  return level >= 1 && level <= kSkillLevels ? TextOrEmpty(gSkillLevelNames[level - 1]) : "";
}

const type_hero_specialty* SpecialtyOf(const type_hero& hero) {
  return hero.id >= 0 && hero.id < HERO_COUNT ? &gHeroSpecialtyTable[hero.id] : nullptr;
}

// The skill shown in slot n (0..7) and its level; false beyond the skill count or without a skill there.
bool SkillInSlot(const type_hero& hero, int n, int& skill, int& level) {
  // The outputs count only when the answer is true: on false, skill may already hold the negative
  // number of an empty slot. A true answer guarantees skill >= 0 and level >= 1, which callers
  // rely on when they index the skill table.
  if (n < 0 || n >= kSkillsShown || n >= hero.skillCount) return false;
  skill = hero.GetSkillInSlot(n);
  if (skill < 0) return false;
  level = hero.GetSkillLevel(skill);
  return level >= 1;
}

// The skill widgets are three runs of eight consecutive ids, one run after the other, so the
// remainder gives the slot: offsets 2, 10 and 18 all mean slot 2. The id must have passed
// IsSkillWidget first.
int SkillSlotOfWidget(int32_t id) {
  return (id - HERO_SCREEN_ID_FIRST_SKILL) % kSkillsShown;
}

bool IsSkillWidget(int32_t id) {
  return id >= HERO_SCREEN_ID_FIRST_SKILL && id < HERO_SCREEN_ID_FIRST_SKILL + 3 * kSkillsShown;
}

bool IsSpecialty(int32_t id) {
  return id == HERO_SCREEN_ID_SPECIALTY_CAPTION || id == HERO_SCREEN_ID_SPECIALTY_PICTURE ||
         id == HERO_SCREEN_ID_SPECIALTY;
}

bool IsExperience(int32_t id) {
  return id == HERO_SCREEN_ID_EXPERIENCE_CAPTION || id == HERO_SCREEN_ID_EXPERIENCE ||
         id == HERO_SCREEN_ID_EXPERIENCE_PICTURE;
}

bool IsSpellPoints(int32_t id) {
  return id == HERO_SCREEN_ID_SPELL_POINTS_CAPTION || id == HERO_SCREEN_ID_SPELL_POINTS ||
         id == HERO_SCREEN_ID_SPELL_POINTS_PICTURE;
}

// The line of a value above, at or below 0 from the first of three.
int SignLine(int first, int32_t value) {
  return value > 0 ? first : value == 0 ? first + 1 : first + 2;
}

// The text tells what a click on the slot would do. Without another slot selected, or in the town
// dialog, it just names the stack or says the slot is empty. With slot 2 selected and the pointer
// on slot 4, a different creature there gives the swap line, the same creature the merge line, and
// an empty slot the move line, or the split line while gSplitPending is set. The slot is used as
// an index unchecked, so callers must pass 0..ARMY_SLOTS-1.
std::string ArmySlotText(const type_hero& hero, int slot, bool townDialog) {
  const type_army& army = hero.army;
  const int kind = army.kind[slot];
  const bool occupied = kind >= 0;
  const int selected = gSelectedArmySlot;
  const bool nothingSelected = selected < 0 || selected >= ARMY_SLOTS;
  if (nothingSelected || slot == selected || townDialog) {
    if (!occupied) return ScreenLine(kLineEmptySlot);
    return FormatLine(ScreenLine(kLineCreature), {GetCreatureName(kind, 1)});
  }
  const int selectedKind = army.kind[selected];
  if (occupied && kind != selectedKind)
    return FormatLine(ScreenLine(kLineSwap), {GetCreatureName(selectedKind, 1), GetCreatureName(kind, 1)});
  if (occupied) return FormatLine(ScreenLine(kLineMerge), {GetCreatureName(kind, 2)});
  return FormatLine(ScreenLine(gSplitPending ? kLineSplit : kLineMoveInto),
                    {GetCreatureName(selectedKind, 2)});
}

// An id outside the worn range is taken as a backpack widget without a further check, so the
// caller must have tested both ranges. Backpack widget n reads backpack entry n directly, with no
// scroll offset.
type_artifact_slot WornOrCarried(const type_hero& hero, int32_t id) {
  if (id >= HERO_SCREEN_ID_FIRST_WORN && id < HERO_SCREEN_ID_FIRST_WORN + HERO_WORN_SLOTS)
    return hero.worn[id - HERO_SCREEN_ID_FIRST_WORN];
  return hero.backpack[id - HERO_SCREEN_ID_FIRST_BACKPACK];
}

// The portrait's box: a campaign hero's own biography, the biography of the hero's id while the hero
// keeps the default name of its traits record, the hero's name once it was renamed.
std::string BiographyText(const type_hero& hero) {
  if (gInCampaign && gpGame) {
    for (const CampaignBiography& c : kCampaignBiographies)
      if (gpGame->campaign.currentCampaign == c.campaign && gpGame->campaign.currentScenario == c.scenario &&
          hero.id == c.hero)
        return TextOrEmpty(gHeroBiographies[c.line]);
  }
  if (hero.id < 0 || hero.id >= HERO_COUNT) return hero.name;
  if (std::strncmp(hero.name, gHeroTraitsTable[hero.id].name.c_str(), HERO_NAME_SIZE) != 0) return hero.name;
  return TextOrEmpty(gHeroBiographies[hero.id]);
}

// The right-click text of the formation, tactics and split buttons; -1 for another widget.
int ButtonHelpLine(int32_t id) {
  switch (id) {
    case HERO_SCREEN_ID_SPREAD:
      return kLineSpreadHelp;
    case HERO_SCREEN_ID_GROUPED:
      return kLineSpreadHelp + 1;
    case HERO_SCREEN_ID_TACTICS:
      return kLineSpreadHelp + 2;
    case HERO_SCREEN_ID_SPLIT:
      return kLineSpreadHelp + 3;
    default:
      return -1;
  }
}

int32_t Mode(bool rightButton) {
  return rightButton ? DIALOG_MODE_POPUP : DIALOG_MODE_OK;
}

}  // namespace

// --- The artifacts -------------------------------------------------------------------------------------

void GetArtifactSlotHint(type_artifact_slot entry, char* out, size_t size) {
  // The text is built in a string of its own and then cut to size, terminator included. The spell
  // book has a line without a name in it, so it is told apart before the general artifact line is
  // formatted.
  if (!out || size == 0) return;
  std::string text;
  if (entry.id == -1)
    text = ScreenLine(kLineEmptySlot);
  else if (entry.id == ARTIFACT_SPELL_BOOK)
    text = ScreenLine(kLineSpellBook);
  else
    text = FormatLine(ScreenLine(kLineArtifact), {ArtifactName(entry.id)});
  snprintf(out, size, "%s", text.c_str());
}

std::string GetArtifactDescription(type_artifact_slot entry) {
  if (!IsArtifactId(entry.id)) return "";
  const char* description = gArtifactTable[entry.id].description.c_str();
  if (entry.id != ARTIFACT_SPELL_SCROLL) return description;
  // For a scroll, extra holds the spell's number. It is checked before it indexes the spell table,
  // and a number out of range gives an empty spell name.
  const bool spell = entry.extra >= 0 && entry.extra < SPELL_HERO_SPELLS;
  return SpellScrollDescription(description, spell ? gSpellTable[entry.extra].name.c_str() : "");
}

HeroScreenBox ArtifactDescriptionBox(type_artifact_slot entry, bool rightButton) {
  HeroScreenBox box;
  box.text = GetArtifactDescription(entry);
  box.mode = Mode(rightButton);
  box.y = HERO_SCREEN_BOX_Y;
  // A scroll with a valid spell shows that spell's picture; other artifacts keep the box's default
  // picture.
  if (entry.id == ARTIFACT_SPELL_SCROLL && entry.extra >= 0 && entry.extra < SPELL_HERO_SPELLS)
    box.picture = DialogPicture{PICTURE_SPELL, entry.extra};
  return box;
}

void ShowArtifactDescription(type_artifact_slot entry, bool rightButton) {
  if (entry.id < 0) return;
  ShowHeroScreenBox(ArtifactDescriptionBox(entry, rightButton));
}

HeroScreenBox PrimarySkillBox(const type_hero& hero, int skill, bool rightButton) {
  HeroScreenBox box;
  if (skill < 0 || skill >= PRIMARY_SKILL_COUNT) return box;
  box.text = ArrayText(kArrayPrimarySkill + skill);
  box.mode = Mode(rightButton);
  box.y = HERO_SCREEN_BOX_Y;
  // The value is cut to 16 bits so that it cannot spill into the flag above it: a skill of 5
  // becomes 5 + 65536 = 65541.
  const uint32_t value = static_cast<uint32_t>(hero.GetPrimarySkill(skill)) & 0xFFFFu;
  box.picture = DialogPicture{PICTURE_PRIMARY_SKILL + skill, static_cast<int32_t>(value | kPrimaryValueAsIs)};
  return box;
}

void ShowPrimarySkillInfo(const type_hero& hero, int skill, bool rightButton) {
  // PrimarySkillBox answers a default box for a bad skill number, so the test is repeated here to
  // keep an empty dialog from opening.
  if (skill < 0 || skill >= PRIMARY_SKILL_COUNT) return;
  ShowHeroScreenBox(PrimarySkillBox(hero, skill, rightButton));
}

// --- The status line -----------------------------------------------------------------------------------

const char* BuildHeroScreenStatusText(const type_hero& hero, int32_t id, bool townDialog) {
  // The backpack range ends at the portrait's id and not at a count of places, so ids between the
  // two must stay backpack widgets.
  if ((id >= HERO_SCREEN_ID_FIRST_WORN && id < HERO_SCREEN_ID_FIRST_WORN + HERO_WORN_SLOTS) ||
      (id >= HERO_SCREEN_ID_FIRST_BACKPACK && id < HERO_SCREEN_ID_PORTRAIT)) {
    GetArtifactSlotHint(WornOrCarried(hero, id), gTextBuffer, sizeof gTextBuffer);
    return gTextBuffer;
  }
  if (id >= HERO_SCREEN_ID_FIRST_PRIMARY && id < HERO_SCREEN_ID_FIRST_PRIMARY + PRIMARY_SKILL_COUNT)
    return Keep(FormatLine(ScreenLine(kLinePrimarySkill),
                           {TextOrEmpty(gPrimarySkillNames[id - HERO_SCREEN_ID_FIRST_PRIMARY])}));
  if (id >= HERO_SCREEN_ID_FIRST_ARMY && id < HERO_SCREEN_ID_FIRST_ARMY + ARMY_SLOTS)
    return Keep(ArmySlotText(hero, id - HERO_SCREEN_ID_FIRST_ARMY, townDialog));
  if (IsSkillWidget(id)) {
    int skill = 0, level = 0;
    if (!SkillInSlot(hero, SkillSlotOfWidget(id), skill, level)) return Keep("");
    return Keep(FormatLine(ScreenLine(kLineSkill),
                           {SkillLevelName(level), gSecondarySkillTable[skill].name.c_str()}));
  }
  if (IsSpecialty(id)) return Keep(ScreenLine(kLineSpecialty));
  if (IsExperience(id)) return Keep(ScreenLine(kLineExperience));
  if (IsSpellPoints(id)) return Keep(ScreenLine(kLineSpellPoints));
  switch (id) {
    case HERO_SCREEN_ID_LEAVE:
      return Keep(ScreenLine(kLineLeave));
    case HERO_SCREEN_ID_PORTRAIT:
      return Keep(FormatGeneralText(kGeneralPortrait, {hero.name, ClassName(hero)}));
    case HERO_SCREEN_ID_MORALE:
      return Keep(ScreenLine(SignLine(kLineMoraleGood, hero.GetMorale(true))));
    case HERO_SCREEN_ID_LUCK:
      return Keep(ScreenLine(SignLine(kLineLuckGood, hero.GetLuck(nullptr, false, true))));
    case HERO_SCREEN_ID_SPREAD:
      return Keep(ScreenLine(kLineSpread));
    case HERO_SCREEN_ID_GROUPED:
      return Keep(ScreenLine(kLineGrouped));
    case HERO_SCREEN_ID_TACTICS:
      return Keep(ScreenLine(hero.spareByte & HERO_ARRANGEMENT_TACTICS ? kLineTacticsOn : kLineTacticsOff));
    case HERO_SCREEN_ID_SPLIT:
      // This is the line ArmySlotText uses for a pending split; here a general word takes the
      // place of the creature's name.
      return Keep(FormatLine(ScreenLine(kLineSplit), {GeneralText(kGeneralSplitWord)}));
    case HERO_SCREEN_ID_QUEST_LOG:
      return Keep(ScreenLine(kLineQuestLog));
    case HERO_SCREEN_ID_DISMISS:
      return Keep(FormatLine(ScreenLine(kLineDismiss), {hero.name, ClassName(hero)}));
    default:
      return Keep("");
  }
}

void UpdateHeroScreenStatusText(heroWindow& window, const type_hero& hero, int32_t id, bool townDialog) {
  if (gHeldArtifact.id != -1) return;
  // The returned pointer can be ignored because ShowHeroScreenStatusText reads gTextBuffer itself.
  // Nothing may write to the buffer between the two calls.
  BuildHeroScreenStatusText(hero, id, townDialog);
  ShowHeroScreenStatusText(window);
}

void ShowHeroScreenStatusText(heroWindow& window) {
  window.SendCommand(WIDGET_CMD_SET_TEXT, HERO_SCREEN_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  // The redraw starts at the background's id, so that the previous text is painted over before the
  // new one appears.
  window.DrawWidgets(true, HERO_SCREEN_ID_STATUS_BACKGROUND, HERO_SCREEN_ID_STATUS);
}

// --- The information boxes -----------------------------------------------------------------------------

bool HeroScreenInfoBox(const type_hero& hero, int32_t id, bool rightButton, HeroScreenBox& box) {
  // The box is reset before the id is looked at, so the caller's old contents are lost even when
  // the answer is false. False means that there is nothing to show: an unknown id, an empty skill
  // slot, or a button pressed with the left mouse button, since button help belongs to the right
  // one.
  box = HeroScreenBox{};
  box.mode = Mode(rightButton);
  if (id == HERO_SCREEN_ID_PORTRAIT) {
    box.text = BiographyText(hero);
  } else if (IsSpecialty(id)) {
    const type_hero_specialty* specialty = SpecialtyOf(hero);
    box.text = specialty ? specialty->texts[2] : "";
  } else if (IsExperience(id)) {
    // The box receives the level, the experience needed for the next level and the experience
    // held; a hero of level 7 is shown the threshold of level 8.
    box.text = FormatGeneralText(
        kGeneralExperienceBox,
        {static_cast<int>(hero.heroLevel), static_cast<long long>(GetExperienceForLevel(hero.heroLevel + 1)),
         hero.experience});
  } else if (IsSpellPoints(id)) {
    box.text = FormatGeneralText(kGeneralSpellPointsBox,
                                 {hero.name, static_cast<int>(hero.spellPoints), hero.GetMaxSpellPoints()});
  } else if (IsSkillWidget(id)) {
    int skill = 0, level = 0;
    if (!SkillInSlot(hero, SkillSlotOfWidget(id), skill, level)) return false;
    box.text = gSecondarySkillTable[skill].levelDescriptions[level - 1].c_str();
    // Pictures come in threes per skill, the first skill's starting at 3: skill 0 at level 1 gives
    // 3, skill 5 at level 2 gives 15 + 2 + 2 = 19.
    box.picture = DialogPicture{PICTURE_SECONDARY_SKILL, kSkillLevels * skill + 2 + level};
  } else if (rightButton && id == HERO_SCREEN_ID_QUEST_LOG) {
    box.text = TextOrEmpty(HelpText(kHelpQuestLog).rightClick);
  } else if (rightButton && id == HERO_SCREEN_ID_DISMISS) {
    box.text = ScreenLine(kLineDismissHelp);
  } else if (rightButton && ButtonHelpLine(id) >= 0) {
    box.text = ScreenLine(ButtonHelpLine(id));
  } else {
    return false;
  }
  return true;
}

void ShowHeroScreenInfo(const type_hero& hero, int32_t id, bool rightButton) {
  HeroScreenBox box;
  if (HeroScreenInfoBox(hero, id, rightButton, box)) ShowHeroScreenBox(box);
}

void ShowHeroScreenBox(const HeroScreenBox& box) {
  // This overwrites a status text still in gTextBuffer, so that text has to be built again before
  // it can be shown after the dialog. Text longer than the buffer is cut.
  Keep(box.text);
  ShowNormalDialog(gTextBuffer, box.mode, -1, box.y, box.picture.type, box.picture.subtype, PICTURE_NONE, 0,
                   0, 0, PICTURE_NONE);
}
