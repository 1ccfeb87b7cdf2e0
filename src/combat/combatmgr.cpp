/*
 * Prepares a battle, opens and closes it, and writes the survivors back. InitCombat must come
 * first: it stores the armies, heroes, owners and town that the later steps read. Open then resets
 * the state, places stacks and obstacles, loads the art when there is a screen to show it, and
 * picks the first stack to act. Close undoes the presentation but leaves the stack records
 * standing, and WriteBackArmy reads those to refill an army. Slots below stackCount are the ones
 * in use on a side, and AddStack extends that range during the battle.
 */
#include "combat/combatmgr.h"

#include "combat/battleattack.h"

#include <algorithm>
#include <cstdio>

#include "base/random.h"
#include "combat/battleattack.h"
#include "combat/battleheroes.h"
#include "combat/battleresult.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/hero_armyinfo.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/playerpalette.h"
#include "render/renderhooks.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// While this is null the render hook reports no battle, and CreateCombatScreenBuffers does
// nothing.
combatManager* gpCombatManager = nullptr;

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.battleRunning = [] { return gpCombatManager && gpCombatManager->battleRunning; };
  return true;
}();
}  // namespace
// Entry points into the combat screen. An empty openWindow makes Open run the battle without
// presenting it; the others are tested before each call here, so they may stay empty.
CombatHooks gCombatHooks;

namespace {

constexpr int kSpellBookSlot = 17;

// Formation hexes by side and formation position 0..6.
constexpr int kFormationHexes[BATTLE_SIDES][ARMY_SLOTS] = {{1, 35, 69, 86, 103, 137, 171},
                                                           {15, 49, 83, 100, 117, 151, 185}};
// Formation positions of the j-th of n stacks, close and wide.
constexpr int kClosePositions[ARMY_SLOTS][ARMY_SLOTS] = {
    {3}, {2, 4}, {2, 3, 4}, {1, 2, 4, 5}, {1, 2, 3, 4, 5}, {0, 1, 2, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}};
// Row n - 1 serves n stacks. Three stacks of the attacker stand on hexes 35, 86 and 137 here, but
// on 69, 86 and 103 in close order. The unused tail of a row is zero-filled and must not be read
// as position 0.
constexpr int kWidePositions[ARMY_SLOTS][ARMY_SLOTS] = {
    {3}, {1, 5}, {1, 3, 5}, {0, 2, 4, 6}, {0, 1, 3, 5, 6}, {0, 1, 2, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}};
// Indexed directly by the order of placing, whatever the number of stacks. The attacker stands in
// the middle of the field with the defender spread around its rim.
constexpr int kBankHexes[BATTLE_SIDES][ARMY_SLOTS] = {{57, 61, 90, 93, 96, 125, 129},
                                                      {15, 185, 172, 2, 100, 87, 8}};

// The range test comes first, so an owner of -1 is answered false without asking the game.
bool IsHumanSeatOwner(int owner) {
  return owner >= 0 && owner < MAX_PLAYERS && gpGame && gpGame->IsHumanSeat(owner);
}

// Saturates at the int8_t limits: 120 + 20 gives 127, where a plain cast would wrap to -116.
int8_t AddToSkill(int8_t value, int add) {
  return static_cast<int8_t>(std::clamp(value + add, -128, 127));
}

// A null army passes, as a side may have none. A count of 0 passes too; negative counts are
// refused even in empty slots.
bool CheckArmy(const type_army* army, const char* which) {
  if (!army) return true;
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (army->kind[s] < ARMY_EMPTY || army->kind[s] >= CREATURE_KIND_COUNT) {
      fprintf(stderr, "Battle refused: the %s army's slot %d holds creature kind %d.\n", which, s,
              army->kind[s]);
      return false;
    }
    if (army->count[s] < 0) {
      fprintf(stderr, "Battle refused: the %s army's slot %d holds %d creatures.\n", which, s,
              army->count[s]);
      return false;
    }
  }
  return true;
}

}  // namespace

