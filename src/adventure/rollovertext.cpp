/*
 * Composes the one-line description of the map object under the mouse and puts it on the adventure
 * window's status line. BuildRolloverText picks the cell through PickDescribedCell, hands it to
 * BuildObjectStatusText and passes the result to SetRolloverText. BuildObjectStatusText sends a
 * kind with special wording to its own builder; the other kinds get their name plus whatever the
 * rule table adds. For the time of one text the map itself may be changed: a TemporaryPlacement
 * puts a hero on or lifts a hero or boat off, and must stay alive until the text is finished.
 */
#include "adventure/rollovertext.h"

#include <cstdio>
#include <initializer_list>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/objecttexts.h"
#include "adventure/visitrecords.h"
#include "base/format.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/placement.h"
#include "game/texttables.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

const char* (*gQuestGiverName)(int record) = nullptr;

const char* ObjectKindName(int32_t kind) {
  if (kind < 0 || kind >= OBJECT_NAME_COUNT) return "";
  return TextOrEmpty(gObjectNames[kind]);
}

const char* PlayerColourName(int player) {
  return IsPlayerIndex(player) ? TextOrEmpty(gPlayerColorNames[player]) : "";
}

// The hero is looked up only when the local player has heroes and a selection. The owner is then
// compared as well, so an index that leads to another player's hero counts as no selection.
const type_hero* TextSelectedHero() {
  if (!gpGame) return nullptr;
  const int local = gpGame->GetLocalPlayer();
  if (!IsPlayerIndex(local)) return nullptr;
  const type_player& player = gpGame->players[local];
  if (player.heroCount <= 0 || player.selectedHero < 0) return nullptr;
  const type_hero* hero = gpGame->GetHero(player.selectedHero);
  return hero && hero->owner == local ? hero : nullptr;
}

namespace {

// The line of the array text where the town kind names begin.
constexpr int kTownKindFirstLine = 23;
constexpr int kTownKinds = 8;
// This is bit 25 of the object data, directly above the bank's site number in bits 13 to 24, so
// the two never overlap.
constexpr uint32_t kBankEmptied = 0x2000000;

std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatChecked(out, format, args);
  return out;
}

std::string General(int entry, std::initializer_list<FormatArg> args) {
  return FormatGeneralText(entry, args);
}

const char* ObjectName(int32_t kind) {
  return ObjectKindName(kind);
}

const char* ColourName(int player) {
  return PlayerColourName(player);
}

const char* ResourceName(int resource) {
  return resource >= 0 && resource < RESOURCE_NAME_COUNT ? TextOrEmpty(gResourceNames[resource]) : "";
}

int LocalPlayer() {
  return gpGame ? gpGame->GetLocalPlayer() : -1;
}

const type_hero* LocalSelectedHero() {
  return TextSelectedHero();
}

// The word is made unsigned before the shift, so a negative value brings in zeros rather than
// copies of its sign bit. The width must stay below 32, because a shift by 32 is undefined.
// Bits(0x6000, 13, 12) gives 3.
uint32_t Bits(int32_t word, int low, int width) {
  return (static_cast<uint32_t>(word) >> low) & ((1u << width) - 1u);
}

// Adds its own leading space, so the text passed in must not already end in one.
void AppendHad(std::string& text, bool had) {
  text += ' ';
  text += GeneralText(had ? ROLLOVER_TEXT_HAD_EFFECT : ROLLOVER_TEXT_NOT_HAD_EFFECT);
}

// The tests of "has had the object's effect".
enum class Had { None, StateBits, HeroMask, PlayerMask, PlayerMaskFull, LocalVisitor, CurrentVisitor };

// One row says what an object kind adds after its name. The meaning of value follows the test: for
// StateBits it is a mask for the hero's flags, for HeroMask and the player masks it is the slot
// number given to the visit lookup. Rows with StateBits or HeroMask must set needsHero, because
// AppendSuffixes uses the hero there without another null test.
struct SuffixRule {
  int32_t kind;
  int line;  // the alliance-visited line of "xtrainfo.txt" (also the kind-visited byte); -1 none
  Had test;
  uint32_t value;      // state bits, mask slot
  uint32_t emptyFlag;  // PlayerMaskFull: the data flag that marks the object empty
  bool needsHero;      // the had-effect part only with a selected hero
};

