// The rules of the spellbook, apart from its window: which of a hero's spells a tab and list show and in
// what order, how they fall on the twelve slots of a double page, the texts of a slot and of a spell,
// where the book opens for a hero and a mode (the state remembered between openings), the tab order of
// the arrow keys and the help rows of the widgets. The window (combat/spellbookwindow.h) calls these.
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/spell.h"

class type_army;
class type_hero;

// Whether the answer of a book is one its caller may act on: a hero spell 0..69 or no choice.
inline bool SpellbookAnswerValid(int32_t answer) {
  return (answer >= 0 && answer < SPELL_HERO_SPELLS) || answer == 30721;
}

// The modes of the book: choosing a combat spell in battle, an adventure spell on the map, or looking.
enum : int32_t { SPELLBOOK_BATTLE = 0, SPELLBOOK_MAP = 1, SPELLBOOK_VIEW = 2 };
constexpr int SPELLBOOK_SLOTS = 12;
// Tabs 0..3 are the schools air, fire, water, earth; tab 4 shows every school.
constexpr int SPELLBOOK_TAB_ALL = 4;
constexpr int SPELLBOOK_TABS = 5;
// The answer of a book closed without a choice.
constexpr int32_t SPELLBOOK_NO_CHOICE = 30721;

// One spell of a page: its id, the school it is shown in (one bit) and the skill level shown (0..3).
struct SpellbookEntry {
  int32_t spell = -1;
  uint32_t school = 0;
  int32_t skillLevel = 0;
};

// The school mask of a tab (15 for the all tab) and the tab of a mask (4 for 15, else its lowest bit).
uint32_t SpellbookTabMask(int tab);
int SpellbookTabIndex(uint32_t mask);
// The tab the arrow keys go to: down the strip (air, earth, fire, water, all, then air) or up it.
int SpellbookTabBelow(int tab);
int SpellbookTabAbove(int tab);

// The hero's available spells among 0..69 that share a school with the mask and carry the list's flag
// bit (1 combat, 2 adventure), sorted with SpellbookEntryLess. On the all tab a spell shows in the
// hero's best school among its own; on a school tab in the tab's school.
std::vector<SpellbookEntry> CollectSpellbookEntries(const type_hero& hero, uint32_t schoolMask, uint32_t listBit,
                                                    bool forcedExpert);
// Level, then school bit, then name without regard to case, then id.
bool SpellbookEntryLess(const SpellbookEntry& a, const SpellbookEntry& b);

// What a page shows: an entry or an empty slot (spell -1) for each slot, the school picture (page 0 of
// a school tab, over slots 0 and 1) and the two corners.
struct SpellbookPage {
  SpellbookEntry slots[SPELLBOOK_SLOTS];
  bool schoolPicture = false;
  bool previousCorner = false;
  bool nextCorner = false;
};
// Page p of the entries: on a school tab page 0 holds ten spells from slot 2 and every further page
// twelve; on the all tab twelve a page. A page past the entries shows empty slots.
SpellbookPage LayOutSpellbookPage(const std::vector<SpellbookEntry>& entries, uint32_t schoolMask, int page);

// "{name}\nlevel name\ncost word: cost", with the skill level's name after the level name from basic on.
std::string SpellbookSlotText(const type_hero& hero, const SpellbookEntry& entry, const type_army* enemy,
                              bool forcedExpert);
// The spell's description for the hero's skill level (0 without a hero; 3 when forced). The short form
// keeps its first line and adds " (level name)"; the full form of a damage spell adds the damage line.
std::string SpellbookSpellText(int spell, const type_hero* hero, bool forcedExpert, bool shortForm);

// The help table's rows of the spellbook: 11 from this one.
constexpr int SPELLBOOK_HELP_FIRST_ROW = 389;
// The help index 0..10 of a widget (rows SPELLBOOK_HELP_FIRST_ROW + index), -1 for none.
int SpellbookHelpIndex(int widgetId);

// What the book remembers for the program's run: the hero that last opened it, its page, school mask
// and list (-1 none, 0 combat, 1 adventure), and the widget last under the mouse.
struct SpellbookMemory {
  int32_t heroId = -1;
  int32_t page = -1;
  uint32_t schoolMask = 0;
  int32_t list = -1;
  int32_t lastWidget = -1;
};
extern SpellbookMemory gSpellbookMemory;

