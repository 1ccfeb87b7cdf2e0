// The battlefield of the combat manager: terrain and background from the map position, hex records and
// occupancy, and the random obstacles.
#include <algorithm>

#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/siegehexes.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "render/resourcemanager.h"
#include "shell/utils.h"

// Label of the random draw about to be made. The pool draws below set it just before drawing,
// while BattleRand is given its label as an argument.
const char* gBattleDrawTag = "";

namespace {

constexpr int kGroundMagicPlains = 46;
constexpr int kGroundCursed = 21;
constexpr int kGroundNoSpells = 33;

// Obstacles keep clear of the walls of a siege; the gate row counts hex 93 as its wall.
constexpr int kGateRowObstacleLimit = 93;

// Hexes closed to stacks when both heroes fight from boats; PlaceObstacles blocks them in place of
// random obstacles.
constexpr int kShipWater[] = {6,   7,   8,   9,   24,  25,  26,  58,  59,  60,  75,  76,  77,  92,  93,  94,
                              109, 110, 111, 126, 127, 128, 159, 160, 161, 162, 163, 176, 177, 178, 179, 180};

const char* const kSiegeBackgrounds[TOWN_KIND_COUNT] = {"SgCsBack.pcx", "SgRmBack.pcx", "SgTwBack.pcx",
                                                        "SgInBack.pcx", "SgNcBack.pcx", "SgDnBack.pcx",
                                                        "SgStBack.pcx", "SgFrBack.pcx"};
// The row is the terrain, 0 to 7, and the column is the answer of ClassifyBattleSurroundings. Rows
// that repeat one picture look the same whatever surrounds the site.
const char* const kTerrainBackgrounds[8][3] = {
    {"CmBkDrDd.pcx", "CmBkDrMt.pcx", "CmBkDrTr.pcx"}, {"CmBkDes.pcx", "CmBkDes.pcx", "CmBkDes.pcx"},
    {"CmBkGrTr.pcx", "CmBkGrMt.pcx", "CmBkGrTr.pcx"}, {"CmBkSnTr.pcx", "CmBkSnMt.pcx", "CmBkSnTr.pcx"},
    {"CmBkSwmp.pcx", "CmBkSwmp.pcx", "CmBkSwmp.pcx"}, {"CmBkRgh.pcx", "CmBkRgh.pcx", "CmBkRgh.pcx"},
    {"CmBkSub.pcx", "CmBkSub.pcx", "CmBkSub.pcx"},    {"CmBkLava.pcx", "CmBkLava.pcx", "CmBkLava.pcx"}};

bool InBoat(const type_hero* hero) {
  return hero && (hero->flags & HERO_IN_BOAT) != 0;
}

bool IsSurroundingKindA(int kind) {
  return kind == 114 || kind == 115 || kind == 135 || kind == 137 || kind == 155 || kind == 159 ||
         kind == 160;
}
bool IsSurroundingKindC(int kind) {
  return kind == 123 || kind == 133 || kind == 134 || kind == 136 || kind == 157 || kind == 158;
}

}  // namespace

// Tallies three families of objects in the 7 x 7 cells around the position, skipping cells the map
// does not have. Family b must beat both others for 0, and c must beat both for 1; ties and a lead
// of a give 2. With a=2, b=5, c=1 the answer is 0, with a=1, b=2, c=4 it is 1, and with b=c=3 it
// is 2. The answer indexes the columns of kTerrainBackgrounds, so it must stay within 0 to 2.
int ClassifyBattleSurroundings(uint32_t position) {
  if (!gpGame) return 2;
  const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
  int a = 0, b = 0, c = 0;
  for (int cy = y - 3; cy <= y + 3; ++cy) {
    for (int cx = x - 3; cx <= x + 3; ++cx) {
      const type_map_cell* cell = gpGame->map.GetCell(cx, cy, level);
      if (!cell) continue;
      if (IsSurroundingKindA(cell->objectKind)) ++a;
      if (cell->objectKind == 119) ++b;
      if (IsSurroundingKindC(cell->objectKind)) ++c;
    }
  }
  if (a < b && c < b) return 0;
  if (a < c && b < c) return 1;
  return 2;
}

// Stores the answers of GetHexNeighbour for each hex and direction, including the negative ones
// that mean there is no neighbour.
void combatManager::BuildNeighbourTable() {
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d)
      neighbours[hex][d] = static_cast<int16_t>(GetHexNeighbour(hex, d));
  }
}

// Hexes refer to obstacles by index, so the hex records and the obstacle list are reset together;
// an obstacleGroup of -1 means no group was placed.
void combatManager::SetupHexGeometry() {
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    hexes[hex].SetGeometry(hex);
    hexes[hex].Clear();
  }
  obstacles.clear();
  obstacleGroup = -1;
}