// The per-hero masks are those the visits write (visitrecords.h), the player masks the local player's.
constexpr SuffixRule kSuffixRules[] = {
    {4, -1, Had::HeroMask, HERO_MASK_ATTACK_OR_DEFENCE, 0, true},
    {11, 0, Had::StateBits, 0x4, 0, true},
    {14, 1, Had::StateBits, 0x8, 0, true},
    {22, -1, Had::PlayerMask, PLAYER_MASK_ARTIFACT_CACHE, 0, true},
    {23, 7, Had::HeroMask, HERO_MASK_DEFENCE_BONUS, 0, true},
    {28, 2, Had::StateBits, 0x2000, 0, true},
    {30, 3, Had::StateBits, 0x38000020, 0, true},
    {31, 13, Had::StateBits, 0x4000, 0, true},
    {32, 4, Had::HeroMask, HERO_MASK_KNOWLEDGE_BONUS, 0, true},
    {35, 14, Had::None, 0, 0, true},
    {38, 22, Had::StateBits, 0x2000010, 0, true},
    {39, -1, Had::PlayerMask, PLAYER_MASK_RESOURCE_ONCE, 0, true},
    {41, 6, Had::HeroMask, HERO_MASK_ALL_SKILLS, 0, true},
    {47, 9, Had::HeroMask, HERO_MASK_BUY_POWER_OR_KNOWLEDGE, 0, true},
    {48, 15, Had::PlayerMaskFull, PLAYER_MASK_DOUBLE_SPELL_POINTS, 0x40, false},
    {49, 25, Had::StateBits, 0x1, 0, true},
    {51, 8, Had::HeroMask, HERO_MASK_ATTACK_BONUS, 0, true},
    {52, 16, Had::StateBits, 0x8000, 0, true},
    {55, -1, Had::PlayerMaskFull, PLAYER_MASK_RENEWABLE_RESOURCE, 0x400, false},
    {56, 26, Had::StateBits, 0x80, 0, true},
    {57, -1, Had::LocalVisitor, 0, 0, false},
    {61, 11, Had::HeroMask, HERO_MASK_POWER_BONUS, 0, true},
    {63, -1, Had::CurrentVisitor, 0, 0, true},
    {64, 17, Had::StateBits, 0x10000, 0, true},
    {92, -1, Had::StateBits, 0x100000, 0, true},
    {94, -1, Had::StateBits, 0x2, 0, true},
    {96, 23, Had::StateBits, 0x4000100, 0, true},
    {100, 5, Had::HeroMask, HERO_MASK_EXPERIENCE_BONUS, 0, true},
    {104, 24, Had::None, 0, 0, true},
    {105, -1, Had::CurrentVisitor, 0, 0, false},
    {107, 10, Had::HeroMask, HERO_MASK_BUY_ATTACK_OR_DEFENCE, 0, true},
    {108, -1, Had::CurrentVisitor, 0, 0, false},
    {110, 27, Had::StateBits, 0x40, 0, true},
};

