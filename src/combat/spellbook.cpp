/*
 * Works out what the spellbook shows and how it answers keys and presses, without drawing
 * anything. OpenSpellbook picks list, school and page from the memory; FillPage then collects the
 * hero's spells, sorts them and lays them out on the slots. Key turns most keys into the matching
 * Press or SwitchList, and those change the state, refill the page and tell the window what to do
 * in a SpellbookAction. Each change of list, school or page is also written to the shared memory,
 * so that a later opening can return to it.
 */
#include "combat/spellbook.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "base/saturate.h"
#include "base/text_compare.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"

SpellbookMemory gSpellbookMemory;

namespace {

constexpr int kLevelWordLine = 388;  // the cost word of a slot
constexpr int kDamageLine = 344;     // the damage line of a damage spell's description

// The school skill of each school bit.
int SchoolSkill(uint32_t school) {
  switch (school) {
    case SCHOOL_AIR:
      return SKILL_AIR_MAGIC;
    case SCHOOL_FIRE:
      return SKILL_FIRE_MAGIC;
    case SCHOOL_WATER:
      return SKILL_WATER_MAGIC;
    // Earth is also the answer for a value that is not exactly one of the three bits above.
    default:
      return SKILL_EARTH_MAGIC;
  }
}

// The strip from top to bottom: air, earth, fire, water, all.
constexpr int kStripOrder[SPELLBOOK_TABS] = {0, 3, 1, 2, SPELLBOOK_TAB_ALL};

// The inverse of kStripOrder: tab 1 (fire) stands at place 2. A tab not on the strip counts as the
// top place.
int StripPlace(int tab) {
  for (int place = 0; place < SPELLBOOK_TABS; ++place) {
    if (kStripOrder[place] == tab) return place;
  }
  return 0;
}

}  // namespace

// Tab 2 gives 1 << 2 = 4; the all tab and numbers out of range give the full mask.
uint32_t SpellbookTabMask(int tab) {
  if (tab < 0 || tab >= SPELLBOOK_TAB_ALL) return SCHOOL_ALL;
  return 1u << tab;
}

// The full mask is tested first, since by its lowest bit it would pass for the air tab.
int SpellbookTabIndex(uint32_t mask) {
  return mask == SCHOOL_ALL ? SPELLBOOK_TAB_ALL : GetSchoolIndex(mask);
}

// Water is at place 3, so the next is place 4, the all tab; from there (4 + 1) % 5 = 0 leads back
// to air.
int SpellbookTabBelow(int tab) {
  return kStripOrder[(StripPlace(tab) + 1) % SPELLBOOK_TABS];
}

// Adding SPELLBOOK_TABS - 1 steps back one place without a negative remainder: air at place 0
// gives 4 % 5 = 4, the all tab.
int SpellbookTabAbove(int tab) {
  return kStripOrder[(StripPlace(tab) + SPELLBOOK_TABS - 1) % SPELLBOOK_TABS];
}

// The id decides last, so two different spells never compare equal and the order on the pages is
// the same at each fill.
bool SpellbookEntryLess(const SpellbookEntry& a, const SpellbookEntry& b) {
  const type_spell& sa = gSpellTable[a.spell];
  const type_spell& sb = gSpellTable[b.spell];
  if (sa.level != sb.level) return sa.level < sb.level;
  if (a.school != b.school) return a.school < b.school;
  int byName = CompareNoCase(sa.name.c_str(), sb.name.c_str());
  if (byName != 0) return byName < 0;
  return a.spell < b.spell;
}

std::vector<SpellbookEntry> CollectSpellbookEntries(const type_hero& hero, uint32_t schoolMask, uint32_t listBit,
                                                    bool forcedExpert) {
  std::vector<SpellbookEntry> entries;
  for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) {
    const type_spell& record = gSpellTable[spell];
    if (!hero.availableSpells[spell] || !(record.schools & schoolMask) || !(record.flags & listBit)) continue;
    SpellbookEntry entry;
    entry.spell = spell;
    entry.school = schoolMask == SCHOOL_ALL ? hero.GetBestSchool(record.schools) : schoolMask;
    // A skill level below 0 is shown as 0. Forced expert gives 3 whatever the hero has learned.
    entry.skillLevel = forcedExpert ? 3 : std::max(0, hero.GetSkillLevel(SchoolSkill(entry.school)));
    entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(), SpellbookEntryLess);
  return entries;
}

