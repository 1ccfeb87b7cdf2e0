// A creature stack in a battle: a slot of an army, a war machine, or a stack made during the battle.
// The combat manager owns 2 sides x 21 of these, built once and reused for every battle; a stack is
// addressed by its side (0 attacker, 1 defender) and battle slot. The record carries a private copy of
// its kind's creature record, changed for the battle by the hero, the terrain and spell effects.
// Links between stacks (auras, binds) are (side, slot) pairs into the manager's array, so a copy of a
// stack (the computer player's look-ahead) never edits the real battle. Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "combat/battledraw.h"
#include "combat/combathex.h"
#include "game/creature.h"

struct ArmyHeroInfo;
class CSprite;
class type_army;
class type_hero;
class type_town;
class sample;

constexpr int BATTLE_SIDES = 2;
constexpr int BATTLE_SLOTS = 21;
constexpr int BATTLE_ARMY_SLOTS = 20;  // slots a side fills with stacks; 20 is kept for the turn loop
constexpr int BATTLE_EFFECTS = 80;     // effect entries, by spell id
constexpr int BATTLE_SOUNDS = 8;

// Creature flag bits that only battles read (the game state's bits are in creature.h).
enum : uint32_t {
  CREATURE_TWO_HEX = 0x1,
  CREATURE_FLIES = 0x2,
  CREATURE_GONE = 0x200000,
  CREATURE_SUMMONED = 0x400000,
  CREATURE_CLONE = 0x800000,
};

// Creature kinds with a rule of their own.
enum : int {
  CREATURE_KIND_AURA_A = 24,
  CREATURE_KIND_AURA_B = 25,
  CREATURE_CATAPULT = 118,
  CREATURE_BALLISTA = 119,
  CREATURE_FIRST_AID_TENT = 120,
  CREATURE_AMMO_CART = 121,
};

// Spell effects the stack record reads itself.
enum : int {
  EFFECT_COUNTERSTRIKE = 58,
  EFFECT_BERSERK = 59,
  EFFECT_HYPNOTISED = 60,
  EFFECT_BLIND = 62,
  EFFECT_STONE = 70,
  EFFECT_BIND = 72,
  EFFECT_PARALYSED = 74,
  EFFECT_AGING = 75,
};

// Sound slots of a stack.
enum : int {
  STACK_SOUND_MOVE,
  STACK_SOUND_ATTACK,
  STACK_SOUND_WINCE,
  STACK_SOUND_SHOT,
  STACK_SOUND_KILL,
  STACK_SOUND_DEFEND,
  STACK_SOUND_EXTRA1,
  STACK_SOUND_EXTRA2,
};

// The kinds that load a first and a second extra sound ("ext1", "ext2"), heard as they start and end a
// move.
bool HasExtraMoveSounds(int kind);

// A creature kind's battle timings, a row of "cranim.txt".
struct type_creature_anim {
  int16_t missileOrigin[6] = {};  // x, y for shooting up, straight, down (columns 4..9)
  float missileAngles[12] = {};   // degrees per missile frame, largest first (columns 10..21)
  int32_t countBoxOffset = 0;     // column 22
  int32_t missileFrameCount = 0;  // column 23; 0 or less: the whole shooting group
  int32_t idleTime = 0;           // column 0 x 9000 ms
  int32_t walkTime = 0;           // column 1 x 500 ms
  int32_t attackTime = 0;         // column 2 x 500 ms
  int32_t flightStep = 0;         // column 3 x 115 pixels
};

// Filled at start-up from "cranim.txt"; zero until then.
extern type_creature_anim gCreatureAnimTable[CREATURE_KIND_COUNT];

