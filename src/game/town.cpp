/*
 * Applies the rules of a town: its buildings and garrison at map start, heroes moving in and out,
 * hiring, the mage guild, visit bonuses, timed events and loss of its owner. The built set holds
 * what was put up, and usable adds what those buildings include. Buildings are added through
 * gGameRuleHooks, while heroes are held as indices into gpGame->heroes, with -1 for none.
 * FillMageGuild reads the built set, so buildings come before it, and TeachSpells relies on the
 * spell counts it leaves. Messages are shown only for a human player's seat.
 */
#include "game/town.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/format.h"
#include "base/log.h"
#include "base/random.h"
#include "game/advhooks.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "game/movement.h"
#include "game/replay.h"
#include "game/spell.h"
#include "game/texttables.h"
#include "game/town_rules.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "town/buildingname.h"
#include "town/townhooks.h"

namespace {

// A visit's +1 to a primary skill stops at what the field holds instead of wrapping to -128.
int8_t PrimarySkillPlusOne(int8_t value) {
  return value == INT8_MAX ? value : static_cast<int8_t>(value + 1);
}

// Faction-dependent map building numbers 10, 18, 19, 20, 21, 24, 27, 30, 33 and 36.
constexpr int kFactionNumbers[10] = {10, 18, 19, 20, 21, 24, 27, 30, 33, 36};
// Marks, in the two tables below, a map number that gives no building.
constexpr int N = BUILDING_NONE;
// One row per faction, with columns in the order of kFactionNumbers. Number 27 stands in column 6,
// so for faction 1 it gives building 18, while for faction 0 it gives none.
constexpr int kFactionBuildingOfNumber[TOWN_FACTIONS][10] = {
    {N, 17, 22, 21, N, N, N, 18, N, N},  {N, 17, 21, 22, N, N, 18, N, N, 24},
    {17, 22, 23, 21, N, N, 18, N, N, N}, {N, 21, 22, 23, N, 18, N, 24, N, N},
    {N, 17, 21, 22, N, 18, N, N, N, N},  {17, 21, 22, 23, N, 18, N, N, N, N},
    {N, 17, 21, 22, 23, 18, N, N, N, N}, {N, 17, 21, 22, N, 18, N, N, N, N},
};
// Map numbers 0..17 other than 10.
constexpr int kCommonBuildingOfNumber[18] = {11, 12, 13, 7, 8, 9, 5, 16, 14, 15, N, 0, 1, 2, 3, 4, 6, 26};

// Garrison of a town without owner: chance in percent and count range per dwelling level 0..3.
struct NeutralStack {
  // The chance is a percentage, and low and high are both possible counts.
  int chance;
  int low;
  int high;
};
constexpr NeutralStack kNeutralGarrison[4] = {{33, 8, 15}, {33, 5, 7}, {20, 3, 5}, {13, 1, 3}};

// Longer lists are split over several dialogs: ten entries give one dialog of eight and one of
// two.
constexpr int kGrantedPerMessage = 8;

// Keeps an unset or out-of-range faction from indexing outside the faction tables; it is treated
// as faction 0.
int ClampFaction(int faction) {
  return faction >= 0 && faction < TOWN_FACTIONS ? faction : 0;
}

bool IsLocalHuman(int player) {
  // The range is tested before the lookup, so an unowned town with owner -1 gives false and does
  // not index the players.
  return gpGame && player >= 0 && player < MAX_PLAYERS && gpGame->players[player].IsHuman();
}

void ShowTownMessage(int owner, int line, const DialogPicture* picture) {
  if (!IsLocalHuman(owner)) return;
  ShowNormalDialog(GeneralText(line), DIALOG_MODE_OK, picture, picture ? 1 : 0);
}


// "a, b" with general text 142 before the last name.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // One name gets no separator, and two names get only text 142 between them. A comma appears
    // from three names on.
    if (i > 0) list += i + 1 == names.size() ? GeneralText(142) : ", ";
    list += names[i];
  }
  return list;
}

void ShowGrantedList(const type_town& town, const std::vector<std::string>& names,
                     const std::vector<DialogPicture>& pictures) {
  std::string list = JoinNames(names);
  std::string format = GeneralText(587);
  std::string text;
  std::string error;
  // If the text does not fit its arguments, the message is logged and dropped. The grant itself
  // has been made by then and stays.
  if (!FormatChecked(text, format.c_str(), {town.name, list}, &error)) {
    vorlix_logMessage(LOG_PORT, "Town event message: %s\n", error.c_str());
    return;
  }
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, pictures.data(), static_cast<int>(pictures.size()));
}