// Picks the terrain by precedence: a town's native ground, then a ship if either hero is in a
// boat, then whatever the map cell says. PlaceObstacles and ChooseBackground read the results, so
// this has to run before them.
void combatManager::ChooseBattlefield() {
  // Every ground flag is the new site's: a flag left from the last battle would change this one's rules.
  beach = 0;
  shipDeck = 0;
  spellsForbidden = 0;
  magicPlains = 0;
  cursedGround = 0;
  const type_map_cell* cell = mapCell;
  const int level = PositionLevel(mapPosition);
  if (town) {
    terrain = GetFactionNativeTerrain(town->faction);
  } else if (InBoat(heroes[0]) || InBoat(heroes[1])) {
    shipDeck = 1;
    terrain = BATTLE_TERRAIN_SHIP;
  } else {
    const int kind = cell ? cell->GetBaseObjectType() : 0;
    const bool entry = cell && cell->IsEntry();
    bool underground = level > 0;
    // A mine entered on the surface can still be fought underground, depending on its record. The
    // index is checked because the lookup may find no mine.
    if (!underground && entry && kind == 53 && gpGame) {
      const int mine = gpGame->FindMineAt(PositionX(mapPosition), PositionY(mapPosition), level);
      if (mine >= 0 && static_cast<size_t>(mine) < gpGame->mines.size()) {
        const type_mine& record = gpGame->mines[static_cast<size_t>(mine)];
        underground = record.kind == 4 || record.kind == 6 || record.abandoned != 0;
      }
    }
    // Tested before underground, so these two kinds give a ship battle on any level.
    if (entry && (kind == 85 || kind == 24)) {
      shipDeck = 1;
      terrain = BATTLE_TERRAIN_SHIP;
    } else if (underground) {
      terrain = BATTLE_TERRAIN_SUBTERRANEAN;
    } else if (cell && (cell->flags & CELL_COAST)) {
      beach = 1;
      terrain = BATTLE_TERRAIN_BEACH;
    } else {
      terrain = cell ? cell->terrainType : 0;
    }
  }
  // Applied on top of the terrain chosen above, whichever branch chose it, so a town or ship
  // battle can also carry one of these flags.
  if (cell) {
    const int ground = cell->GetSpecialGround();
    if (ground == kGroundMagicPlains) magicPlains = 1;
    if (ground == kGroundCursed) cursedGround = 1;
    if (ground == kGroundNoSpells && cell->subtype == 1) spellsForbidden = 1;
  }
}

// The first match wins, so the order is the rule: a siege picture hides special ground, and
// special ground hides ships and beach. Two boats get their own picture, while a single boat falls
// through to the deck.
const char* combatManager::ChooseBackground() {
  if (fortLevel >= FORT_FORT && townKind >= 0 && townKind < TOWN_KIND_COUNT)
    return kSiegeBackgrounds[townKind];
  if (magicPlains) return "CmBkMag.pcx";
  if (cursedGround) return "CmBkCur.pcx";
  if (InBoat(heroes[0]) && InBoat(heroes[1])) return "CmBkBoat.pcx";
  if (shipDeck) return "CmBkDeck.pcx";
  if (beach) return "CmBkBch.pcx";
  // A terrain without a battle picture of its own (water, rock) is fought on grass.
  const int t = terrain >= 0 && terrain < 8 ? terrain : 2;
  return kTerrainBackgrounds[t][ClassifyBattleSurroundings(mapPosition)];
}

// Spends a budget of hexes on random obstacles. Bank battles get none, and a fortified town gets
// its siege setup instead, except for town kind 6 from citadel level up, which gets both.
void combatManager::PlaceObstacles() {
  if (bankBattle) return;
  const bool walledObstacles = fortLevel >= FORT_CITADEL && townKind == 6;
  if (fortLevel > FORT_NONE) {
    if (gCombatHooks.setupSiege) gCombatHooks.setupSiege();
    if (!walledObstacles) return;
  }
  if (terrain == BATTLE_TERRAIN_SHIP && InBoat(heroes[0]) && InBoat(heroes[1])) {
    for (int hex : kShipWater) hexes[hex].flags |= HEX_BLOCKED;
    return;
  }
  // With a non-negative draw this gives 10 to 16 hexes inside the walled case and 5 to 12
  // elsewhere.
  int budget = walledObstacles ? BattleRand("budget") % 7 + 10 : BattleRand("budget") % 8 + 5;
  // A single bit is tested against the terrain masks, so beach outranks magic plains, which
  // outranks cursed ground, and the plain terrain counts only without any of them.
  const int terrainBit = beach          ? TERRAIN_BIT_BEACH
                         : magicPlains  ? TERRAIN_BIT_MAGIC_PLAINS
                         : cursedGround ? TERRAIN_BIT_CURSED_GROUND
                                        : terrain;
  if (!walledObstacles) {
    const int roll = BattleRand("group") % 100 + 1;
    // Four battles in ten start with a group, which costs half its hexes rounded down: a group of
    // 7 lowers a budget of 10 to 7.
    if (roll <= 40) budget -= PlaceObstacleGroup(terrainBit) / 2;
  }
  RandomPool kinds(0, OBSTACLE_KIND_COUNT - 1);
  int used = 0;
  while (used < budget) {
    gBattleDrawTag = "kind";
    const int kind = kinds.Draw();
    // The exhausted pool answers -1, which ends the loop even when the budget could not be spent.
    if (kind < 0 || kind >= OBSTACLE_KIND_COUNT) break;
    if (!(gObstacleKinds[kind].terrains & (1u << terrainBit))) continue;
    // A kind that finds no room costs nothing. The last one may overshoot: with 9 of 10 used, a
    // kind of 5 hexes still goes in and ends at 14.
    if (PlaceObstacle(kind)) used += gObstacleKinds[kind].hexCount;
  }
}