// "cranim.txt": two heading rows, then the kinds in ten blocks (eight of 14, one of 6, one of 4), each
// block after the first behind three skipped rows: kind k of block b is on row 2 + k + 3b.
constexpr int CREATURE_ANIM_MIN_ROWS = 151;
constexpr size_t CREATURE_ANIM_COLUMNS = 24;
int GetCreatureAnimRow(int kind);
// One record from its row; false (the record untouched) when the row is short.
bool ParseCreatureAnimRow(type_creature_anim& record, const TableRow& row);
// The whole table from the rows; on any error (a table under 151 rows, a kind's row under 24 cells)
// nothing changes and the table error names the fault; the start-up then ends with "Initialization
// failed!" as for every start-up table.
bool FillCreatureAnimTable(const SpreadsheetRows& rows);
// Reads "cranim.txt" through the resource manager.
bool LoadCreatureAnimTimings();

// Another stack of the same battle.
struct type_stack_link {
  int8_t side = -1;
  int8_t slot = -1;
  bool operator==(const type_stack_link& other) const { return side == other.side && slot == other.slot; }
};
using type_stack_list = std::vector<type_stack_link>;
// Appends the stack unless the list holds it already; whether it appended.
bool AddStackToList(type_stack_list& list, type_stack_link stack);
// Removes the last occurrence of the stack, if any.
void RemoveStackFromList(type_stack_list& list, type_stack_link stack);

struct type_battle_stack {
  type_battle_stack();

  // Clears the per-battle state: sounds (not released), life rounds -1, effects, clock, sprite, marks,
  // links to clones and the army, aura lists.
  void Reset();
  // Reset, then the stack of a kind for a side with its hero's bonuses (the hero may be null).
  void Setup(int kind, int count, const type_hero* hero, int side, int slot, int hex);
  // Setup, then on the field: the hex records, the army slot, retaliations and auras.
  void PlaceOnField(int kind, int count, const type_hero* hero, int side, int slot, int hex, int armySlot);

  // Resources; nothing while the battle is hidden.
  void LoadResources();
  void ReleaseResources();
  void PlaySound(int slot);
  void StopMoveSound();
  void WaitForShotSound();

  // The kind's singular name for a count of 1, else its plural; empty outside the table.
  const char* GetName() const { return GetNameForCount(count); }
  const char* GetNameForCount(int n) const;
  // Its side, or the other one while it is hypnotised.
  int GetControllingSide() const;
  // The hero of the controlling side, null when it has none.
  type_hero* GetHero() const;
  // The hex beside its own toward its facing for a two-hex body; its own hex otherwise.
  int GetSecondHex() const;
  bool IsIncapacitated() const;
  bool IsTwoHex() const { return (creature.flags & CREATURE_TWO_HEX) != 0; }
  bool IsWarMachine() const { return (creature.flags & CREATURE_WAR_MACHINE) != 0; }
  bool IsGone() const { return (creature.flags & CREATURE_GONE) != 0; }
  bool HasEffect(int spell) const {
    return spell >= 0 && spell < BATTLE_EFFECTS && effectDuration[spell] > 0;
  }
  type_stack_link Link() const { return {static_cast<int8_t>(side), static_cast<int8_t>(slot)}; }

  // The neighbour of the body whose reference (rear) hex is `hex`, direction 0..7: 0..2 from the front
  // hex and 3..5 from the rear facing right (mirrored facing left), 6 the upper and 7 the lower middle
  // neighbour of a two-hex body; for a one-hex body 6 and 7 are the rear diagonals. -1 off the field.
  int GetAdjacentHexOfBody(int hex, int direction) const;