bool TownVisitedBy(const type_hero& hero, int town) {
  // The set holds towns 0..47; a town beyond it counts as visited, so its bonuses are never given twice.
  return town >= HERO_TOWNS_VISITED || hero.townsVisited.test(static_cast<size_t>(town));
}

void MarkTownVisited(type_hero& hero, int town) {
  // Towns past the end of the set are not recorded, which matches TownVisitedBy counting them as
  // visited. The town number must not be negative, as only the upper end is tested.
  if (town < HERO_TOWNS_VISITED) hero.townsVisited.set(static_cast<size_t>(town));
}

}  // namespace

int16_t AddToRecruitPool(int16_t pool, int64_t amount) {
  // The sum is made in 64 bits and then limited, so a full pool stays full: 32760 + 20 gives 32767
  // and not a negative number.
  int64_t sum = static_cast<int64_t>(pool) + amount;
  return static_cast<int16_t>(std::clamp<int64_t>(sum, INT16_MIN, INT16_MAX));
}

int TranslateMapBuilding(int faction, int number) {
  if (faction < 0 || faction >= TOWN_FACTIONS || number < 0 || number >= MAP_BUILDING_NUMBERS) return N;
  // The faction numbers are tried first, so number 10 never reaches the common table, where its
  // entry is only a placeholder.
  for (int i = 0; i < 10; ++i) {
    if (kFactionNumbers[i] == number) return kFactionBuildingOfNumber[faction][i];
  }
  if (number < 18) return kCommonBuildingOfNumber[number];
  if (number >= 22 && number <= 40) {
    // Pairs (22, 23), (25, 26), ..., (37, 38) and (39, 40): a plain dwelling and its upgrade.
    static const int kFirst[7] = {22, 25, 28, 31, 34, 37, 39};
    // Numbers 24, 27, 30, 33 and 36 were answered above, which leaves the pairs. Number 29 is 28 +
    // 1, so d is 2 and the result is the upgraded form of the third dwelling.
    for (int d = 0; d < 7; ++d) {
      if (number == kFirst[d]) return BUILDING_DWELLING_1 + d;
      if (number == kFirst[d] + 1) return BUILDING_UPGRADED_DWELLING_1 + d;
    }
  }
  return N;
}

// Guild places start at -1 because 0 is a valid spell number. A new town has the first hall in
// both sets, so the two agree before UpdateUsableBuildings has run.
type_town::type_town() {
  for (auto& place : guildSpells) {
    for (int32_t& spell : place) spell = -1;
  }
  built = usable = BuildingBit(BUILDING_TOWN_HALL_LEVEL_1);
}

int type_town::PortraitFrame() const {
  // Two frames per faction, the odd one while buildWait is set, and a second bank 16 frames on for
  // towns without a usable fort. Faction 3, waiting and without a fort, gives 6 + 1 + 16 = 23.
  return 2 * ClampFaction(faction) + (buildWait != 0 ? 1 : 0) + (Usable(BUILDING_FORT) ? 0 : 16);
}

int type_town::HallFrame() const {
  // Searches from the highest hall down, since lower levels may still be in the built set. The
  // first level and no hall at all both give 0.
  for (int building = BUILDING_CAPITOL; building > BUILDING_TOWN_HALL_LEVEL_1; --building)
    if (Built(building)) return building - BUILDING_TOWN_HALL_LEVEL_1;
  return 0;
}

int type_town::FortFrame() const {
  for (int building = BUILDING_CASTLE; building >= BUILDING_FORT; --building)
    if (Built(building)) return building - BUILDING_FORT;
  // Frames count up from the fort at 0, and 3 stands for a town with no fortification.
  return 3;
}

uint32_t type_town::Position() const {
  return PackPosition(x, y, level);
}

// Rebuilds usable from nothing, so it has to run again after built changes. The loop tests built
// and not the growing usable set, so an included building does not bring in further ones by
// itself.
void type_town::UpdateUsableBuildings() {
  int f = ClampFaction(faction);
  usable = built;
  for (int b = 0; b < BUILDING_COUNT; ++b) {
    if (Built(b)) usable |= gBuildingImplied[f][b];
  }
}