// Reports just the first fault found, since the checks stop there. A null town is accepted.
bool CheckBattleSetup(const type_army* attacker, const type_army* defender, const type_town* town) {
  if (town && (town->faction < 0 || town->faction >= TOWN_KIND_COUNT)) {
    fprintf(stderr, "Battle refused: the town is of kind %d.\n", town->faction);
    return false;
  }
  return CheckArmy(attacker, "attacker's") && CheckArmy(defender, "defender's");
}

// Neighbour entries start at -1, meaning no neighbour, until ResetBattleState builds the table.
combatManager::combatManager() {
  for (type_combat_hex& h : hexes) h.Clear();
  std::fill(std::begin(highlightSlot), std::end(highlightSlot), static_cast<uint8_t>(255));
  for (auto& row : neighbours) std::fill(std::begin(row), std::end(row), static_cast<int16_t>(-1));
  InstallSiegeHooks();
}

// The manager owns the screen buffers. Close leaves them alone, so they serve battle after battle
// and are deleted here.
combatManager::~combatManager() {
  ReleaseCountBoxFaces();
  ReleasePaletteCycle();
  for (Bitmap16Bit*& buffer : screenBuffers) {
    delete buffer;
    buffer = nullptr;
  }
}

namespace {

// Makes just the buffers that are still missing, so repeated calls keep the existing ones.
void MakeScreenBuffers(combatManager& manager) {
  struct Buffer {
    const char* name;
    int32_t width, height;
  };
  static constexpr Buffer kBuffers[3] = {
      {"SaveScreenPreGrid", 683, 472}, {"SaveScreenPostGrid", 800, 600}, {"combatMouseBackground", 855, 52}};
  for (int i = 0; i < 3; ++i) {
    Bitmap16Bit*& buffer = manager.screenBuffers[i];
    if (!buffer) buffer = new Bitmap16Bit(kBuffers[i].name, kBuffers[i].width, kBuffers[i].height);
  }
}

}  // namespace

void CreateCombatScreenBuffers() {
  if (gpCombatManager) MakeScreenBuffers(*gpCombatManager);
}

// Takes in the parties and picks the battlefield, returning the background's name, or null when
// the setup is refused. The check runs before the first assignment, so a refusal leaves the
// manager as it was. The army and hero pointers are kept, not copied, and must stay valid through
// the battle.
const char* combatManager::InitCombat(uint32_t position, type_hero* attackerHero, type_army* attackerArmy,
                                      int defenderOwner, type_town* town_, type_hero* defenderHero,
                                      type_army* defenderArmy, int x, int y, bool bank) {
  if (!CheckBattleSetup(attackerArmy, defenderArmy, town_)) return nullptr;
  // The save-under buffers and their HD textures (15 MB at factor 2) wait for the first battle: a session
  // at the main menu never needs them. Without the graphics a battle is never drawn.
  if (vorlix_graphicsInitialized()) MakeScreenBuffers(*this);
  // The seed depends on the map position alone, so the same square gives the same seed; x = 1, y =
  // 2 gives 527462. Unsigned arithmetic lets large values wrap.
  seed = static_cast<uint32_t>(y) * 167801u + static_cast<uint32_t>(x) * 110291u + 81569u;
  SRand(seed);
  mapPosition = position;
  mapCell = gpGame ? gpGame->map.GetCell(position) : nullptr;
  retreatQuestion = 1;
  // The attacker's owner comes from its hero, so an attacker without one counts as -1. The
  // defender's is passed in and can be set with no hero.
  owners[0] = attackerHero ? attackerHero->owner : -1;
  owners[1] = defenderOwner;
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    humanSeat[side] = IsHumanSeatOwner(owners[side]) ? 1 : 0;
    // The narrower of the two marks: it is set just where humanSeat is set and IsHumanPlayer
    // agrees.
    humanPlayer[side] = humanSeat[side] && IsHumanPlayer(owners[side]) ? 1 : 0;
    heroHasCast[side] = 0;
  }
  armies[0] = attackerArmy;
  armies[1] = defenderArmy;
  heroes[0] = attackerHero;
  heroes[1] = defenderHero;
  town = town_;
  townKind = town ? town->faction : -1;
  fortLevel = FORT_NONE;
  moat = 0;
  secondMoatLine = 0;
  if (town) {
    // The first building found decides the level, and the later ones are not looked at.
    if (town->Built(7)) {
      fortLevel = FORT_FORT;
    } else if (town->Built(8)) {
      fortLevel = FORT_CITADEL;
    } else if (town->Built(9)) {
      fortLevel = FORT_CASTLE;
    }
    // A plain fort has no moat. From the citadel up, kinds 2 and 6 still go without, and kind 7
    // gets a second line besides the first.
    if (fortLevel >= FORT_CITADEL) {
      moat = townKind != 2 && townKind != 6 ? 1 : 0;
      secondMoatLine = townKind == 7 ? 1 : 0;
    }
    gateState = GATE_CLOSED;
  }
  ChooseBattlefield();
  bankBattle = bank ? 1 : 0;
  background = ChooseBackground();
  return background;
}