// With 25 entries on a school tab, page 0 takes entries 0..9, page 1 starts at 12 - 2 = 10 and
// takes 10..21, and page 2 starts at 22 and shows the last three.
SpellbookPage LayOutSpellbookPage(const std::vector<SpellbookEntry>& entries, uint32_t schoolMask, int page) {
  SpellbookPage shown;
  bool schoolTab = schoolMask != SCHOOL_ALL;
  page = std::max(page, 0);
  // Counted in 64 bits, as twelve times a large page number would overflow an int. The 2 makes up
  // for the slots the school picture takes on page 0.
  int64_t next = int64_t{SPELLBOOK_SLOTS} * page - (page > 0 && schoolTab ? 2 : 0);
  int slot = 0;
  if (page == 0 && schoolTab) {
    shown.schoolPicture = true;
    slot = 2;
  }
  const int64_t count = static_cast<int64_t>(entries.size());
  for (; slot < SPELLBOOK_SLOTS && next < count; ++slot, ++next) {
    shown.slots[slot] = entries[static_cast<size_t>(next)];
  }
  shown.previousCorner = page >= 1;
  // After the loop next is the first entry not placed: 24 entries on the all tab give a corner on
  // page 0 (12 < 24) but none on page 1 (24 < 24).
  shown.nextCorner = next < count;
  return shown;
}

std::string SpellbookSlotText(const type_hero& hero, const SpellbookEntry& entry, const type_army* enemy,
                              bool forcedExpert) {
  const type_spell& spell = gSpellTable[entry.spell];
  std::string text = "{";
  text += spell.name.c_str();
  text += "}\n";
  text += GetSpellLevelName(entry.spell);
  // The names start at level 1, hence the - 1 below; level 0 adds no name.
  if (entry.skillLevel >= 1 && entry.skillLevel <= 3) {
    text += "/";
    const char* levelName = gSkillLevelNames[entry.skillLevel - 1];
    text += levelName ? levelName : "";
  }
  text += "\n";
  text += GeneralText(kLevelWordLine);
  text += ": ";
  text += std::to_string(hero.GetSpellCost(entry.spell, enemy, forcedExpert));
  return text;
}

std::string SpellbookSpellText(int spell, const type_hero* hero, bool forcedExpert, bool shortForm) {
  if (spell < 0 || spell >= SPELL_HERO_SPELLS) return "";
  const type_spell& record = gSpellTable[spell];
  int level = hero ? hero->GetSpellSchoolLevel(spell, forcedExpert) : 0;
  // The level indexes both the descriptions and the values, so it is held to 0..3.
  level = std::clamp(level, 0, 3);
  std::string text = record.descriptions[level].c_str();
  if (shortForm) {
    size_t lineBreak = text.find('\n');
    if (lineBreak != std::string::npos) text.resize(lineBreak);
    text += " (";
    text += GetSpellLevelName(spell);
    text += ")";
  } else if (hero && (record.flags & SPELL_FLAG_DAMAGE)) {
    // The product is formed in 64 bits and saturated afterwards. Power 5, factor 10 and value 30
    // give a base of 80, which the hero's GetSpellDamage then turns into the number shown.
    int64_t power = std::clamp(hero->GetPrimarySkill(2), 1, 99);
    int64_t base = power * record.powerFactor + record.values[level];
    int32_t damage = hero->GetSpellDamage(spell, SaturateToInt32(base), -1);
    text += FormatGeneralText(kDamageLine, {damage});
  }
  return text;
}

// The array's order is the order of the help rows, so its entries must not be sorted: widget 231
// is at index 3, row 389 + 3 = 392.
int SpellbookHelpIndex(int widgetId) {
  static const int kWidgets[] = {234, 235, 232, 231, 226, 227, 228, 229, 230, 233, 30721};
  for (int index = 0; index < static_cast<int>(std::size(kWidgets)); ++index) {
    if (kWidgets[index] == widgetId) return index;
  }
  return -1;
}