  // --- damage, luck and morale (battledamage.cpp) ---
  // Attack against a target (or none) and defence against an attacker (or none), by the spell effects,
  // the attacker kinds that pierce defence and the moat.
  int GetAttack(const type_battle_stack* target, bool ranged) const;
  int GetDefence(const type_battle_stack* attacker, bool ranged) const;
  // Defence as the damage rules see it: 0 under frenzy, else GetDefence.
  int GetDamageDefence(const type_battle_stack* attacker, bool ranged) const;
  int GetDefenceBonus() const;
  // Expected damage of one creature.
  double GetBaseDamage() const;
  // Raw damage of the whole stack; draws unless bless, curse or the average flag decide it.
  int RollDamage(bool average) const;
  // The bonus added to the raw damage; an estimate never draws nor logs.
  int ModifyDamage(int raw, bool ranged, const type_battle_stack* target, bool estimate, int walked) const;
  double GetDamageFactor(const type_battle_stack* target, bool ranged) const;
  double GetDamageReceivedFactor(bool ranged) const;
  int ComputeAttackDamage(const type_battle_stack* target, int raw, bool ranged, bool estimate, int walked,
                          int* fireShield) const;
  int DealDamage(type_battle_stack& target, int* damageDone, int* deaths, bool ranged);
  int TakeDamage(int amount);
  void TakeFireShieldDamage(int amount);
  void RollLuck();
  // What every stack of a side reads alike of its morale and luck: the army's numbers from its hero, its
  // town and the enemy, and what cancels them. The battle works them out once a side after each action,
  // from each hero's numbers against the other (GetArmyHeroNumbers, without the luck switch), given
  // beside the hero and null without one.
  struct SideMoraleLuck {
    bool luckCancelled = false;     // cursed ground or a no-luck artifact on either hero
    int armyLuck = 0;               // the army's luck (0 without an army)
    bool moraleCancelled = false;   // cursed ground
    int armyMorale = 0;             // the army's morale (0 without an army)
    bool noPositiveMorale = false;  // a no-morale artifact on either hero
  };
  static SideMoraleLuck ComputeSideMoraleLuck(const type_hero* ownHero, const ArmyHeroInfo* ownNumbers,
                                              const type_army* ownArmy, const type_town* town,
                                              const type_hero* enemyHero, const ArmyHeroInfo* enemyNumbers,
                                              const type_army* enemyArmy, bool cursedGround);
  // The stack's own luck and morale: the side's with its spells and its kind.
  void ComputeLuck(const SideMoraleLuck& sideValues);
  void ComputeMorale(const SideMoraleLuck& sideValues);
  int GetMorale() const;
  // count x hit points - damage in 64 bits, limited to the int range; 1 for a clone.
  int GetTotalHitPoints(bool lessPending) const;
  bool IsShooter() const { return (creature.flags & CREATURE_SHOOTS) != 0; }
  bool IsClone() const { return (creature.flags & CREATURE_CLONE) != 0; }
  bool Flies() const { return (creature.flags & CREATURE_FLIES) != 0; }
  bool Teleports() const { return kind == 54 || kind == 55; }

  // --- movement (battlemove.cpp) ---
  int GetSpeed() const;
  int GetAdjacentHex(int hex, int direction) const;
  int GetDirectionToStack(int hex, const type_battle_stack& stack, int stackHex) const;
  int GetStrikeDirection(int hex, const type_battle_stack& stack) const;
  bool IsAdjacentTo(int hex) const;
  bool CanOccupyHex(int hex, bool allowShift, int* out) const;
  // CanOccupyHex without the shift, for every hex at once: what a search asks before it floods.
  void MarkStandableHexes(std::array<bool, COMBAT_HEXES>& standable) const;
  bool CanReachHex(int hex);
  bool MoveTo(int hex, bool turnBack);
  bool WalkTo(int hex, bool turnBack);
  // One step of a walk. Unless the battle is hidden, the first step plays the first extra sound and the
  // start group and starts the repeating move sound before the walking group.
  void StepToNeighbour(int direction, bool last, bool first);
  // Unless the battle is hidden: the second extra sound, the move sound halted, the end group and one
  // standing frame. The stack stands (group 2, frame 0) afterwards either way.
  void EndMove();
  bool CanFlyTo(int hex) const;
  bool CanFlyNextTo(int targetHex) const;
  bool CanLandNextTo(int bodyHex, int targetHex) const;
  void FlyTo(int hex, bool turnBack);
  void AnimateFlight(int hex);
  void TeleportTo(int hex, bool turnBack);
  void AnimateTeleport(int hex);
  bool TriggerHexEffects(bool moving);
  // Walks the last searched path (gpSearchArray's), as far as the speed carries it outside the tactics
  // phase; true when it arrived without being stopped.
  bool WalkSearchedPath(bool turnBack);
  // Turns the body to the other side; a two-hex body keeps the hexes it covers. In a presented battle
  // the turn is animated unless asked not to be.
  void TurnAround(bool animate = true);