// Writes the boat position only on success, so the caller can try one cell after another and keep
// the first that fits.
bool type_town::SetBoatSpotIfWater(int cellX, int cellY) {
  if (!gpGame) return false;
  const type_map_cell* cell = gpGame->map.GetCell(cellX, cellY, level);
  if (!cell || cell->terrainType != TERRAIN_WATER || (cell->flags & CELL_BLOCKED)) return false;
  // An entry cell is refused unless the object there is a boat, since a boat may already lie at
  // the spot.
  if (cell->IsEntry() && cell->objectKind != OBJECT_KIND_BOAT) return false;
  boatX = static_cast<uint8_t>(cellX);
  boatY = static_cast<uint8_t>(cellY);
  return true;
}

void type_town::SetupBuildingsFromMap(const type_map_town& m) {
  VORLIX_ASSERT(gpGame);
  int f = ClampFaction(faction);
  for (int16_t& pool : recruitPool) pool = 0;
  // The built set is emptied and the first hall is put back through the hook like the other
  // buildings, not by setting its bit here.
  built = 0;
  if (gGameRuleHooks.townAddBuilding) gGameRuleHooks.townAddBuilding(*this, BUILDING_TOWN_HALL_LEVEL_1);
  // 255 means no boat spot. ApplyTimedEvent tests for it before it grants a shipyard.
  boatX = boatY = 255;

  uint64_t excluded = 0;
  const type_victory_condition& victory = gpGame->victory;
  // When the game is won by building the grail in a certain town, the other towns may not build
  // it.
  if (victory.kind == VICTORY_BUILD_GRAIL && !victory.IsTargetTown(*this)) excluded |= BuildingBit(BUILDING_GRAIL);
  // The order of the tests matters: a faction without a shipyard never looks for water, and the
  // right-hand cell is tried only if the left one fails. A town at (10, 10) tries (9, 12) and then
  // (11, 12).
  if (!(gFactionBuildings[f] & BuildingBit(BUILDING_SHIPYARD)) ||
      (!SetBoatSpotIfWater(x - 1, y + 2) && !SetBoatSpotIfWater(x + 1, y + 2))) {
    excluded |= BuildingBit(BUILDING_SHIPYARD);
  }

  if (m.customBuildings) {
    uint64_t barred = 0;
    uint64_t wanted = 0;
    for (int number = 0; number < MAP_BUILDING_NUMBERS; ++number) {
      int building = TranslateMapBuilding(f, number);
      if (building == BUILDING_NONE) continue;
      // Barring a building bars that one alone, while asking for a building also asks for those it
      // includes.
      if ((m.forbiddenBuildings >> number) & 1) barred |= BuildingBit(building);
      if ((m.builtBuildings >> number) & 1) wanted |= BuildingBit(building) | gBuildingImplied[f][building];
    }
    // The allowed set is complete before the additions below, and it filters them: a wanted
    // building that is barred, excluded or foreign to the faction is dropped.
    allowed = gFactionBuildings[f] & ~excluded & ~barred;
    for (int b = 0; b < BUILDING_COUNT; ++b) {
      if ((wanted & BuildingBit(b)) && (allowed & BuildingBit(b)) && gGameRuleHooks.townAddBuilding) {
        gGameRuleHooks.townAddBuilding(*this, b);
      }
    }
    // A custom list replaces the default buildings altogether, including the fort flag and the
    // random dwelling.
    return;
  }

  allowed = gFactionBuildings[f] & ~excluded;
  if (!gGameRuleHooks.townAddBuilding) return;
  if (m.hasFort) gGameRuleHooks.townAddBuilding(*this, BUILDING_FORT);
  // A town without owner gets the first two dwellings in any case, with no fort needed and no
  // random draw.
  if (owner < 0) {
    gGameRuleHooks.townAddBuilding(*this, BUILDING_DWELLING_1);
    gGameRuleHooks.townAddBuilding(*this, BUILDING_DWELLING_1 + 1);
    return;
  }
  gGameRuleHooks.townAddBuilding(*this, BUILDING_5);
  // Asks the built set and not m.hasFort, so it follows what the hook really added.
  if (Built(BUILDING_FORT)) {
    gGameRuleHooks.townAddBuilding(*this, BUILDING_DWELLING_1);
    // The roll is 1..100, so 30 or less is a 30 percent chance. No number is drawn when there is
    // no fort.
    if (Rand() % 100 + 1 <= 30) gGameRuleHooks.townAddBuilding(*this, BUILDING_DWELLING_1 + 1);
  }
}