SpellbookOpening OpenSpellbook(SpellbookMemory& memory, int32_t heroId, int32_t mode) {
  // With list at -1 neither branch below restores anything, so a new hero starts on the all tab at
  // page 0.
  if (heroId != memory.heroId) {
    memory.page = -1;
    memory.schoolMask = 0;
    memory.list = -1;
    memory.heroId = heroId;
  }
  bool restore;
  uint32_t listBit;
  if (mode == SPELLBOOK_VIEW) {
    // Read before the default list is stored, or a first opening would look like one to restore.
    restore = memory.list != -1;
    if (!restore) memory.list = 1;
    listBit = memory.list == 0 ? SPELL_FLAG_COMBAT : SPELL_FLAG_ADVENTURE;
  } else {
    listBit = mode == SPELLBOOK_BATTLE ? SPELL_FLAG_COMBAT : SPELL_FLAG_ADVENTURE;
    // Modes 0 and 1 have the same numbers as the lists in the memory, so they compare directly.
    // This too must come before the assignment.
    restore = memory.list == mode;
    memory.list = mode;
  }
  if (restore) return {listBit, memory.schoolMask, memory.page};
  // The page in the memory is still the old one here; the FillPage that follows the opening stores
  // the new one.
  memory.schoolMask = SCHOOL_ALL;
  return {listBit, SCHOOL_ALL, 0};
}

SpellbookBook::SpellbookBook(const type_hero& hero_, const type_army* enemy_, int32_t mode_, bool forcedExpert_,
                             SpellbookMemory& memory_)
    : hero(hero_), enemy(enemy_), mode(mode_), forcedExpert(forcedExpert_), memory(memory_) {
  SpellbookOpening opening = OpenSpellbook(memory, hero.id, mode);
  listBit = opening.listBit;
  schoolMask = opening.schoolMask;
  // A negative remembered page fills nothing: the slots stay empty and filled stays false.
  if (opening.page >= 0) FillPage(opening.page);
}

// Collects the entries anew from schoolMask and listBit, so callers must set those first. A
// negative page becomes 0.
void SpellbookBook::FillPage(int newPage) {
  std::vector<SpellbookEntry> entries = CollectSpellbookEntries(hero, schoolMask, listBit, forcedExpert);
  shown = LayOutSpellbookPage(entries, schoolMask, newPage);
  page = std::max(newPage, 0);
  memory.page = page;
  filled = true;
}

bool SpellbookBook::ChangeSchool(int tab) {
  uint32_t mask = SpellbookTabMask(tab);
  if (mask == schoolMask) return false;
  schoolMask = mask;
  memory.schoolMask = mask;
  FillPage(0);
  return true;
}

// The player can switch to the other list in any mode; its spells can then be read but not chosen.
// The view matches neither case.
bool SpellbookBook::CanCast() const {
  return (mode == SPELLBOOK_BATTLE && listBit == SPELL_FLAG_COMBAT) ||
         (mode == SPELLBOOK_MAP && listBit == SPELL_FLAG_ADVENTURE);
}

// The slot must be 0..11, as it is not checked; an empty slot gives an empty text.
std::string SpellbookBook::SlotText(int slot) const {
  const SpellbookEntry& entry = shown.slots[slot];
  return entry.spell < 0 ? std::string() : SpellbookSlotText(hero, entry, enemy, forcedExpert);
}

// An empty slot counts as affordable.
bool SpellbookBook::SlotAffordable(int slot) const {
  const SpellbookEntry& entry = shown.slots[slot];
  return entry.spell < 0 || hero.spellPoints >= hero.GetSpellCost(entry.spell, enemy, forcedExpert);
}

// Widget 213 is slot 0 and 224 slot 11; ids outside these and empty slots give "".
std::string SpellbookBook::SlotStatusText(int32_t widgetId) const {
  int slot = widgetId - SPELLBOOK_ID_PICTURE;
  if (slot < 0 || slot >= SPELLBOOK_SLOTS || shown.slots[slot].spell < 0) return "";
  return SpellbookSpellText(shown.slots[slot].spell, &hero, forcedExpert, true);
}