  void LinkAuras();
  void UnlinkAuras();
  void ReleaseBindings();
  void ResetRetaliations();
  void RecomputeHitPoints();

  // Spell effects and round processing (spelleffects.cpp).
  // Puts an effect on the stack, or refreshes one already there (longer duration, higher level, the
  // strengths of the first application kept). The hero is the caster, null for a creature or event.
  void ApplySpellEffect(int spell, int duration, int skillLevel, const type_hero* caster);
  // Ends one effect and undoes what it changed; nothing for an inactive effect or for 47.
  void RemoveSpellEffect(int spell);
  // Ends every effect but 47.
  void RemoveAllSpellEffects();
  // Event 1 (the stack acted) ends berserk; event 2 (it was hit) ends blindness, stone and paralysis.
  void EndEffectsOnEvent(int event);
  // The round's countdown of every effect but frenzy, then of the life rounds of a timed stack.
  void CountDownEffects();
  void StartRound();
  void StartTurn();
  // Takes a dead or vanishing stack off the field (a corpse, or a mark among the vanished), with its clone.
  void Kill();
  // Heals the top creature and ends the harmful effects.
  void Cure(int skillLevel, int power, const type_hero* caster);
  // The other living stacks nearest to this one (by the search's cost when it cannot shoot).
  void FindClosestStacks(type_stack_list& out) const;
  // The pending action of a berserk stack whose turn it is.
  void ChooseBerserkAction();
  // It can shoot now: the ballista, or a shooter with shots left, not engaged, not deeply forgetful.
  bool CanShoot() const;
  // Whether the stack's spell-like ability can be used on a hex now; the raising abilities' test and
  // amount; the abilities themselves (battle action 10).
  bool CanUseAbilityAt(int targetHex) const;
  bool CanRaiseAt(int targetHex) const;
  int GetRaiseAmount(const type_battle_stack& target) const;
  void ResurrectAt(int targetHex);
  void UseAbility(int targetHex);
  // The effect count equals the effect list's length, every listed effect is active and listed once.
  bool EffectsConsistent() const;

  // --- attacks and shots (battleattack.cpp) ---
  // Whether the other stack is an enemy: either berserk, else a different controlling side; never itself.
  bool IsHostile(const type_battle_stack* other) const;
  // A hostile stack other than the excluded one stands next to either body hex.
  bool IsEngaged(const type_battle_stack* excluded) const;
  // Bit d set when neighbour d of the body at the hex does not qualify: off the field, or by the test
  // (0 not the current target, 1 empty or not hostile, 2 empty). Bits 6, 7 always set for one hex.
  uint8_t GetNeighbourMask(int hex, int test) const;
  // The directions a strike from the hex at the target hits: all of them but for kind 47, which hits
  // the direction to the target and its two neighbours in the ring.
  int GetAttackDirections(int fromHex, const type_battle_stack& target, int targetHex) const;
  // The attack action on the stack at a hex: a shot when the stack can shoot, else a melee attack from
  // where it stands. False when there is nothing to attack there.
  bool AttackStackOnHex(int targetHex, bool turnBack);
  void ShootTarget();
  void Shoot(type_battle_stack& target);
  void FlyMissile(type_battle_stack& target);
  void MeleeAttack(int direction);
  // One blow; true when the target may not answer it.
  bool Strike(type_battle_stack& target, int direction);
  void StrikeAllAround(uint8_t skipMask, int* damageOut, int* deathsOut, int* fireShieldOut);
  bool ApplyAttackAbility(type_battle_stack& target);
  void ApplyAfterAttackEffects(type_battle_stack& target, int damageDone, int deaths, int hitPointsBefore);
  // The catapult-shot action of kinds 94, 95 and 118 at the wall target on a hex.
  void CatapultAttack(int targetHex);
  void CatapultRoll(int target, int row);
  void CatapultShot(int target, int damageDone);