// The first row with the kind wins, so a second row for the same kind would have no effect. Null
// means the object shows its name alone.
const SuffixRule* RuleOf(int32_t kind) {
  for (const SuffixRule& rule : kSuffixRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;
}

// Adds up to two independent parts: the alliance-visited line, then the had-effect words. A cell
// that is not the object's entry gets neither.
void AppendSuffixes(std::string& text, const type_map_cell& cell, const SuffixRule& rule) {
  if (!cell.IsEntry()) return;
  const int local = LocalPlayer();
  if (rule.line >= 0 && IsVisitedByPlayer(rule.line, local)) {
    text += ' ';
    text += ExtraInfoText(rule.line);
  }
  if (rule.test == Had::None) return;
  const type_hero* hero = LocalSelectedHero();
  // This also silences the PlayerMask rows of kinds 22 and 39 when no hero is selected, although
  // their answer comes from the player and not from the hero.
  if (rule.needsHero && !hero) return;
  const int32_t data = cell.objectData;
  switch (rule.test) {
    case Had::StateBits:
      // One matching bit is enough. For kind 38 the mask is 0x2000010, so a hero with only 0x10
      // set already counts as having had the effect.
      AppendHad(text, (hero->flags & rule.value) != 0);
      break;
    case Had::HeroMask:
      AppendHad(text, HeroHasVisited(*hero, static_cast<int>(rule.value), data));
      break;
    case Had::PlayerMask:
    case Had::PlayerMaskFull: {
      if (!IsPlayerIndex(local)) return;
      const bool visited = PlayerHasVisited(gpGame->players[local], static_cast<int>(rule.value), data);
      // An object marked empty reads as not had even if the player has visited it: for kind 48,
      // data with 0x40 set turns a recorded visit into the not-had text.
      const bool empty = rule.test == Had::PlayerMaskFull && (static_cast<uint32_t>(data) & rule.emptyFlag);
      AppendHad(text, visited && !empty);
      break;
    }
    case Had::LocalVisitor:
      AppendHad(text, WasVisitedByPlayer(cell, local));
      break;
    case Had::CurrentVisitor:
      // This asks about the player whose turn is set in gCurrentPlayerIndex, while LocalVisitor
      // asks about the local player; the two can differ.
      AppendHad(text, WasVisitedByPlayer(cell, gCurrentPlayerIndex));
      break;
    case Had::None:
      break;
  }
}

std::string OwnerSuffix(int owner) {
  if (!IsPlayerIndex(owner)) return "";
  return Formatted(" - %s", {ColourName(owner)});
}

// The entry cell's position of the object the cell stands for; the cell's own when it is the entry.
bool EntryPosition(const type_map_cell& cell, uint32_t position, int& x, int& y, int& level) {
  // An entry cell takes its coordinates straight from the packed position, so position must belong
  // to this very cell. PickDescribedCell keeps the two in step when it switches cells.
  if (cell.IsEntry()) {
    x = PositionX(position);
    y = PositionY(position);
    level = PositionLevel(position);
    return true;
  }
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. On a false return the caller must not use x, y and level.
  if (!gpGame || cell.objectIndex < 0 || static_cast<size_t>(cell.objectIndex) >= gpGame->map.objects.size())
    return false;
  const type_map_object& object = gpGame->map.objects[static_cast<size_t>(cell.objectIndex)];
  if (!object.GetEntryCell(gpGame->map, x, y)) return false;
  level = object.level;
  return true;
}

}  // namespace

// Mines are looked up by the coordinates of their entry cell, so every cell the object covers
// leads to the same record. A running game is required.
const type_mine* MineOfCell(const type_map_cell& cell, uint32_t position) {
  int x = 0, y = 0, level = 0;
  if (!EntryPosition(cell, position, x, y, level)) return nullptr;
  const int index = gpGame->FindMineAt(x, y, level);
  return index >= 0 ? &gpGame->mines[static_cast<size_t>(index)] : nullptr;
}

// Works as MineOfCell does, on the dwelling list: the entry cell's coordinates are the key.
const type_dwelling* DwellingOfCell(const type_map_cell& cell, uint32_t position) {
  int x = 0, y = 0, level = 0;
  if (!EntryPosition(cell, position, x, y, level)) return nullptr;
  const int index = gpGame->FindDwellingAt(x, y, level);
  return index >= 0 ? &gpGame->dwellings[static_cast<size_t>(index)] : nullptr;
}