// Keeps the school tab but goes back to page 0. The list is remembered as well, so a battle book
// left on the adventure list reopens in battle on the all tab at page 0, not where it was.
SpellbookAction SpellbookBook::SwitchList(uint32_t bit) {
  SpellbookAction action;
  action.handled = true;
  // The list already shown is handled, with no page-turn and no redraw.
  if (listBit == bit) return action;
  action.turn = bit == SPELL_FLAG_COMBAT ? SpellbookAction::LEFT_TURN : SpellbookAction::RIGHT_TURN;
  listBit = bit;
  memory.list = bit == SPELL_FLAG_COMBAT ? 0 : 1;
  FillPage(0);
  action.redraw = true;
  return action;
}

SpellbookAction SpellbookBook::Key(int32_t key) {
  switch (key) {
    case SPELLBOOK_KEY_ENTER:
    case SPELLBOOK_KEY_ESCAPE: {
      SpellbookAction action;
      action.handled = action.close = true;
      return action;
    }
    case SPELLBOOK_KEY_ADVENTURE:
      return SwitchList(SPELL_FLAG_ADVENTURE);
    case SPELLBOOK_KEY_COMBAT:
      return SwitchList(SPELL_FLAG_COMBAT);
    case SPELLBOOK_KEY_RIGHT:
      // Press turns the page without asking for the corner, so the key asks here; without a corner
      // the key counts as not handled.
      if (shown.nextCorner) return Press(SPELLBOOK_ID_NEXT);
      break;
    case SPELLBOOK_KEY_LEFT:
      if (shown.previousCorner) return Press(SPELLBOOK_ID_PREVIOUS);
      break;
    case SPELLBOOK_KEY_DOWN:
      return Press(SPELLBOOK_ID_TAB + SpellbookTabBelow(SpellbookTabIndex(schoolMask)));
    case SPELLBOOK_KEY_UP:
      return Press(SPELLBOOK_ID_TAB + SpellbookTabAbove(SpellbookTabIndex(schoolMask)));
    default:
      break;
  }
  return {};
}

// Returns what the window has to do. An id that is no slot picture, tab or button of the book
// comes back with handled false.
SpellbookAction SpellbookBook::Press(int32_t id) {
  SpellbookAction action;
  action.handled = true;
  if (id >= SPELLBOOK_ID_PICTURE && id < SPELLBOOK_ID_PICTURE + SPELLBOOK_SLOTS) {
    int spell = shown.slots[id - SPELLBOOK_ID_PICTURE].spell;
    if (spell < 0) return action;
    // A choice closes the book with the spell's id; its points are not taken here. Too few points,
    // or a list that cannot be cast from, leave the book open with a box.
    if (CanCast()) {
      int32_t cost = hero.GetSpellCost(spell, enemy, forcedExpert);
      if (hero.spellPoints >= cost) {
        action.close = true;
        action.result = spell;
      } else {
        action.box = FormatGeneralText(207, {cost});
      }
    } else {
      action.box = SpellbookSpellText(spell, &hero, forcedExpert, false);
      action.boxSpell = spell;
    }
    return action;
  }
  if (id >= SPELLBOOK_ID_TAB && id < SPELLBOOK_ID_TAB + SPELLBOOK_TABS) {
    uint32_t mask = SpellbookTabMask(id - SPELLBOOK_ID_TAB);
    // Checked before the turn is set, so pressing the tab already shown plays no page-turn.
    if (mask == schoolMask) return action;
    action.turn = SpellbookAction::RIGHT_TURN;
    ChangeSchool(id - SPELLBOOK_ID_TAB);
    action.redraw = true;
    return action;
  }
  switch (id) {
    case SPELLBOOK_ID_COMBAT_LIST:
      return SwitchList(SPELL_FLAG_COMBAT);
    case SPELLBOOK_ID_ADVENTURE_LIST:
      return SwitchList(SPELL_FLAG_ADVENTURE);
    case SPELLBOOK_ID_PREVIOUS:
      action.turn = SpellbookAction::LEFT_TURN;
      if (page - 1 >= 0) FillPage(page - 1);
      action.redraw = true;
      return action;
    case SPELLBOOK_ID_NEXT:
      action.turn = SpellbookAction::RIGHT_TURN;
      FillPage(page + 1);
      action.redraw = true;
      return action;
    case SPELLBOOK_ID_CLOSE:
      // The result stays SPELLBOOK_NO_CHOICE from the action's initialiser.
      action.close = true;
      return action;
    default:
      action.handled = false;
      return action;
  }
}