  // --- values for the computer player (battlevalue.cpp) ---
  double GetUnitFightValue(int opposingDefence, int opposingAttack, bool ranged) const;
  int GetFightValue(int opposingDefence, int opposingAttack) const;
  int GetDamageFightValue(int opposingDefence, int opposingAttack, bool ranged, int amount, bool fixed) const;
  void SetPendingDamage(int amount);
  int RecordThreat(const type_battle_stack& other, int value, int distance);
  int GetTurnsToReach(int speed) const;
  int GetTurnsToReachThreat() const;
  // It would answer a melee strike of the attacker.
  bool PassesAIActionTest(const type_battle_stack& attacker) const;
  // It cannot act: blind, stone, paralysed, gone, or the first-aid tent or the ammunition cart.
  bool HasBlockingStateOrKind() const;
  // --- drawing and animation (battlefield.cpp, battledraw.cpp) ---
  // Average sign of the spell effects on the stack (-1 hostile, 1 friendly); 0 without effects or with
  // only neutral ones.
  double GetEffectBalance() const;
  // Plays frames 0 .. frames - 1 of a sprite group (all for a negative count) over the still battlefield
  // and leaves the last one shown; nothing unless the battle is presented. The attack, shot and reaction
  // animations of the battle call this with their groups. A frame time of 0 paces by the group (the
  // walking group by the walk time, others 100 ms), scaled by the battle speed; any other is scaled too.
  void PlayAnimationGroup(int group, int frames, uint32_t frameTime = 0);
  // Shows the stack's present pose (group, frame, drawing offsets) over the still battlefield: restored
  // over the last pose's rectangle (the combat manager's, kept across groups and steps) and the new one,
  // presented after the frame's wait; the new pose's rectangle becomes the last. Nothing unless the
  // screen is shown.
  void ShowPose(uint32_t frameTime);
  // The walking frames of a flight on a shown screen: the body carried from its hex to the destination's
  // position, between the start and end groups that AnimateFlight plays (battlemove.cpp).
  void FlyOnScreen(int destination);
  // Draws the stack at its hex's screen position (x, y) into the screen buffer; alone: the stack by
  // itself over the background (no outline, no spell effect over it).
  void DrawStack(int x, int y, bool alone);
  // Whether a neighbour in direction 0..5 lies behind the stack.
  bool IsFacingAway(int direction) const;
  // Takes the stack out of the battlefield background, so that it can be animated by itself.
  void RedrawAlone();
  // Sets the highlighted mark (mouse over); whether it changed.
  bool SetHighlighted(bool flag);
  // The body's centre x and the creature's front x on the battlefield.
  int GetCentreX() const;
  int GetFrontX() const;