namespace {

std::string DwellingText(const type_map_cell& cell, uint32_t position, const char* name) {
  const type_dwelling* dwelling = DwellingOfCell(cell, position);
  if (dwelling && IsPlayerIndex(dwelling->owner))
    return Formatted("%s - %s", {name, ColourName(dwelling->owner)});
  return name;
}

// An empty result stands for an unused or invalid army slot; BuildBankText relies on that to skip
// the slot without writing a separator.
std::string GuardWords(int32_t creature, int32_t count) {
  if (!IsCreatureKind(creature) || count <= 0) return "";
  return Formatted("%s %s", {GetQuantityText(count, 0), GetCreatureName(creature, count)});
}

std::string MineText(const type_map_cell& cell, uint32_t position) {
  const type_mine* mine = MineOfCell(cell, position);
  if (!mine) return ObjectName(cell.objectKind);
  // Abandoned mines and kinds outside 0 to 6 share the last entry of the mine names and never show
  // a resource.
  const bool known = mine->kind >= 0 && mine->kind < 7 && !mine->abandoned;
  std::string text = TextOrEmpty(gMineNames[known ? mine->kind : MINE_NAME_COUNT - 1]);
  // Guards take the place of the owner: a mine with guards shows their quantity word and name, and
  // its owner's colour is left out.
  if (mine->guardCount > 0 && IsCreatureKind(mine->guardCreature)) {
    text +=
        Formatted(" - %s %s %s", {GeneralText(ROLLOVER_TEXT_GUARDED_BY), GetQuantityText(mine->guardCount, 0),
                                  GetCreatureName(mine->guardCreature, mine->guardCount)});
  } else {
    text += OwnerSuffix(mine->owner);
  }
  // The owner is checked first, so AreAllies is not asked about an unowned mine. The resource is
  // then added after either form, guarded or owned.
  if (IsPlayerIndex(mine->owner) && gpGame->AreAllies(mine->owner, LocalPlayer()) && known)
    text += Formatted(" - (%s)", {ResourceName(mine->kind)});
  return text;
}

std::string HeroText(const type_map_cell& cell) {
  const type_hero* hero = gpGame ? gpGame->GetHero(cell.objectData) : nullptr;
  if (cell.objectData < 0 || cell.objectData >= HERO_COUNT || !hero) return "";
  const int heroClass = hero->heroClass >= 0 && hero->heroClass < HERO_CLASS_COUNT ? hero->heroClass : -1;
  return General(ROLLOVER_TEXT_HERO,
                 {hero->name, heroClass >= 0 ? gHeroClassTable[heroClass].name.c_str() : ""});
}

// The object data is an index into the town list. A faction outside the table keeps the comma and
// leaves the kind blank, as in "Name, ".
std::string TownText(const type_map_cell& cell) {
  if (!gpGame || cell.objectData < 0 || static_cast<size_t>(cell.objectData) >= gpGame->towns.size())
    return "";
  const type_town& town = gpGame->towns[static_cast<size_t>(cell.objectData)];
  const char* kind =
      town.faction >= 0 && town.faction < kTownKinds ? ArrayText(kTownKindFirstLine + town.faction) : "";
  return Formatted("%s, %s", {town.name, kind});
}

std::string QuestText(const type_map_cell& cell) {
  if (!gpGame || cell.objectData < 0 || static_cast<size_t>(cell.objectData) >= gpGame->map.quests.size())
    return ObjectName(cell.objectKind);
  const type_quest& quest = gpGame->map.quests[static_cast<size_t>(cell.objectData)];
  const int local = LocalPlayer();
  // Without a valid local player the bit is 0, so both tests below fail and only the object name
  // is used. Player 3 tests bit value 8.
  const uint32_t bit = IsPlayerIndex(local) ? 1u << local : 0u;
  const char* name = ObjectName(cell.objectKind);
  if ((quest.visitedPlayers & bit) && gQuestGiverName) name = gQuestGiverName(cell.objectData);
  std::string text = General(ROLLOVER_TEXT_QUEST_GIVER, {name});
  // The wanted artifact is named only between acceptance and completion, and only for a quest
  // whose artifact index lies inside the table.
  if ((quest.acceptedPlayers & bit) && !quest.done && quest.wantedArtifact >= 0 &&
      quest.wantedArtifact < ARTIFACT_COUNT)
    text += General(ROLLOVER_TEXT_QUEST_WANTS, {gArtifactTable[quest.wantedArtifact].name.c_str()});
  return text;
}

// The cell's subtype is the key colour and is used as a player index for the colour name. Kind 9
// stops at the name; kind 10 also tells on its entry cell whether the local player holds the mark.
std::string KeyText(const type_map_cell& cell) {
  const int colour = cell.subtype;
  std::string text = Formatted("%s %s", {ColourName(colour), ObjectName(cell.objectKind)});
  if (cell.objectKind == 10 && cell.IsEntry() && gpGame && IsPlayerIndex(colour)) {
    const int local = LocalPlayer();
    // The & binds tighter than &&, so the bit is taken first and then combined with the player
    // test. keyMarks holds one bit per player for each colour: 0x05 means players 0 and 2 have it.
    AppendHad(text, IsPlayerIndex(local) && (gpGame->keyMarks[colour] >> local) & 1u);
  }
  return text;
}

// The object counts as having had its effect once all of fullBits are clear. For kind 112 the mask
// is 0x1E000, so data with 0x4000 still set gives the not-had text. Nothing is added before the
// current player's visit.
std::string CollectorText(const type_map_cell& cell, uint32_t fullBits) {
  std::string text = ObjectName(cell.objectKind);
  if (cell.IsEntry() && WasVisitedByPlayer(cell, gCurrentPlayerIndex))
    AppendHad(text, (static_cast<uint32_t>(cell.objectData) & fullBits) == 0);
  return text;
}

}  // namespace