// The tutorial is shown regardless of settings. Between two human seats in a network game both
// players' marks must be nonzero to hide the battle; otherwise the local quick-combat preference
// decides. IsHumanSeatOwner is false without a game, which keeps the players lookup from a null
// gpGame.
bool combatManager::IsBattleHidden() const {
  if (gpGame && gpGame->tutorial) return false;
  if (gNetworkGame && IsHumanSeatOwner(owners[0]) && IsHumanSeatOwner(owners[1]))
    return gpGame->players[owners[0]].word != 0 && gpGame->players[owners[1]].word != 0;
  return gPrefs.quickCombat != 0;
}

// Null when the active side or slot is out of range. A pointer that is returned leads into the
// manager's own records.
type_battle_stack* combatManager::GetActiveStack() {
  if (activeSide < 0 || activeSide >= BATTLE_SIDES || activeSlot < 0 || activeSlot >= BATTLE_SLOTS)
    return nullptr;
  return &stacks[activeSide][activeSlot];
}

// The side matters just for the spell book; the other bars hold for both sides alike.
bool combatManager::CanCastSpells(int side, bool needsSpellBook) const {
  if (cursedGround || spellsForbidden) return false;
  if (needsSpellBook) {
    const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
    if (!hero || hero->worn[kSpellBookSlot].id != ARTIFACT_SPELL_BOOK) return false;
  }
  // Both heroes are checked, because one wearer silences the caster on either side.
  for (const type_hero* hero : heroes) {
    if (hero && hero->IsWearing(ARTIFACT_NO_SPELLS)) return false;
  }
  return true;
}