  uint8_t strikeMarker = 0;
  uint8_t strikeGroup = 0;
  int32_t layerState = 4;
  int32_t targetSide = -1;
  int32_t targetSlot = -1;
  int32_t targetHex = -1;
  uint8_t hitMarker = 0;
  uint8_t shootingMark = 0;
  int8_t reactionGroup = -1;
  uint8_t reactionFrameCount = 0;
  uint8_t reactionFinished = 0;
  int32_t cloneSource = -1;
  int32_t clone = -1;
  int32_t lifeRounds = -1;
  uint8_t moving = 0;
  uint8_t redrawnAlone = 0;
  int32_t kind = -1;
  int32_t hex = 0;
  int32_t group = 2;
  int32_t frame = 0;
  int32_t facing = 1;
  int32_t stepDirection = 0;
  int32_t count = 0;
  int32_t countShown = -1;
  int32_t temporarilyRaised = 0;
  int32_t damage = 0;
  int32_t armySlot = -1;
  int32_t startingCount = 0;
  int32_t startingSpeed = 0;
  int32_t baseWalkTime = 0;
  int32_t baseHitPoints = 0;
  int32_t luckyStrike = 0;
  type_creature creature;
  uint8_t wasHit = 0;
  uint8_t dying = 0;
  int32_t pendingReactionEffect = -1;
  uint8_t hitByCurrentAttack = 0;
  // Its fire shield answered the current attack: the shield's flames play over it when the attacker burns.
  uint8_t firedShield = 0;
  int32_t side = 0;
  int32_t slot = 0;
  uint32_t animationClock = 0;
  int32_t drawOffsetY = 0;
  int32_t drawOffsetX = 0;
  type_creature_anim anim;
  CSprite* sprite = nullptr;
  CSprite* missileSprite = nullptr;
  int32_t bodyHeight = 0;
  sample* sounds[BATTLE_SOUNDS] = {};
  int32_t effectCount = 0;
  int32_t effectDuration[BATTLE_EFFECTS] = {};  // rounds left, 255 until removed by an event
  int32_t effectLevel[BATTLE_EFFECTS] = {};
  std::vector<int32_t> effectList;
  float colourShift = 0.0f;
  int32_t retaliationsLeft = 1;
  int32_t blessBonus = 0;
  int32_t curseMalus = 0;
  int32_t wardLevel = 0;
  int32_t bloodlust = 0;
  int32_t precision = 0;
  int32_t weakness = 0;
  int32_t stoneSkin = 0;
  int32_t prayer = 0;
  int32_t mirth = 0;
  int32_t sorrow = 0;
  int32_t fortune = 0;
  int32_t misfortune = 0;
  int32_t slayerLevel = 0;
  int32_t hexesWalked = 0;
  int32_t counterstrikeBonus = 0;
  float frenzyFactor = 0.0f;
  float blindRetaliationFactor = 0.0f;
  float fireShieldFactor = 0.0f;
  float hitPointFactor = 1.0f;
  float protectionFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // air, fire, water, earth
  float shieldFactor = 1.0f;
  float airShieldFactor = 1.0f;
  uint8_t retaliatingBlind = 0;
  uint8_t retaliatingParalysed = 0;
  int32_t mirrorChance = 0;
  int32_t forgetfulnessLevel = 0;
  float slowFactor = 1.0f;
  int32_t hasteBonus = 0;
  int32_t diseaseDefence = 0;
  int32_t diseaseAttack = 0;
  uint8_t nativeTerrain = 0;
  int32_t defendBonus = 0;
  int32_t morale = 0;
  int32_t luck = 0;
  uint8_t turnStarted = 0;
  uint8_t highlighted = 0;
  type_stack_list binds;
  type_stack_list boundBy;
  type_stack_list auraTargets;
  type_stack_list auraSources;
  int32_t pendingDamage = 0;
  type_stack_link nearestThreat;
  int32_t threatValue = 0;
  int32_t threatDistance = 0;
  uint32_t reachMask = 0;
};

// Marks every hex where the stack could be put directly and every enemy next to one, at cost 1
// (battlesearch.cpp).
void MarkAllFreeHexes(type_battle_stack& stack, int side);
// Both hatred pairs ways round.
bool AreHatedKinds(int a, int b);
// Returned fire-shield damage of a strike of e on the target with its remaining hit points.
int ComputeFireShieldDamage(int e, const type_battle_stack& attacker, const type_battle_stack& target,
                            int remaining);
// Estimates for the computer player and the aiming display; they never draw, log or play sounds.
int EstimateStackDamage(const type_battle_stack& attacker, const type_battle_stack* target, bool ranged, int n,
                        bool limit, int walked);
int ExpectedDamageFromHealth(const type_battle_stack& attacker, int health, const type_battle_stack* target,
                             bool ranged, int walked);

// A battle sprite by name, or null when the data set has none of that name (then nothing is drawn).
CSprite* GetBattleSprite(const char* name);
// The stack a link names in the running battle; null for an empty or bad link.
type_battle_stack* GetLinkedStack(type_stack_link link);