// The result is a row of gCreatureBankTable. Only kind 16 uses its subtype; the other four kinds
// have fixed rows, which do not follow the order of the kinds.
int BankOfObject(int32_t kind, int32_t subtype) {
  switch (kind) {
    case 16:
      return subtype >= 0 && subtype < CREATURE_BANK_COUNT ? subtype : -1;
    case 24:
      return 8;
    case 25:
      return 10;
    case 84:
      return 9;
    case 85:
      return 7;
    default:
      return -1;
  }
}

// The text grows with what is known: the bank's name, then for a visited bank either the effect
// words once it is emptied or its guards. The name is followed by a space in every case, which the
// later parts count on.
std::string BuildBankText(const type_map_cell& cell, bool listForm) {
  const int bank = BankOfObject(cell.objectKind, cell.subtype);
  if (bank < 0) return ObjectName(cell.objectKind);
  std::string text = gCreatureBankTable[bank].name.c_str();
  text += ' ';
  if (!WasVisitedByPlayer(cell, gViewingPlayerIndex)) return text;
  if (static_cast<uint32_t>(cell.objectData) & kBankEmptied) {
    // The morale mark a guarded bank leaves on the hero who emptied it tells whether this hero has had it.
    const type_hero* hero = LocalSelectedHero();
    // Kinds 16 and 25 keep the mark at 0, so the flag test below fails for them and an emptied one
    // shows the not-had text.
    uint32_t mark = 0;
    if (cell.objectKind == 24) mark = HERO_BIT_BANK_24;
    if (cell.objectKind == 84) mark = HERO_BIT_BANK_84;
    if (cell.objectKind == 85) mark = HERO_BIT_BANK_85;
    // The text already ends in a space, so the words are added directly; AppendHad would put in a
    // second one.
    text +=
        GeneralText(hero && (hero->flags & mark) ? ROLLOVER_TEXT_HAD_EFFECT : ROLLOVER_TEXT_NOT_HAD_EFFECT);
    return text;
  }
  // The site number is an index into bankSites: data 0x6000 leads to site 3. A number past the end
  // leaves just the name.
  const uint32_t site = Bits(cell.objectData, 13, 12);
  if (!gpGame || site >= gpGame->bankSites.size()) return text;
  const type_army& guards = gpGame->bankSites[site].guards;
  if (listForm) {
    text += GeneralText(ROLLOVER_TEXT_GUARDED_BY);
    bool first = true;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      const std::string words = GuardWords(guards.kind[slot], guards.count[slot]);
      if (words.empty()) continue;
      // The separator goes before each group but the first, so skipped slots leave no stray
      // commas.
      if (!first) {
        text += ',';
        text += GeneralText(ROLLOVER_TEXT_GUARD_SEPARATOR);
      }
      text += ' ';
      text += words;
      first = false;
    }
    return text;
  }
  // The short form adds up all valid stacks but names only the first one's creature. Stacks of 20
  // and 10 different creatures read as a quantity of 30 of the first kind.
  int32_t total = 0;
  int32_t creature = -1;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (!IsCreatureKind(guards.kind[slot]) || guards.count[slot] <= 0) continue;
    total += guards.count[slot];
    if (creature < 0) creature = guards.kind[slot];
  }
  // With no valid stack at all creature stays -1, and the guard part is dropped.
  if (creature >= 0)
    text += Formatted("(%s %s %s)", {GeneralText(ROLLOVER_TEXT_GUARDED_BY), GetQuantityText(total, 0),
                                     GetCreatureName(creature, total)});
  return text;
}

std::string BuildShrineText(const type_map_cell& cell, int visitKind) {
  std::string text = ObjectName(cell.objectKind);
  const bool visited = visitKind >= 0 ? IsVisitedByPlayer(visitKind, LocalPlayer())
                                      : WasVisitedByPlayer(cell, gCurrentPlayerIndex);
  if (!visited) return text;
  // The spell number sits in bits 13 to 22, which can hold up to 1023, hence the check against the
  // table size before it is used.
  const uint32_t spell = Bits(cell.objectData, 13, 10);
  if (spell >= SPELL_COUNT) return text;
  text += ' ';
  text += General(ROLLOVER_TEXT_SHRINE_SPELL, {gSpellTable[spell].name.c_str()});
  if (const type_hero* hero = LocalSelectedHero()) AppendHad(text, hero->learnedSpells[spell] != 0);
  return text;
}