// Brings every battle back to the same start. It reads the heroes, town and bank mark that
// InitCombat stored, so it must run after it.
void combatManager::ResetBattleState() {
  obstacleDebug = 0;
  automaticCombat = 0;
  battleOver = 0;
  somethingActed = 0;
  towersFired = 0;
  heroSpellDue = 0;
  std::fill(std::begin(savedDefenderSkills), std::end(savedDefenderSkills), 0);
  // The defender's figures are copied before the town's bonuses go into the hero's own record;
  // taken later, the copy would contain them.
  if (type_hero* defender = heroes[1]) {
    savedDefenderSkills[0] = std::clamp<int>(defender->primarySkill[0], 0, 99);
    savedDefenderSkills[1] = std::clamp<int>(defender->primarySkill[1], 0, 99);
    savedDefenderSkills[2] = std::clamp<int>(defender->primarySkill[2], 1, 99);
    savedDefenderSkills[3] = defender->spellPoints;
    if (town) {
      int8_t* skill = defender->primarySkill;
      // Bonuses of one town add up: for kind 7 with buildings 21 and 26, skill[0] goes from 5 to 7
      // to 17.
      switch (townKind) {
        case 2:
          if (town->Built(26))
            defender->spellPoints = static_cast<int16_t>(std::min(defender->spellPoints + 150, 32767));
          break;
        case 3:
          if (town->Usable(21)) skill[2] = AddToSkill(skill[2], 2);
          break;
        case 5:
          if (town->Built(26)) skill[2] = AddToSkill(skill[2], 12);
          break;
        case 6:
          if (town->Built(26)) skill[0] = AddToSkill(skill[0], 20);
          break;
        case 7:
          if (town->Usable(21)) skill[0] = AddToSkill(skill[0], 2);
          if (town->Usable(22)) skill[1] = AddToSkill(skill[1], 2);
          if (town->Built(26)) {
            skill[0] = AddToSkill(skill[0], 10);
            skill[1] = AddToSkill(skill[1], 10);
          }
          break;
        default:
          break;
      }
    }
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    // Read after the bonuses, so it includes them: a defender with 3 in a kind 5 town with
    // building 26 gets 15 here, while the saved copy stays 3. A side without a hero has 0.
    sidePower[side] = heroes[side] ? std::clamp<int>(heroes[side]->primarySkill[2], 1, 99) : 0;
    notedSpells[side].clear();
    summonedKind[side] = -1;
  }
  std::fill(std::begin(heroAnimation), std::end(heroAnimation), 0);
  pendingAction = 0;
  std::fill(std::begin(actionParameters), std::end(actionParameters), -1);
  highlightedHex = -1;
  hoveredHex = -1;
  lastCursor = -99;
  sideToAct = 1;
  activeSide = 1;
  activeSlot = 0;
  std::fill(std::begin(fled), std::end(fled), 0);
  for (auto& row : vanished) std::fill(std::begin(row), std::end(row), 0);
  someVanished = 0;
  gBattleRetreated = 0;
  gBattleSurrendered = 0;
  winner = BATTLE_NO_WINNER_YET;
  experienceGained = 0;
  capturedArtifacts.clear();
  abandoned = 0;
  actionsDone = 0;
  std::fill(std::begin(lastAction), std::end(lastAction), -1);
  // Must follow the fill, since the first entry starts at 0 and the rest at -1.
  lastAction[0] = 0;
  waitingPass = 0;
  round = 0;
  raisedCount = 0;
  raisedKind = -1;
  // The field's tables come before SetupStacks, which puts stacks on hexes, and the terrain marks
  // come after it because they read the placed stacks.
  BuildNeighbourTable();
  SetupHexGeometry();
  SetupStacks(bankBattle != 0);
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    nativeTerrainMarks[side] = 0;
    for (int s = 0; s < stackCount[side]; ++s) {
      if (stacks[side][s].nativeTerrain) nativeTerrainMarks[side] = 1;
    }
  }
}

// Packs each army into consecutive battle slots, then appends the hero's war machines. An army
// with slots 0 and 3 filled takes battle slots 0 and 1, and each stack is placed with its army
// slot as well, so the way back is not lost.
void combatManager::SetupStacks(bool bank) {
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    // The records outlive the battle: each starts the next one as a fresh record, so that nothing of the
    // last battle (a temporary raise, a forgetful shooter, a bind its end left standing) leaks into it.
    for (int s = 0; s < BATTLE_SLOTS; ++s) {
      type_battle_stack& stack = stacks[side][s];
      stack = type_battle_stack();
      stack.side = side;
      stack.slot = s;
    }
    stackCount[side] = 0;
    type_hero* hero = heroes[side];
    const type_army* army = armies[side];
    // Close order needs both the hero's bit and a human seat; everyone else lines up wide.
    const bool close = hero && (hero->spareByte & 1) != 0 && IsHumanSeatOwner(owners[side]);
    int placed = 0;
    if (army) {
      int n = 0;
      // The whole army is counted first, because the number of stacks selects the formation row
      // before the first one is placed.
      for (int a = 0; a < ARMY_SLOTS; ++a) n += army->kind[a] != ARMY_EMPTY ? 1 : 0;
      for (int a = 0; a < ARMY_SLOTS && n > 0; ++a) {
        if (army->kind[a] == ARMY_EMPTY) continue;
        const int hex =
            bank ? kBankHexes[side][placed]
                 : kFormationHexes[side][(close ? kClosePositions : kWidePositions)[n - 1][placed]];
        stacks[side][placed].PlaceOnField(army->kind[a], army->count[a], hero, side, placed, hex, a);
        ++placed;
      }
    }
    // Machines need a hero and an ordinary battlefield. The catapult goes to an attacker facing a
    // fort, and a defender behind a fort goes without the ballista.
    if (hero && !bank) {
      struct Machine {
        bool wanted;
        int kind;
        int hex;
      };
      const Machine machines[] = {
          {side == 0 && fortLevel > FORT_NONE, CREATURE_CATAPULT, 119},
          {hero->IsWearing(ARTIFACT_BALLISTA) && !(side == 1 && fortLevel > FORT_NONE), CREATURE_BALLISTA,
           side == 0 ? 51 : 67},
          {hero->IsWearing(ARTIFACT_FIRST_AID_TENT), CREATURE_FIRST_AID_TENT, side == 0 ? 153 : 169},
          {hero->IsWearing(ARTIFACT_AMMO_CART), CREATURE_AMMO_CART, side == 0 ? 18 : 32},
      };
      for (const Machine& m : machines) {
        // A machine that finds no room within the army slots is left out. The -1 below marks it as
        // coming from no army slot.
        if (!m.wanted || placed >= BATTLE_ARMY_SLOTS) continue;
        stacks[side][placed].PlaceOnField(m.kind, 1, hero, side, placed, m.hex, -1);
        ++placed;
      }
    }
    stackCount[side] = placed;
  }
}