// Draws groups until one suits the terrain and blocks its hexes. Answers the group's hex count for
// the budget, or 0 when no group suits.
int combatManager::PlaceObstacleGroup(int terrainBit) {
  RandomPool groups(0, OBSTACLE_GROUP_COUNT - 1);
  for (;;) {
    gBattleDrawTag = "group-pick";
    const int g = groups.Draw();
    if (g < 0 || g >= OBSTACLE_GROUP_COUNT) return 0;
    const type_obstacle_group& group = gObstacleGroups[g];
    if (!(group.terrains & (1u << terrainBit))) continue;
    const int n = ObstacleGroupHexCount(group);
    for (int i = 0; i < n; ++i) {
      // Only the flag is set. Group hexes get no obstacle record or index, so RemoveObstacle
      // cannot lift them.
      if (IsHexOnField(group.hexes[i])) hexes[group.hexes[i]].flags |= HEX_BLOCKED;
    }
    obstacleGroup = g;
    return n;
  }
}

// Draws base hexes from 18 to 168 until one passes the tests, then records the obstacle and marks
// its hexes. False means the pool ran out without a fit.
bool combatManager::PlaceObstacle(int kind) {
  if (kind < 0 || kind > OBSTACLE_LAND_MINE) return false;
  const type_obstacle_kind& k = gObstacleKinds[kind];
  const bool walled = fortLevel >= FORT_CITADEL && townKind == 6;
  RandomPool bases(18, 168);
  for (;;) {
    gBattleDrawTag = "hex";
    const int b = bases.Draw();
    // An exhausted pool answers the hex before its range: that is "none", never a base.
    if (b < 18 || b > 168) return false;
    const int row = HexRow(b), column = HexColumn(b);
    if (row < k.rowsUp || column == 0) continue;
    // A kind of width 3 can have its base no further right than column 12.
    if (column + k.width > 15 || (hexes[b].flags & HEX_OBSTACLE_BITS)) continue;
    bool fits = true;
    for (int i = 0; i < k.hexCount && fits; ++i) {
      const int h = ObstacleOffsetHex(b, k.offsets[i]);
      // The negative test comes first because h is used as an index right after it. Columns 3 to
      // 13 keep the obstacle away from both edges, where the armies need room.
      fits = h >= 0 && HexColumn(h) >= 3 && HexColumn(h) <= 13 && !(hexes[h].flags & HEX_OBSTACLE_BITS);
    }
    if (!fits) continue;
    if (walled) {
      const int wall = row == SIEGE_GATE_ROW ? kGateRowObstacleLimit : SIEGE_WALL_HEXES[row];
      // Keeps the obstacle on the field side of the wall. In the gate row the limit is 93 - 2 =
      // 91, so a kind of width 2 fits at base 88 (90) but not at 89 (91).
      if (b + k.width >= wall - 2) continue;
    }
    type_obstacle record;
    // Its sprite comes with the battle's art (LoadBattleArt) when the battle is presented.
    record.kind = &k;
    record.baseHex = static_cast<uint8_t>(b);
    obstacles.push_back(record);
    // The index is the record's place in the list, so this must follow the push_back.
    MarkObstacleHexes(record, static_cast<int>(obstacles.size()) - 1, b, HEX_BLOCKED);
    return true;
  }
}

// Writes the flag and the obstacle's index into each covered hex on the field. The base is marked
// separately because it need not be among the covered offsets.
void combatManager::MarkObstacleHexes(const type_obstacle& record, int index, int base, int32_t flag) {
  if (!record.kind || !IsHexOnField(base)) return;
  for (int i = 0; i < record.kind->hexCount; ++i) {
    const int h = ObstacleOffsetHex(base, record.kind->offsets[i]);
    if (h < 0) continue;
    hexes[h].flags |= flag;
    hexes[h].obstacle = index;
  }
  hexes[base].flags |= HEX_OBSTACLE_BASE;
  hexes[base].obstacle = index;
}