void type_town::InitGarrison(const type_map_town& m) {
  garrison.Clear();
  if (m.hasGarrison) {
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      // Stacks keep their slot numbers. An empty or unknown stack leaves a gap, and the ones after
      // it do not move up.
      if (m.garrisonCounts[i] >= 1 && IsCreatureKind(m.garrisonKinds[i])) {
        garrison.kind[i] = m.garrisonKinds[i];
        garrison.count[i] = m.garrisonCounts[i];
      }
    }
    // A garrison given by the map is final: even if its slots are all empty, no random troops are
    // added.
    return;
  }
  // An owned town without a map garrison starts empty; random troops are for unowned towns.
  if (owner >= 0) return;
  for (int dwelling = 0; dwelling < 4; ++dwelling) {
    const NeutralStack& stack = kNeutralGarrison[dwelling];
    if (Rand() % 100 + 1 > stack.chance) continue;
    // Both ends can occur: for 8..15 this is 8 + Rand() % 8.
    int count = stack.low + Rand() % (stack.high - stack.low + 1);
    garrison.Add(GetFactionCreature(ClampFaction(faction), dwelling), count);
  }
}

bool type_town::IsGuarded() const {
  // A visiting hero is enough by himself; his army is not looked at.
  if (visitingHero != -1) return true;
  // The cast is needed because GetGarrisonArmy hands out a changeable army. It is only read here.
  return const_cast<type_town*>(this)->GetGarrisonArmy().HasCreatures();
}

// With a hero in the garrison his army defends the town, and the town's own garrison field is not
// used. The result is a reference, so changes go straight into the hero or the town.
type_army& type_town::GetGarrisonArmy() {
  type_hero* hero = gpGame ? gpGame->GetHero(garrisonHero) : nullptr;
  return hero ? hero->army : garrison;
}

bool type_town::PlaceHero(int hero, int player, bool clearBoatState) {
  VORLIX_ASSERT(gpGame && hero >= 0 && hero < HERO_COUNT);
  return gpGame->heroes[hero].AddToMap(player, Position(), clearBoatState);
}

bool type_town::MoveGarrisonHeroOut() {
  if (garrisonHero == -1) return false;
  const int hero = garrisonHero;
  const int8_t visitor = visitingHero;
  // Both places are changed before the hero goes on the map and are put back if that fails. An
  // earlier visitor is restored only on failure, so the visiting place should be free before the
  // call.
  visitingHero = static_cast<int8_t>(hero);
  garrisonHero = -1;
  if (!PlaceHero(hero, owner, false)) {
    visitingHero = visitor;
    garrisonHero = static_cast<int8_t>(hero);
    return false;
  }
  return true;
}

// Both places must be taken. The visitor goes in first, with replay, peers and hero list told, and
// only then does the other hero come out.
void type_town::SwapHeroes() {
  VORLIX_ASSERT(gpGame && garrisonHero >= 0 && visitingHero >= 0);
  int goingIn = visitingHero;
  int comingOut = garrisonHero;
  garrisonHero = static_cast<int8_t>(goingIn);
  visitingHero = static_cast<int8_t>(comingOut);

  type_hero& in = gpGame->heroes[goingIn];
  RecordHideHero(in, in.owner, false);
  in.LiftFromMap();
  std::vector<uint8_t> payload(4, 0);
  // The hero number is sent as four bytes, lowest first: hero 5 becomes 5, 0, 0, 0.
  for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(goingIn) >> (8 * i));
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_HERO_TO_GARRISON, payload);
  SendNetMsgToAllPeers(message);
  if (gpCurrentPlayer) {
    // Noted before the hero leaves the list, so the answer does not depend on what the removal
    // does to the selection.
    bool wasSelected = gpCurrentPlayer->selectedHero == goingIn;
    gpCurrentPlayer->RemoveHeroFromList(goingIn);
    if (wasSelected) {
      gpCurrentPlayer->selectedHero = -1;
      if (in.owner == gCurrentPlayerIndex && gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
    }
  }
  // Comes last because both heroes use the same map position, which the first must have left.
  gpGame->heroes[comingOut].AddToMap(owner, Position(), false);
}