// Puts a new stack on the field during the battle and returns its slot, or -1 when an argument is
// bad, the hex is occupied or no slot can be taken.
int combatManager::AddStack(int side, int kind, int count, int hex, uint32_t flags, bool animate) {
  if (side < 0 || side >= BATTLE_SIDES || !IsCreatureKind(kind) || count < 0 || !IsHexOnField(hex)) return -1;
  if (hexes[hex].occupantSide != -1) return -1;
  int slot = -1;
  bool fresh = false;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = stacks[side][s];
    if (stack.kind == -1) {
      slot = s;
      fresh = true;
      break;
    }
    const uint32_t goneSummoned = CREATURE_GONE | CREATURE_SUMMONED;
    // Both bits must be set for a slot to be reused; an emptied stack that lacks either keeps its
    // record.
    if (stack.count == 0 && (stack.creature.flags & goneSummoned) == goneSummoned) {
      slot = s;
      break;
    }
  }
  if (slot < 0) return -1;
  type_battle_stack& stack = stacks[side][slot];
  stack.PlaceOnField(kind, count, heroes[side], side, slot, hex, -1);
  stack.creature.flags |= flags;
  // A reused slot is already within stackCount, so counting it again would take in a slot not in
  // use.
  if (fresh) ++stackCount[side];
  // Open loaded the art of the starting stacks long before, so a late arrival has to fetch its
  // own.
  if (presented) stack.LoadResources();
  if (animate && presented && gBattleAnimationHooks.fadeInAddedStack) gBattleAnimationHooks.fadeInAddedStack(stack);
  return slot;
}

// Empties the caller's army and refills it in place with the survivors. Each returns to the army
// slot it came from: battle slot 1 that was army slot 3 goes back to slot 3.
void combatManager::WriteBackArmy(int side) {
  if (side < 0 || side >= BATTLE_SIDES || !armies[side]) return;
  type_army& army = *armies[side];
  army.Clear();
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = stacks[side][s];
    if (stack.count <= 0 || stack.kind < 0) continue;
    const uint32_t flags = stack.creature.flags;
    if (flags & (CREATURE_GONE | CREATURE_CLONE | CREATURE_WAR_MACHINE)) continue;
    // A summoned stack is dropped when its side has an owner; with owner -1 it still has to pass
    // the army slot test below.
    if (owners[side] != -1 && (flags & CREATURE_SUMMONED)) continue;
    if (stack.armySlot < 0 || stack.armySlot >= ARMY_SLOTS) continue;
    army.kind[stack.armySlot] = stack.kind;
    army.count[stack.armySlot] = stack.count;
  }
}

void combatManager::UpdateMoraleAndLuck() {
  // Each hero's numbers against the other's: a side's luck reads both heroes', its morale its own hero's.
  ArmyHeroInfo heroNumbers[BATTLE_SIDES];
  // Finished for both sides before the next loop starts, since each side's values take in the
  // enemy hero's numbers as well.
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    if (heroes[side]) heroNumbers[side] = GetArmyHeroNumbers(*heroes[side], heroes[1 - side], false);
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    // The town's buildings count for the army that holds it.
    const type_town* own = side == 1 ? town : nullptr;
    if (stackCount[side] <= 0) continue;
    // The army's numbers are the same for each of its stacks: worked out once.
    const int enemy = 1 - side;
    const type_battle_stack::SideMoraleLuck sideValues = type_battle_stack::ComputeSideMoraleLuck(
        heroes[side], heroes[side] ? &heroNumbers[side] : nullptr, armies[side], own, heroes[enemy],
        heroes[enemy] ? &heroNumbers[enemy] : nullptr, armies[enemy], cursedGround != 0);
    for (int s = 0; s < stackCount[side]; ++s) {
      type_battle_stack& stack = stacks[side][s];
      stack.ComputeLuck(sideValues);
      stack.ComputeMorale(sideValues);
    }
  }
}