// Kind 102 shows a level name and takes the had-effect answer from the hero's visit mask. Other
// kinds show the skill taught and whether the selected hero already has it. Both wait for the
// current player's visit.
std::string BuildTeacherText(const type_map_cell& cell) {
  std::string text = ObjectName(cell.objectKind);
  if (!WasVisitedByPlayer(cell, gCurrentPlayerIndex)) return text;
  const type_hero* hero = LocalSelectedHero();
  if (cell.objectKind == 102) {
    const uint32_t level = Bits(cell.objectData, 13, 3);
    // Three bits can hold 0 to 7 but only 0 to 2 have a name here. A higher value drops the level
    // name, while the had-effect words still follow.
    if (level < 3) {
      text += ' ';
      text += TextOrEmpty(gSkillLevelNames[level]);
    }
    if (hero) AppendHad(text, HeroHasVisited(*hero, HERO_MASK_LEVEL_UP, cell.objectData));
    return text;
  }
  const uint32_t skill = Bits(cell.objectData, 13, 7);
  if (skill >= SECONDARY_SKILL_COUNT) return text;
  text += ' ';
  text += General(ROLLOVER_TEXT_TEACHER_SKILL, {gSecondarySkillTable[skill].name.c_str()});
  // A hero who has the skill at any level above 0 gets the remark; otherwise nothing is added,
  // with no opposite wording.
  if (hero && hero->GetSkillLevel(static_cast<int>(skill)) > 0) {
    text += ' ';
    text += GeneralText(ROLLOVER_TEXT_SKILL_KNOWN);
  }
  return text;
}

// Kinds with a case of their own return from the switch and never reach the suffix rules, so a
// rule row for such a kind would do nothing. The remaining kinds get their name and, if a row
// exists, its suffixes.
std::string BuildObjectStatusText(const type_map_cell& cell, uint32_t position) {
  const int32_t kind = cell.objectKind;
  if (kind < 0 || kind >= MAP_OBJECT_KIND_COUNT) return "";
  switch (kind) {
    case 0:
    case 3:
    case 26:
    case 36: {
      // These kinds are not named themselves: the cell shows the name of its special ground, or
      // nothing when there is none.
      const int32_t ground = cell.GetSpecialGround();
      return ground > 0 ? ObjectName(ground) : "";
    }
    case 9:
    case 10:
      return KeyText(cell);
    case 16:
    case 24:
    case 25:
    case 84:
    case 85:
      return BuildBankText(cell, false);
    case OBJECT_KIND_DWELLING:
      return DwellingText(cell, position, CreatureGeneratorName(cell.subtype));
    case OBJECT_KIND_DWELLING4:
      return DwellingText(cell, position, FourCreatureGeneratorName(cell.subtype));
    case OBJECT_KIND_HERO:
      return HeroText(cell);
    case OBJECT_KIND_LIGHTHOUSE: {
      // A lighthouse's owner is kept in a record of the mine list, so the mine lookup serves here
      // too.
      const type_mine* record = MineOfCell(cell, position);
      return std::string(ObjectName(kind)) + (record ? OwnerSuffix(record->owner) : "");
    }
    case OBJECT_KIND_MINE:
      return MineText(cell, position);
    case OBJECT_KIND_MONSTER: {
      if (!cell.IsEntry()) return "";
      // The stack size is the low 12 bits of the data, at most 4095; the bits above must be masked
      // off or they would inflate the quantity word.
      const int32_t count = static_cast<int32_t>(Bits(cell.objectData, 0, 12));
      if (!IsCreatureKind(cell.subtype)) return "";
      return Formatted("%s %s", {GetQuantityText(count, 0), GetCreatureName(cell.subtype, count)});
    }
    case OBJECT_KIND_RESOURCE:
      return ResourceName(cell.subtype);
    case OBJECT_KIND_QUEST:
      return QuestText(cell);
    case 88:
    case 89:
    case 90:
      return BuildShrineText(cell);
    case OBJECT_KIND_TOWN:
      return TownText(cell);
    case 102:
    case 113:
      return BuildTeacherText(cell);
    case 109:
      return CollectorText(cell, 0x1F);
    case 112:
      return CollectorText(cell, 0x1E000);
    default:
      break;
  }
  std::string text = ObjectName(kind);
  if (const SuffixRule* rule = RuleOf(kind)) AppendSuffixes(text, cell, *rule);
  return text;
}