bool type_town::RecruitHero(int hero, int player) {
  VORLIX_ASSERT(gpGame && player >= 0 && player < MAX_PLAYERS);
  type_player& p = gpGame->players[player];
  int slot = p.tavernHeroes[0] == hero ? 0 : p.tavernHeroes[1] == hero ? 1 : -1;
  // The hero must be in one of the two tavern places. An empty place holds -1, so a request for
  // hero -1 would find a slot; the test of the hero number stops it. No gold is taken until these
  // checks pass.
  if (slot < 0 || hero < 0 || hero >= HERO_COUNT || !CanHireHero(player, Position())) return false;
  p.resources[RESOURCE_GOLD] -= HERO_HIRE_COST;
  PlaceHero(hero, player, true);
  // The new hero stands in the town from the start, so he learns the guild's spells at once.
  TeachSpells();

  int32_t other = p.tavernHeroes[1 - slot];
  // The class of the hero in the other place goes into the choice of a replacement;
  // HERO_CLASS_COUNT stands for an empty place.
  int partnerClass = other >= 0 && other < HERO_COUNT ? gpGame->heroes[other].heroClass : HERO_CLASS_COUNT;
  int replacement = PickTavernHero(gpGame->setup.townChoice[player], partnerClass, false);
  if (replacement < 0 || replacement >= HERO_COUNT) {
    // Without a replacement the place stays empty, but the hire has been made and still counts as
    // a success.
    p.tavernHeroes[slot] = -1;
    return true;
  }
  p.tavernHeroes[slot] = replacement;
  gpGame->heroOwners[replacement] = HERO_IN_TAVERN;
  type_hero& fresh = gpGame->heroes[replacement];
  fresh.spellPoints = static_cast<int16_t>(fresh.GetMaxSpellPoints());
  GiveStartingArmy(replacement, true);
  return true;
}

// Draws the spells of every guild level, built or not, so a level built later already has its
// spells. Excluded spells count as taken from the start and drawn ones are added, so no spell
// appears twice.
void type_town::FillMageGuild() {
  int f = ClampFaction(faction);
  std::bitset<SPELL_COUNT> taken = excludedSpells;
  for (int guild = 1; guild <= GUILD_LEVELS; ++guild) {
    // Level 1 fills GUILD_PLACES places, and each higher level fills one fewer.
    int lastPlace = GUILD_PLACES - guild;
    for (int place = 0; place <= lastPlace; ++place) {
      int64_t total = 0;
      for (int spell = 0; spell < SPELL_COUNT; ++spell) {
        if (gSpellTable[spell].level == guild && !taken.test(static_cast<size_t>(spell))) {
          total += std::max(0, gSpellTable[spell].factionChance[f]);
        }
      }
      // With no spell left to choose, the place is marked empty; going on would divide by zero in
      // the draw.
      if (total <= 0) {
        guildSpells[guild - 1][place] = -1;
        continue;
      }
      // The draw is 1..total, weighted by chance. With weights 10, 30 and 20 and r = 35, the
      // running sums are 10 and 40, so the second spell is taken. A total of 1 uses no random
      // number.
      int64_t r = total == 1 ? 1 : Rand() % total + 1;
      int chosen = -1;
      int64_t sum = 0;
      for (int spell = 0; spell < SPELL_COUNT && chosen < 0; ++spell) {
        // The filter and the lower limit of 0 must match the first loop, or the sum might not
        // reach r. A spell of weight 0 is never chosen, because it does not raise the sum.
        if (gSpellTable[spell].level != guild || taken.test(static_cast<size_t>(spell))) continue;
        sum += std::max(0, gSpellTable[spell].factionChance[f]);
        if (sum >= r) chosen = spell;
      }
      guildSpells[guild - 1][place] = chosen;
      if (chosen >= 0) taken.set(static_cast<size_t>(chosen));
    }
  }
  guildLevel = 0;
  for (int b = BUILDING_MAGE_GUILD_5; b >= BUILDING_MAGE_GUILD_1; --b) {
    if (Built(b)) {
      // Guild buildings are numbered from 0, so the highest one built, plus one, is the level.
      guildLevel = static_cast<int8_t>(b + 1);
      break;
    }
  }
  UpdateMageGuildSpellCounts();
}