// Needs the stacks and obstacles in place, so Open calls it after both. Sprites already held by an
// obstacle are not loaded again.
void combatManager::LoadBattleArt() {
  if (!presented) return;
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    for (int s = 0; s < stackCount[side]; ++s) stacks[side][s].LoadResources();
  }
  for (type_obstacle& obstacle : obstacles) {
    if (!obstacle.sprite && obstacle.kind) obstacle.sprite = GetBattleSprite(obstacle.kind->sprite);
  }
  static const char* const kFlags[BATTLE_SIDES] = {"CmFlagL.def", "CmFlagR.def"};
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    const type_battle_hero_art* art = heroes[side] ? GetBattleHeroArt(*heroes[side]) : nullptr;
    // Without a hero or its art the side gets neither hero sprite nor flag.
    if (!art) continue;
    heroSprites[side] = GetBattleSprite(art->sprite);
    flagSprites[side] = GetBattleSprite(kFlags[side]);
    // A side without an owner keeps the flag's own colours.
    if (flagSprites[side] && owners[side] >= 0) SetSpritePlayerColour(flagSprites[side], owners[side]);
  }
}

// Keeps pointer and index in step: on failure, or with nothing presented, the pointer is null and
// the index -1.
CSprite* combatManager::LoadSpellAnimation(int index) {
  // The :: is needed: the member hides the free function of the same name, and without it this
  // would call itself.
  spellAnimation = presented ? ::LoadSpellAnimation(index) : nullptr;
  if (!spellAnimation) ::ReleaseSpellAnimation();
  spellAnimationIndex = spellAnimation ? index : -1;
  return spellAnimation;
}

// Clears the sprite pointers as it releases them, so that the next LoadBattleArt sees obstacles
// without a sprite and loads them afresh.
void combatManager::ReleaseBattleArt() {
  ReleaseGridCells();
  ReleaseCastSamples();
  ReleaseCountBoxFaces();
  ReleasePaletteCycle();
  ReleaseSiegeArt();
  ::ReleaseSpellAnimation();
  spellAnimation = nullptr;
  spellAnimationIndex = -1;
  for (type_obstacle& obstacle : obstacles) {
    if (obstacle.sprite) ResourceManager::ReleaseSprite(obstacle.sprite);
    obstacle.sprite = nullptr;
  }
  // Walks every slot, not just those below stackCount.
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) stack.ReleaseResources();
  }
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    ResourceManager::ReleaseSprite(heroSprites[side]);
    ResourceManager::ReleaseSprite(flagSprites[side]);
    heroSprites[side] = flagSprites[side] = nullptr;
  }
}

// Lets the stacks end their own move sounds first, then halts mixer channels 0 to 13.
void combatManager::StopStackSounds() {
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) stack.StopMoveSound();
  }
  if (!gNoSound) {
    for (int channel = 0; channel < 14; ++channel) gSoundMixer.haltChannel(channel);
  }
}