// Frees the hexes but leaves the record in the list: erasing it would shift later records and
// break the indexes held in their hexes.
void combatManager::RemoveObstacle(int index) {
  if (index < 0 || static_cast<size_t>(index) >= obstacles.size()) return;
  type_obstacle& record = obstacles[static_cast<size_t>(index)];
  if (record.kind) {
    for (int i = 0; i < record.kind->hexCount; ++i) {
      const int h = ObstacleOffsetHex(record.baseHex, record.kind->offsets[i]);
      if (h < 0) continue;
      hexes[h].flags &= ~HEX_OBSTACLE_BITS;
      hexes[h].obstacle = -1;
    }
    hexes[record.baseHex].flags &= ~HEX_OBSTACLE_BASE;
    hexes[record.baseHex].obstacle = -1;
  }
  if (record.sprite) ResourceManager::ReleaseSprite(record.sprite);
  // Cleared so that a second call for the same index does not release the sprite again.
  record.sprite = nullptr;
}

// The gate's two hexes in a siege: passable while the gate is open; a closed gate lets only the
// defenders through, and not while anything (a stack or a corpse) lies in it.
bool combatManager::IsGateHexBlocked() const {
  if (gateState != GATE_CLOSED) return false;
  auto taken = [this](int h) { return hexes[h].occupantSide != -1 || hexes[h].deadStacks > 0; };
  // Both gate hexes are looked at, so a stack or corpse in either one keeps the whole gate shut,
  // even for side 1.
  return sideToAct != 1 || taken(SIEGE_GATE_MOAT_HEX) || taken(SIEGE_SECOND_GATE_MOAT_HEX);
}

// Distance is measured from the shooter's second hex, and 10 is still free of the penalty. A
// two-hex target must have both hexes beyond that: distances of 11 and 10 give no penalty, 11 and
// 12 do.
bool combatManager::HasRangePenalty(const type_battle_stack& shooter, const type_battle_stack& target) {
  const type_hero* hero = shooter.GetHero();
  if (hero && hero->IsWearing(ARTIFACT_NO_RANGE_PENALTY)) return false;
  const int front = shooter.GetSecondHex();
  if (GetHexDistance(front, target.hex) <= 10) return false;
  return !target.IsTwoHex() || GetHexDistance(front, target.GetSecondHex()) > 10;
}

// Asks about a hex the stack need not stand on, which is why the stack itself is passed over when
// found next to it. The excluded stack is ignored in the same way.
bool combatManager::IsEnemyAdjacentToHex(const type_battle_stack& stack, int hex,
                                         const type_battle_stack* excluded) const {
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
    const int n = GetHexNeighbour(hex, d);
    if (n < 0) continue;
    const type_battle_stack* other = hexes[n].GetStack();
    if (!other || other == &stack || other == excluded) continue;
    // Berserk on either of the two makes them enemies, whatever their sides.
    if (other->HasEffect(EFFECT_BERSERK) || stack.HasEffect(EFFECT_BERSERK)) return true;
    // The stack counts for the side that controls it at the moment, not the one it belongs to.
    if (other->side != stack.GetControllingSide()) return true;
  }
  return false;
}

// Enters the stack at the given hex without clearing where it stood before, so a move needs
// ClearStackHexes first. The left half of a two-hex stack is part 0 and the right half part 1:
// facing 1 at hex 40 takes 41 as part 1, while the other facing takes 39 as part 0 and makes 40
// part 1.
void combatManager::SetStackHexes(const type_battle_stack& stack, int hex) {
  if (!IsHexOnField(hex)) return;
  const int8_t side = static_cast<int8_t>(stack.side), slot = static_cast<int8_t>(stack.slot);
  type_combat_hex& own = hexes[hex];
  own.occupantSide = side;
  own.occupantSlot = slot;
  own.twoHexPart = HEX_SINGLE_PART;
  if (!stack.IsTwoHex()) return;
  const int second = stack.facing == 1 ? hex + 1 : hex - 1;
  if (!IsHexOnField(second)) return;
  hexes[second].occupantSide = side;
  hexes[second].occupantSlot = slot;
  own.twoHexPart = second > hex ? 0 : 1;
  hexes[second].twoHexPart = second > hex ? 1 : 0;
}

// Goes by the stack's current hex and facing, so it must be called before either is changed;
// otherwise the old hexes stay occupied.
void combatManager::ClearStackHexes(const type_battle_stack& stack) {
  for (int h : {stack.hex, stack.GetSecondHex()}) {
    if (!IsHexOnField(h)) continue;
    hexes[h].occupantSide = -1;
    hexes[h].occupantSlot = -1;
    hexes[h].twoHexPart = HEX_SINGLE_PART;
  }
}