// Where a book opens: the list bit shown, the school mask and the page to fill (-1: none filled).
struct SpellbookOpening {
  uint32_t listBit;
  uint32_t schoolMask;
  int32_t page;
};
// Applies an opening by the hero in the mode to the memory: another hero forgets the place; the battle
// and the map open their own list, where they were when it was the one last shown, else on the all tab
// at page 0; the view opens the list last shown (the adventure list when none).
SpellbookOpening OpenSpellbook(SpellbookMemory& memory, int32_t heroId, int32_t mode);

// The widget ids of the book that its rules answer to.
enum : int32_t {
  SPELLBOOK_ID_BACKGROUND = 200,
  SPELLBOOK_ID_FRAME = 201,      // 201..212 the slots' level frames
  SPELLBOOK_ID_PICTURE = 213,    // 213..224 the slots' spell pictures
  SPELLBOOK_ID_TAB_STRIP = 225,
  SPELLBOOK_ID_TAB = 226,        // 226..230 the tabs air, fire, water, earth, all
  SPELLBOOK_ID_COMBAT_LIST = 231,
  SPELLBOOK_ID_ADVENTURE_LIST = 232,
  SPELLBOOK_ID_POINTS = 233,
  SPELLBOOK_ID_PREVIOUS = 234,
  SPELLBOOK_ID_NEXT = 235,
  SPELLBOOK_ID_SCHOOL = 236,
  SPELLBOOK_ID_TEXT = 237,       // 237..248 the slots' texts
  SPELLBOOK_ID_STATUS = 249,
  SPELLBOOK_ID_CLOSE = 30721,
};
// The keys the book answers to.
enum : int32_t {
  SPELLBOOK_KEY_ENTER = 13,
  SPELLBOOK_KEY_ESCAPE = 27,
  SPELLBOOK_KEY_ADVENTURE = 'a',
  SPELLBOOK_KEY_COMBAT = 'c',
  SPELLBOOK_KEY_RIGHT = 0x4000004F,
  SPELLBOOK_KEY_LEFT = 0x40000050,
  SPELLBOOK_KEY_DOWN = 0x40000051,
  SPELLBOOK_KEY_UP = 0x40000052,
};

// What the window is to do after a key or a press.
struct SpellbookAction {
  enum Turn { NO_TURN, LEFT_TURN, RIGHT_TURN };
  bool handled = false;     // the key or widget means something to the book
  Turn turn = NO_TURN;      // the page-turn to play before the new page is drawn
  bool redraw = false;      // the page changed: redraw every widget
  bool close = false;       // end the book with result
  int32_t result = SPELLBOOK_NO_CHOICE;
  std::string box;          // an OK box to show (the book stays open)
  int32_t boxSpell = -1;    // the spell whose picture the box shows, -1 none
};

// The book's state between its window and its rules: the list, tab and page shown and their slots,
// kept in step with the remembered state. Its operations are the book's answers to keys and presses.
class SpellbookBook {
 public:
  // Applies the opening to the memory and fills the page it names.
  SpellbookBook(const type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert,
                SpellbookMemory& memory);

  // Fills the slots for page p of the current list and school; page and remembered page become p.
  void FillPage(int page);
  // Switches to a tab (0..4); false when it is the tab shown (nothing happens).
  bool ChangeSchool(int tab);
  SpellbookAction Key(int32_t key);
  SpellbookAction Press(int32_t widgetId);

  // Whether a chosen spell may end the book: the battle on the combat list, the map on the adventure
  // list.
  bool CanCast() const;
  // The status-line text of a widget: a slot picture's short spell text, "" for the rest (help rows are
  // the window's).
  std::string SlotStatusText(int32_t widgetId) const;
  std::string SlotText(int slot) const;
  bool SlotAffordable(int slot) const;

  const type_hero& hero;
  const type_army* enemy;
  const int32_t mode;
  const bool forcedExpert;
  SpellbookMemory& memory;
  uint32_t listBit = 0;
  uint32_t schoolMask = 0;
  int32_t page = 0;
  bool filled = false;  // false until a page is filled (a restored opening with no page)
  SpellbookPage shown;

 private:
  SpellbookAction SwitchList(uint32_t listBit);
};