void type_town::UpdateMageGuildSpellCounts() {
  // Cleared first, so levels above guildLevel offer no spells even though their places are filled.
  for (uint8_t& count : guildSpellCount) count = 0;
  int levels = std::clamp<int>(guildLevel, 0, GUILD_LEVELS);
  for (int guild = 1; guild <= levels; ++guild) {
    int count = gMageGuildSpellsPerLevel[guild - 1];
    // This building of faction 2 shows one more spell per level. The loop below then drops empty
    // places from the end: with three places of which the last is -1, the count becomes 2.
    if (faction == 2 && Usable(22)) ++count;
    while (count > 0 && guildSpells[guild - 1][count - 1] == -1) --count;
    guildSpellCount[guild - 1] = static_cast<uint8_t>(count);
  }
}

void type_town::TeachSpells() {
  if (!gpGame || !Usable(BUILDING_MAGE_GUILD_1)) return;
  for (int heroId : {static_cast<int>(visitingHero), static_cast<int>(garrisonHero)}) {
    if (heroId < 0 || heroId >= HERO_COUNT) continue;
    type_hero& hero = gpGame->heroes[heroId];
    if (!hero.IsWearing(ARTIFACT_SPELL_BOOK)) continue;
    // The hero's skill sets the limit along with the guild: skill level 1 in a level 5 guild gives
    // levels 1..3. Without the skill he learns levels 1 and 2.
    int highest = std::min<int>({hero.skillLevel[SKILL_WISDOM] + 2, guildLevel, GUILD_LEVELS});
    for (int guild = 1; guild <= highest; ++guild) {
      int count = std::min<int>(guildSpellCount[guild - 1], GUILD_PLACES);
      for (int place = 0; place < count; ++place) {
        int spell = guildSpells[guild - 1][place];
        // The counts only drop empty places at the end, so an empty one further forward is passed
        // over here.
        if (spell < 0 || spell >= SPELL_COUNT) continue;
        hero.learnedSpells[spell] = 1;
        hero.availableSpells[spell] = 1;
      }
    }
  }
}

// The bonuses have separate guards against repeats: a ready flag in the town, a flag on the hero,
// and the hero's set of visited towns.
void type_town::ApplyBuildingBonuses(type_hero& hero) {
  int heroOwner = hero.owner;
  if (faction == 5 && Built(21) && spellBonusReady) {
    int32_t twice = 2 * hero.GetMaxSpellPoints();
    // Raises the points to twice the maximum and does not add to them: with a maximum of 40, a
    // hero at 30 goes to 80. A hero already at 80 or more gets nothing, and the bonus stays ready
    // for another.
    if (hero.spellPoints < twice) {
      hero.spellPoints = static_cast<int16_t>(twice);
      spellBonusReady = 0;
      ShowTownMessage(heroOwner, 580, nullptr);
    }
  }
  if (faction == 0 && Built(21) && !(hero.flags & HERO_STABLES)) {
    hero.flags |= HERO_STABLES;
    // Both values grow by the same amount, so the day's total and what is left of it stay in step.
    hero.movementOfDay += gMovementConstants.stablesLand;
    hero.movementLeft += gMovementConstants.stablesLand;
    ShowTownMessage(heroOwner, 581, nullptr);
  }
  if (Built(23) && !TownVisitedBy(hero, id)) {
    // Stays -1 for factions whose building 23 gives no primary skill. Those other than faction 5
    // leave without marking the town as visited.
    int skill = -1;
    int line = 0;
    switch (faction) {
      case 2:
        skill = 3;
        line = 582;
        break;
      case 3:
        skill = 2;
        line = 583;
        break;
      case 6:
        skill = 0;
        line = 585;
        break;
      default:
        break;
    }
    if (skill >= 0) {
      hero.primarySkill[skill] = PrimarySkillPlusOne(hero.primarySkill[skill]);
      MarkTownVisited(hero, id);
      DialogPicture picture{30 + skill, 1};
      ShowTownMessage(heroOwner, line, &picture);
    } else if (faction == 5) {
      float factor = hero.GetSkillFactor(SKILL_LEARNING);
      // The factor is an extra share on top of 1000: a factor of 0.5 gives 1500.
      int32_t experience = static_cast<int32_t>(1000.0f * factor + 1000.0f);
      DialogPicture picture{17, experience};
      ShowTownMessage(heroOwner, 584, &picture);
      MarkTownVisited(hero, id);
      if (gGameRuleHooks.heroGainExperience) gGameRuleHooks.heroGainExperience(hero, experience, true, true);
    }
  }
  // Uses the same visited set as the block above, which does nothing for faction 7, so the two
  // cannot block each other.
  if (faction == 7 && Built(17) && !TownVisitedBy(hero, id)) {
    hero.primarySkill[1] = PrimarySkillPlusOne(hero.primarySkill[1]);
    MarkTownVisited(hero, id);
    DialogPicture picture{31, 1};
    ShowTownMessage(heroOwner, 586, &picture);
  }
}

