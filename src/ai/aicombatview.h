// The computer player's measures of a battle: what a stack and a side are worth, what a strike, an
// exchange or a shot gains and costs, whom each stack reaches and how soon, who acts next, whether a side
// is ahead at range, and what the coming round is likely to destroy. Every rule of damage, speed and
// reach is the battle's own (EstimateStackDamage, the stack's values, the battlefield search); nothing
// here changes the battle but the computer player's notes on the stacks (threats, turn-order rank,
// pending damage) and draws nothing. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class combatManager;
struct type_battle_stack;

// Creature flags the computer player reads beside the battle's own.
constexpr uint32_t CREATURE_NO_MELEE_PENALTY = 0x1000;
constexpr uint32_t CREATURE_AREA_SHOT = 0x100000;

// Difficulty of the game (0..4, 0 without a game).
int AIDifficulty();
// Strong play for a side: the difficulty reaches the level, or the side is a human seat (automatic
// combat plays at full strength).
bool AIStrongPlay(const combatManager& manager, int side, int level);
// Blind or paralysed (stone or paralysis).
bool AIIsDisabled(const type_battle_stack& stack);
bool AIIsTentOrCart(const type_battle_stack& stack);
// A stack of the battle with creatures on the field.
bool AIIsLiving(const type_battle_stack& stack);
// The round's planned damage (pending damage) kills the stack.
bool AIIsDeadByPending(const type_battle_stack& stack);
// The creatures a health amount of the stack stands for, the wounded one counted.
int AICreaturesAlive(const type_battle_stack& stack, int health);
// The balance class 1..7 of two side values (1: far apart or nothing on one side, 7: almost equal).
int AIBalanceClass(int a, int b);

// The computer player's view of one battle side.
struct type_AI_battle_view {
  type_AI_battle_view(combatManager& manager, int side);

  // Health as the view counts it: count x hit points - damage (1 for a clone), less pending damage in
  // planning, not below 0.
  int Health(const type_battle_stack& stack) const;
  // The fight value a loss of `amount` health takes from the stack (the wounded top creature counted
  // when the loss finishes it; a clone count x unit / 5); kill-count counts 1000 a creature.
  int LossValue(const type_battle_stack& stack, int amount, bool ranged, bool killCount) const;
  double UnitValue(const type_battle_stack& stack, bool ranged) const;

  // A strike of a on b; healths change (not below 0).
  static void SimulateStrike(const type_battle_stack& a, int& healthA, const type_battle_stack& b,
                             int& healthB, bool ranged, int distance);
  void SimulateExchange(const type_battle_stack& a, int& healthA, const type_battle_stack& b, int& healthB,
                        bool ranged, int distance) const;
  int ExchangeValue(const type_battle_stack& a, int healthA, const type_battle_stack& b, int healthB,
                    bool ranged, int distance) const;
  int AttackValue(const type_battle_stack& a, const type_battle_stack& b, bool ranged, int distance) const;
  // Needs the target side's threat records current.
  int ShotValue(const type_battle_stack& shooter, const type_battle_stack& target) const;
  int DuelValue(const type_battle_stack& a, const type_battle_stack& b) const;

  combatManager& manager;
  int32_t attackOffset = 0;
  int32_t defenceOffset = 0;
  uint8_t outnumbered = 0;
  uint8_t planning = 0;
  int32_t ownValue = 0;  // with disabled stacks
  int32_t enemyValue = 0;
  int32_t ownActive = 0;  // without them
  int32_t enemyActive = 0;
  int32_t balanceClass = 1;
  int32_t side = 0;
  int32_t otherSide = 1;
};

int AISideFightValue(const combatManager& manager, int side, int attackOffset, int defenceOffset,
                     bool includeDisabled);
// The threat records of a side's stacks: each one's nearest target, its value and distance, and whom it
// reaches within a turn. In this-turn mode only the enemies that act no later than the stack count.
void AIRecordThreats(combatManager& manager, int side, const type_battle_stack* excluded, bool thisTurn,
                     const type_AI_battle_view& view);

// Turn order: the initiative of a stack, and the ranks of all living stacks (higher acts earlier).
int AIGetInitiative(const combatManager& manager, const type_battle_stack& stack);
void AIComputeTurnOrder(combatManager& manager, std::vector<type_battle_stack*>* order);
// The turn-order rank of a stack of the running battle (the computer player's note, 0 before any order
// and for a stack that was not in the last one).
int& AITurnRank(const type_battle_stack& stack);

int AIStrikeValueOnTarget(const type_battle_stack& a, const type_battle_stack& b, int budget,
                          const type_AI_battle_view& view);
int AIDrawRetaliationValue(combatManager& manager, const type_battle_stack& acting,
                           const type_battle_stack& target, const type_AI_battle_view& view);
// What the enemy's area shooters, breath and hero area spells can take of the stack this turn.
int AIAreaDamageOnStack(combatManager& manager, int enemySide, const type_battle_stack& stack, uint32_t mask,
                        const type_AI_battle_view& view);
bool AIHasRangedAdvantage(combatManager& manager, const type_AI_battle_view& view);
bool AIIsHoldingCastle(combatManager& manager, const type_AI_battle_view& view);

// The round ahead, booked as pending damage on the stacks.
void AISimulateRound(combatManager& manager, int side, bool both);
size_t AISimulateSideActions(combatManager& manager, const std::vector<type_battle_stack*>& order,
                             size_t first, int side);
void AIApplyExpectedStrike(type_battle_stack& a, type_battle_stack& b, int distance, bool ranged,
                           bool withoutFireShield);
void AIApplyExpectedAttack(combatManager& manager, type_battle_stack& a, int hex, type_battle_stack& b,
                           int targetHex, int side);
void AIApplyExpectedExchange(combatManager& manager, type_battle_stack& a, type_battle_stack& b, int side);

// Wall geometry of a siege: the wall hex of a row, and whether a hex lies on or behind the wall line.
int AIWallHexOfRow(int row);
bool AIIsBehindWall(int hex);