// Starts the battle that InitCombat described, whether or not it is shown. A hidden one goes
// through the same reset, placing and choice of first stack, and skips art, window and music.
int combatManager::Open(int priority) {
  shown = !IsBattleHidden();
  // Until a combat screen is installed a shown battle has nothing to present: no art, sample or music.
  presented = shown && gCombatHooks.openWindow != nullptr;
  StopMusic();
  if (!gNoSound) {
    for (int channel = 0; channel < 14; ++channel) gSoundMixer.haltChannel(channel);
  }
  int startChannel = -1;
  if (presented) {
    char name[32];
    snprintf(name, sizeof name, "battle%02d.wav", gCosmeticRandom.Next() % 8);
    startSample = PlaySampleNamed(name, &startChannel);
  }
  // The cursor stays locked during the setup and is released once the stale input has been
  // flushed.
  if (gpMouseManager) gpMouseManager->cursorLocked = 1;
  gPaletteCyclePace = 1;
  ResetBattleState();
  PlaceObstacles();
  LoadBattleArt();
  // The length is counted in bytes, so this relies on the map's elements being one byte wide.
  std::fill(&shadeMaps[0][0], &shadeMaps[0][0] + sizeof shadeMaps, 0);
  ::ReleaseSpellAnimation();
  spellAnimation = nullptr;
  spellAnimationIndex = -1;
  // Positive favours the attacker: levels 3 against 1 give 2, and side 0 leads. A missing hero
  // counts as 0, and equal levels mean no tactics phase.
  tacticsDifference = 0;
  if (heroes[0]) tacticsDifference += heroes[0]->GetSkillLevel(SKILL_TACTICS);
  if (heroes[1]) tacticsDifference -= heroes[1]->GetSkillLevel(SKILL_TACTICS);
  tacticsPhase = tacticsDifference != 0 && !bankBattle ? 1 : 0;
  if (tacticsPhase && shown) {
    const int leader = tacticsDifference > 0 ? 0 : 1;
    // In a shown battle a human leader whose hero lacks this bit forgoes the phase; a computer
    // leader keeps it.
    if (humanSeat[leader] && heroes[leader] && !(heroes[leader]->spareByte & 2)) tacticsPhase = 0;
  }
  round = 0;
  const bool window = presented && gCombatHooks.openWindow(tacticsPhase != 0);
  // A combat screen that could not be made leaves nothing to fight on: the orderly exit.
  if (presented && !window) {
    OutOfMemory();
    return 0;
  }
  // Comes before NextStack, so the first stack is chosen with morale and luck already worked out.
  UpdateMoraleAndLuck();
  waitingPass = 0;
  NextStack(false);
  if (presented) {
    if (window && gCombatHooks.showOpenedWindow) gCombatHooks.showOpenedWindow();
    // The battle-start sample paces the screen's fade-in; with no screen nothing waits for it.
    if (startSample && window) {
      WaitForSample(-1, startSample, startChannel);
      // Forgotten after the wait, so that Close does not release it.
      startSample = nullptr;
    }
    char track[32];
    snprintf(track, sizeof track, "Combat%02d", gCosmeticRandom.Next() % 4 + 1);
    if (gpSoundManager) gpSoundManager->PlayMusic(track, 0, false);
  }
  // One reading for all stacks gives their animation clocks a common start.
  const uint32_t now = vorlix_getTicks();
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) stack.animationClock = now;
  }
  // Open before the flush: its system-event check must see a battle running (a quit request is asked
  // about, not taken as leaving a menu).
  OpenBase(MANAGER_TYPE_COMBAT, priority, "combatManager");
  if (gpInputManager) gpInputManager->FlushInputMessages();
  if (gpMouseManager) gpMouseManager->cursorLocked = 0;
  // From here on the render hook reports a running battle, until Close clears the mark.
  battleRunning = 1;
  if (tacticsPhase && shown && humanPlayer[sideToAct] && gCombatHooks.showTacticsHint)
    gCombatHooks.showTacticsHint();
  if (gCombatHooks.resumeChatLog) gCombatHooks.resumeChatLog();
  if (gCombatHooks.installPauseHandler) gCombatHooks.installPauseHandler();
  return 0;
}

// Takes the battle off the screen; the stacks and the army pointers stay as they are.
void combatManager::Close() {
  if (presented && gCombatHooks.closeWindow) gCombatHooks.closeWindow();
  // Still held when Open gave up for want of a window and never reached its wait.
  if (startSample) ResourceManager::Release(startSample);
  startSample = nullptr;
  // Sounds stop before the art goes, so that no channel is playing while ReleaseBattleArt lets go
  // of the samples.
  StopStackSounds();
  ReleaseBattleArt();
  if (gCombatHooks.removePauseHandler) gCombatHooks.removePauseHandler();
  gPaletteCyclePace = 0;
  battleRunning = 0;
  open = MANAGER_CLOSED;
}