void type_town::ApplyTimedEvent(const type_town_event& event) {
  int f = ClampFaction(faction);
  uint64_t granted = 0;
  for (int number = 0; number < MAP_BUILDING_NUMBERS; ++number) {
    if (!((event.buildings >> number) & 1)) continue;
    int building = TranslateMapBuilding(f, number);
    if (building != BUILDING_NONE) granted |= BuildingBit(building);
  }
  // Only a building the faction has can stand for the ones it includes: a guild level the faction
  // lacks must not drop the levels below it.
  uint64_t includedByOthers = 0;
  for (int b = 0; b < BUILDING_COUNT; ++b) {
    // If an event grants guild levels 1 and 3, and level 3 includes level 1, only level 3 is built
    // below.
    if ((granted & BuildingBit(b)) && (gFactionBuildings[f] & BuildingBit(b)))
      includedByOthers |= gBuildingImplied[f][b];
  }
  int builtNow[BUILDING_COUNT];
  int builtCount = 0;
  for (int b = 0; b < BUILDING_COUNT; ++b) {
    if (!(granted & BuildingBit(b)) || !(gFactionBuildings[f] & BuildingBit(b)) || Usable(b)) continue;
    if (includedByOthers & BuildingBit(b)) continue;
    // A shipyard is of no use without water for its boats, so it is left out where no boat spot
    // was found.
    if (b == BUILDING_SHIPYARD && boatX == 255) continue;
    if (gGameRuleHooks.townBuildBuilding) gGameRuleHooks.townBuildBuilding(*this, b, false, true);
    builtNow[builtCount++] = b;
  }

  int kinds[7];
  int counts[7];
  int creatureCount = 0;
  for (int dwelling = 0; dwelling < 7; ++dwelling) {
    int amount = event.creatures[dwelling];
    if (amount == 0) continue;
    int index = -1;
    // Buildings are handled before creatures because the usable set decides here who receives
    // them. The upgraded dwelling has priority, with pools 7..13; the plain ones are 0..6. With
    // neither usable, the creatures are neither added nor reported.
    if (Usable(BUILDING_UPGRADED_DWELLING_1 + dwelling)) {
      index = dwelling + 7;
    } else if (Usable(BUILDING_DWELLING_1 + dwelling)) {
      index = dwelling;
    }
    if (index < 0) continue;
    recruitPool[index] = AddToRecruitPool(recruitPool[index], amount);
    kinds[creatureCount] = GetFactionCreature(f, index);
    counts[creatureCount++] = amount;
  }

  // The grants above apply to whoever owns the town; only the message is limited to a human owner
  // whose turn it is.
  if (IsLocalHuman(owner) && owner == gCurrentPlayerIndex) {
    if (builtCount) ReportGrantedBuildings(builtNow, builtCount);
    if (creatureCount) ReportGrantedCreatures(kinds, counts, creatureCount);
  }
}

void type_town::ReportGrantedBuildings(const int* buildings, int count) {
  for (int first = 0; first < count; first += kGrantedPerMessage) {
    std::vector<std::string> names;
    std::vector<DialogPicture> pictures;
    for (int i = first; i < count && i < first + kGrantedPerMessage; ++i) {
      names.emplace_back(GetBuildingName(ClampFaction(faction), buildings[i]));
      pictures.push_back(DialogPicture{22 + ClampFaction(faction), buildings[i]});
    }
    ShowGrantedList(*this, names, pictures);
  }
}