// --- The manager's side --------------------------------------------------------------------------------

TemporaryPlacement::~TemporaryPlacement() {
  // Undoes just what this object did: each pointer is set only when PutOn or Lift really changed
  // the map. The records must outlive this object.
  if (putOn_) putOn_->LiftFromMap();
  if (lifted_) lifted_->PutOnMap(liftedKind_, liftedData_);
}

// A record already on the map is left alone and not remembered, so the destructor will not take it
// away. There is one slot only: a second PutOn would forget the first record and leave it on the
// map.
void TemporaryPlacement::PutOn(type_map_placement& record, int32_t kind, int32_t data) {
  if (record.onMap) return;
  record.PutOnMap(kind, data);
  putOn_ = &record;
}

// Kind and data are kept because PutOnMap needs them again when the record goes back. As with
// PutOn, one object can remember a single lifted record.
void TemporaryPlacement::Lift(type_map_placement& record, int32_t kind, int32_t data) {
  if (!record.onMap) return;
  record.LiftFromMap();
  lifted_ = &record;
  liftedKind_ = kind;
  liftedData_ = data;
}

type_map_cell* PickDescribedCell(type_map& map, uint32_t& position, int column, int row, int halfColumns,
                                 type_hero* held, TemporaryPlacement& placement) {
  type_map_cell* cell = map.GetCell(position);
  if (!cell) return nullptr;
  // The centre of the view is the held hero's cell. Both position and cell are switched to the
  // hero's, since the caller's position need not be where the hero is.
  if (column == halfColumns && row == 8 && held && map.Contains(held->x, held->y, held->level)) {
    placement.PutOn(*held, OBJECT_KIND_HERO, held->id);
    position = PackPosition(held->x, held->y, held->level);
    return map.GetCell(position);
  }
  if (type_map_cell* entry = cell->GetEntryCell()) {
    const int32_t kind = entry->objectKind;
    // A differing kind means a hero or boat stands on the entry of the object under the mouse and
    // hides its data. Pointing at a mine's outer cell with a hero on its entry lifts the hero;
    // pointing at the hero's own cell finds equal kinds, and the hero is described.
    if (kind != cell->objectKind && (kind == OBJECT_KIND_HERO || kind == OBJECT_KIND_BOAT)) {
      // Kind and data are passed by value, so they are read from the entry cell before the lift
      // changes it.
      if (type_map_placement* standing = map.StandingOn(*entry)) placement.Lift(*standing, kind, entry->objectData);
    }
  }
  return cell;
}

void advManager::BuildRolloverText(uint32_t position, int column, int row) {
  // While the chat line has the focus the status line is left as it is.
  if (window && window->focusId == ADV_WIDGET_CHAT) return;
  if (!gpGame || !map) return;
  // Declared ahead of the cell lookup and destroyed at the end of the function, so the map is
  // restored on each way out, after the text has been built.
  TemporaryPlacement placement;
  type_hero* held =
      selectedHeroHeld && gpCurrentPlayer ? gpGame->GetHero(gpCurrentPlayer->selectedHero) : nullptr;
  const type_map_cell* cell =
      PickDescribedCell(*map, position, column, row, vorlix_getMapViewHalfColumns(), held, placement);
  if (!cell) return;
  const std::string text = BuildObjectStatusText(*cell, position);
  // The text goes out through the shared buffer, which outlives this call as the local string does
  // not. A longer text is cut to the buffer's size.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  SetRolloverText(gTextBuffer);
}

// The order matters: the text is set, the widget is drawn with it, and then the widget's rectangle
// is copied to the screen. The copy is skipped when the widget or the window manager is absent.
void advManager::SetRolloverText(const char* text) {
  if (!window) return;
  window->SendCommand(WIDGET_CMD_SET_TEXT, ADV_WIDGET_STATUS, reinterpret_cast<intptr_t>(text));
  window->SendCommand(WIDGET_CMD_DRAW, ADV_WIDGET_STATUS, 0);
  if (const widget* line = window->GetWidget(ADV_WIDGET_STATUS); line && gpWindowManager)
    gpWindowManager->UpdateScreenRegion(line->ScreenX(), line->ScreenY(), line->width, line->height);
}