void type_town::ReportGrantedCreatures(const int* kinds, const int* counts, int count) {
  for (int first = 0; first < count; first += kGrantedPerMessage) {
    std::vector<std::string> names;
    std::vector<DialogPicture> pictures;
    for (int i = first; i < count && i < first + kGrantedPerMessage; ++i) {
      const char* name = "";
      if (IsCreatureKind(kinds[i])) {
        const type_creature& creature = gCreatureTable[kinds[i]];
        // An unknown kind keeps the empty name but still gets its picture, so names and pictures
        // stay the same in number.
        name = counts[i] == 1 ? creature.singularName.c_str() : creature.pluralName.c_str();
      }
      names.emplace_back(name);
      // The picture value carries the count in the upper 16 bits and the kind in the lower 16: 5
      // of kind 3 gives 5 * 65536 + 3 = 327683.
      pictures.push_back(DialogPicture{21, static_cast<int32_t>((static_cast<uint32_t>(counts[i]) << 16) |
                                                                (static_cast<uint32_t>(kinds[i]) & 0xFFFF))});
    }
    ShowGrantedList(*this, names, pictures);
  }
}

void type_town::PickExternalDwellingCreature() {
  VORLIX_ASSERT(gpGame);
  std::vector<const type_dwelling*> owned;
  for (const type_dwelling& dwelling : gpGame->dwellings) {
    if (dwelling.owner == owner) owned.push_back(&dwelling);
  }
  // Reset before the early returns, so a town whose owner has lost his last dwelling does not keep
  // the old creature and growth.
  outsideCreature = -1;
  outsideGrowth = 0;
  if (owned.empty()) return;
  // The draw is among dwellings, not creature kinds, so a kind with several dwellings is more
  // likely. Only the first creature of the chosen dwelling counts.
  const type_dwelling* chosen = owned[static_cast<size_t>(Rand()) % owned.size()];
  int kind = chosen->creatures[0];
  if (!IsCreatureKind(kind)) return;
  outsideCreature = kind;
  outsideGrowth = static_cast<int16_t>(gCreatureTable[kind].growth);
}

void type_town::RemoveFromOwner() {
  VORLIX_ASSERT(gpGame);
  if (owner < 0 || owner >= MAX_PLAYERS) return;
  type_player& player = gpGame->players[owner];
  // Limits a wrong count to the size of the array before it is used as an index.
  int count = std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS);
  for (int i = 0; i < count; ++i) {
    if (player.towns[i] != static_cast<int8_t>(id)) continue;
    // Closes the gap and keeps the order: removing 7 from 4, 7, 9 leaves 4, 9, -1.
    for (int j = i; j + 1 < count; ++j) player.towns[j] = player.towns[j + 1];
    player.towns[count - 1] = -1;
    player.townCount = static_cast<int8_t>(count - 1);
    break;
  }
  if (player.selectedTown == static_cast<int8_t>(id)) player.selectedTown = -1;
  if (gpGame->IsHumanSeat(gpGame->GetLocalPlayer()) && gAdventureHooks.resetTownList) {
    gAdventureHooks.resetTownList();
  }
  // The owner is cleared last, as it is what leads to the player above. A second call then returns
  // at the first test.
  owner = -1;
}

void type_town::OpenTownScreen() {
  gTownScreenActive = 1;
  int32_t budget = gSpriteBudget;
  // Levels follow the budget before the 1300 is added: 1601 gives level 2, 1600 gives level 1, and
  // -500 or less leaves the level as it is.
  if (budget + 1300 > 2900) {
    gAdvKeepSpritesLevel = 2;
  } else if (budget + 1300 > 800) {
    gAdvKeepSpritesLevel = 1;
  }
  if (gTownScreenHooks.runTownScreen) gTownScreenHooks.runTownScreen(*this);
  // Looked up after the screen has closed, since the visitor may have changed while it was open.
  const type_hero* visitor = gpGame ? gpGame->GetHero(visitingHero) : nullptr;
  if (visitor && visitor->owner == gViewingPlayerIndex && gAdventureHooks.setSelectedHero) {
    gAdventureHooks.setSelectedHero(visitingHero, 0, 0, 1);
  }
  gAdvKeepSpritesLevel = 0;
  gTownScreenActive = 0;
}
