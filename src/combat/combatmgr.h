// The combat manager (gpCombatManager): the one object that runs every battle, built closed at start-up
// and re-initialised for each battle, never allocated anew. It owns the 187 hexes, the 2 x 21 battle
// stacks, the obstacles, the siege state and the battle's results. The map side fills it with
// InitCombat, then runs it in place of the current manager: Open, ProcessMessage for each message until
// the end-of-battle command, Close. A hidden battle (IsBattleHidden) runs with no window, sound or
// drawing and with the same rules and random numbers; the battle-start sample and music take the
// cosmetic stream, so the field is the same shown and hidden.
//
// Game thread only. Battle rule draws go through the rule generator (base/random.h) after InitCombat
// seeds it from the battle's map position.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "combat/battlestack.h"
#include "combat/combathex.h"
#include "combat/obstacles.h"
#include "combat/siegehexes.h"
#include "combat/siegewalls.h"
#include "game/hero.h"
#include "shell/manager.h"

class Bitmap16Bit;
class Bitmap816;
struct BattlePaletteCycle;
class CSprite;
class sample;
class type_army;
class type_hero;
class type_town;
struct type_map_cell;
struct EventMessage;

// The fort levels of a siege.
enum : int32_t { FORT_NONE = 0, FORT_FORT = 1, FORT_CITADEL = 2, FORT_CASTLE = 3 };
// Gate states.
enum : int32_t { GATE_DESTROYED = 0, GATE_OPEN = 1, GATE_MOVING = 2, GATE_CLOSED = 3 };
// Battlefield terrains besides the map's own: the ship deck.
constexpr int32_t BATTLE_TERRAIN_SUBTERRANEAN = 6;
constexpr int32_t BATTLE_TERRAIN_SHIP = 8;
constexpr int32_t BATTLE_TERRAIN_BEACH = 1;
constexpr int32_t BATTLE_NO_WINNER_YET = 3;
constexpr int TOWN_KIND_COUNT = 8;
// The hero animation bytes, four a side (side x 4 + these): the battle code requests a hero's group 2
// (A) or group 3 (B) portrait animation; the battlefield marks what it played.
enum : int {
  HERO_ANIM_REQUEST_A = 0,
  HERO_ANIM_REQUEST_B = 1,
  HERO_ANIM_PLAYED_A = 2,
  HERO_ANIM_PLAYED_B = 3,
};

// What the battle needs of other subsystems that later work fills in. Every entry may be null; the
// battle then goes without it.
struct CombatHooks {
  // Siege walls, land mines and towers of a siege (the siege's own rules).
  void (*setupSiege)() = nullptr;
  // The combat screen of a shown battle: the screen faded out with the cursor hidden, the window created
  // with the tactics flag, added to the window manager and drawn unseen; removed and deleted at Close,
  // after the screen has faded out. False when it could not be made: "Out of memory!" and the orderly
  // exit. Once the first stack is picked the drawn screen fades in with the cursor back.
  bool (*openWindow)(bool tactics) = nullptr;
  void (*showOpenedWindow)() = nullptr;
  void (*closeWindow)() = nullptr;
  // Network play: the chat log resumes after its pause, and the pause handler goes in front of the
  // session's current handler (taking its held message) at Open and out again (giving it back) at Close.
  void (*resumeChatLog)() = nullptr;
  void (*installPauseHandler)() = nullptr;
  void (*removePauseHandler)() = nullptr;
  // A shown tactics phase tells the local human player how placement works, once.
  void (*showTacticsHint)() = nullptr;
  // The chat log's lines changed since the overlay was composed (the battlefield then goes up whole).
  bool (*chatLogChanged)() = nullptr;
  // A stack's turn begins on a shown battle (the command bar's buttons for a local human, or none), and
  // a round begins.
  void (*turnStarted)(bool localHuman) = nullptr;
  void (*roundStarted)(int round) = nullptr;
  // The combat screen's status log; an effect animation played over a stack.
  void (*addLogText)(const char* text) = nullptr;
  void (*playStackEffect)(int animation, const type_battle_stack& stack) = nullptr;
  // In place of the manager's fire-wall and land-mine triggers on a hex a stack touches (true when one
  // struck); null: the manager's own TriggerFireWall and TriggerLandMine.
  bool (*triggerFireWall)(int hex, type_battle_stack& stack, bool moving) = nullptr;
  bool (*triggerLandMine)(int hex, type_battle_stack& stack, bool moving) = nullptr;
  // The user's input handling of a battle (clicks, keys, the command bar); its answer is ProcessMessage's
  // unless it chose an action (pending action set). Null: the user's turn waits.
  int (*handleInput)(EventMessage& msg) = nullptr;
  // A shown battle's message box: the general text row formatted with a name, OK (false) or yes/no (the
  // answer). Null: OK boxes are not shown and questions are answered no.
  bool (*askQuestion)(int row, const char* name, bool yesNo, int gold) = nullptr;
  // A shown battle's status log line of a general text row with a name and a number.
  void (*logRow)(int row, const char* name, int number) = nullptr;
  // The ending of a shown battle: the results window for a viewing side (experience, time-out). The
  // learnt-spell and captured-artifact boxes that follow it are the general message box's.
  void (*showResults)(int viewingSide, int64_t experience, int timeout) = nullptr;
  // The arrow towers' shots of a round (siege).
  void (*towersShoot)() = nullptr;
  // The automatic catapult's choice (siege): true when it chose an action.
  bool (*catapultChoice)() = nullptr;
};
extern CombatHooks gCombatHooks;

// The armies and town of a battle as they arrive (from the map or from a peer), checked before use:
// town kind 0..7, army kinds -1..121, counts >= 0. False, with a log line naming the fault, for a bad one.
bool CheckBattleSetup(const type_army* attacker, const type_army* defender, const type_town* town);

// The battlefield drawing's three save-under buffers of the manager, "SaveScreenPreGrid" 683 x 472,
// "SaveScreenPostGrid" 800 x 600 and "combatMouseBackground" 855 x 52: made once, by the first InitCombat
// while the graphics run (they carry HD textures), and deleted with the manager. A second call keeps those
// made.
enum : int { COMBAT_BUFFER_PRE_GRID = 0, COMBAT_BUFFER_POST_GRID = 1, COMBAT_BUFFER_MOUSE = 2 };
void CreateCombatScreenBuffers();

// The combat screen's effect players in the battle's hooks: effects over a stack (with or without a
// sample) and spell animations at a hex, where nothing else plays them.
void InstallBattleEffectHooks();
// Stops and lets go the samples a cast started and nobody awaited (the battle's art is released).
void ReleaseCastSamples();

// Rows of a cell saved under a cursor highlight at a cell y: 52, fewer near the battlefield's bottom.
int HighlightSaveRows(int cellY);
// Where an effect frame of w x h goes (its top-left corner) by the animation's placement kind: at a hex
// (0 standing on the hex's bottom edge, 1 centred above its centre, 4 from its cell's left edge, any
// other over the whole field at the keep flag's value), and over a stack (0 standing on its hex, 1 and
// 15 centred on its body, 2 above its body, 3 at its front).
void EffectPlacementAtHex(int kind, bool keep, int w, int h, int centreX, int centreY, int cellX, int cellY, int& x,
                          int& y);
void EffectPlacementOverStack(int kind, int w, int h, int centreX, int hexY, int bodyHeight, int frontX,
                              bool facingRight, int& x, int& y);

// Over the 7 x 7 cells around a map position on its level, clipped to the map: 0, 1 or 2 by which group
// of surrounding object kinds is the most common (the background's variant).
int ClassifyBattleSurroundings(uint32_t position);

class combatManager : public baseManager {
 public:
  combatManager();
  ~combatManager() override;

  // Prepares a battle and answers the background picture's file name; null (nothing prepared) when the
  // set-up fails CheckBattleSetup.
  const char* InitCombat(uint32_t mapPosition, type_hero* attackerHero, type_army* attackerArmy,
                         int defenderOwner, type_town* town, type_hero* defenderHero, type_army* defenderArmy,
                         int x, int y, bool bankBattle);
  int Open(int priority) override;
  void Close() override;

  bool IsBattleHidden() const;
  type_battle_stack* GetActiveStack();
  bool CanCastSpells(int side, bool needsSpellBook) const;

  // A stack made during the battle in the first free slot of the side (or a slot of a gone summoned
  // stack); its slot, or -1 when no slot is free or the hex is taken.
  int AddStack(int side, int kind, int count, int hex, uint32_t flags, bool animate);
  // The side's surviving stacks back into its army (not gone, clones, war machines, or for an owned side
  // summoned stacks).
  void WriteBackArmy(int side);
  // Settles the end of a battle: raised-for-the-battle creatures leave, the armies are written back, the
  // defender's hero gets its own skills again, sounds stop, the cursor is free again.
  void EndBattle(int winner);

  // The parts of Open, each usable alone.
  void ResetBattleState();
  void SetupStacks(bool bankBattle);
  void BuildNeighbourTable();
  void SetupHexGeometry();
  void ChooseBattlefield();
  const char* ChooseBackground();
  void PlaceObstacles();
  bool PlaceObstacle(int kind);
  int PlaceObstacleGroup(int terrainBit);
  void MarkObstacleHexes(const type_obstacle& record, int index, int base, int32_t flag);
  void RemoveObstacle(int index);
  // Asked for every hex of every search: the common case is inline, the gate's rule apart.
  bool IsHexBlocked(int hex) const {
    if (!IsHexOnField(hex)) return true;
    if (fortLevel > FORT_NONE && (hex == SIEGE_GATE_MOAT_HEX || hex == SIEGE_GATE_HEX))
      return IsGateHexBlocked();
    return (hexes[hex].flags & HEX_BLOCKED) != 0;
  }
  bool IsGateHexBlocked() const;
  // A long shot, at half damage: from the shooter's front hex more than 10 hexes to the target (to both
  // hexes of a two-hex target), unless the shooter's hero wears the artifact that lifts it.
  static bool HasRangePenalty(const type_battle_stack& shooter, const type_battle_stack& target);
  bool IsEnemyAdjacentToHex(const type_battle_stack& stack, int hex, const type_battle_stack* excluded) const;
  void SetStackHexes(const type_battle_stack& stack, int hex);
  void ClearStackHexes(const type_battle_stack& stack);
  void LoadBattleArt();
  void ReleaseBattleArt();
  void StopStackSounds();
  void UpdateMoraleAndLuck();
  // The spell animation of an index (kept while the same index is asked again); none while the battle
  // is not presented or for an index outside 0..81. Given back by ReleaseBattleArt and by the next Open.
  CSprite* LoadSpellAnimation(int index);
  // Moat and wall lines of a siege (siegelines.cpp); without a fort no hex is a moat hex and no line
  // crosses a wall.
  bool IsMoatHex(int hex) const;
  bool HasWallShotPenalty(int side, int fromHex, int toHex) const;
  bool LineCrossesNoWall(int fromHex, int toHex) const;

  // --- the siege: walls, gate, towers and the catapult's choice (siege.cpp) ---
  // The walls' hit points and presence, the wall hexes blocked, the moat mines; then the towers.
  void SetupSiegeWalls();
  void SetupTowers();
  // A wall target (0..7) loses hit points; at 0 its piece falls (a breach, the gate destroyed, a tower
  // and its cover gone). Damage of 0 or less changes nothing.
  void DamageWall(int target, int damage);
  bool IsWallTargetUsable(int target) const;
  // The living towers shoot at the attacker (the keep, then at a castle tower 1 and tower 2).
  void ShootTowers();
  void TowerShot(int tower);
  // The strength n of a tower's shot: the town's tower strength, halved (rounded up) for towers 1, 2.
  int GetTowerShotStrength(int tower) const;
  // The attacker's stack a tower shoots at (battle slot) for the damage the tower will deal, -1 when
  // none is left: the computer player's choice (ai/airetreat.cpp), which rewrites the attackers' threat
  // notes.
  int AIChooseTowerTarget(int expectedDamage);
  // The automatic catapult: true when it set the pending action.
  bool CatapultChoice();
  bool NeedsGateOpened(const type_battle_stack& stack, int hex) const;
  void OpenGate();
  void CloseGate();
  void CloseGateIfFree();
  // The keep's and towers' lines (empty below a citadel), and the box or pop-up that shows them.
  std::string FormatTowerInfo(int piece, int strength) const;
  std::string BuildTowerInfo() const;
  void ShowTowerInfo(bool rightClick);
  // Hit points left, hit points at the start and presence of the 18 siege pieces.
  int32_t wallHitPoints[SIEGE_PIECES] = {};
  int32_t wallStartHitPoints[SIEGE_PIECES] = {};
  int32_t wallPresent[SIEGE_PIECES] = {};
  // The keep (0), tower 1 (bottom of the field) and tower 2 (top): their shooter figures.
  struct SiegeTower {
    int32_t kind = -1;  // -1: no tower
    CSprite* sprite = nullptr;
    CSprite* missile = nullptr;
    const char* missileName = nullptr;  // the town kind's missile sprite
    int32_t x = 0, y = 0;
    int32_t facing = 0;
    int32_t state = 0, group = 0, frame = 0;
  };
  SiegeTower towers[3];

  // --- the siege's pictures (siegedraw.cpp) ---
  // The town kind's pieces, loaded with a presented siege's art; a picture the data set lacks is skipped.
  void LoadSiegeArt();
  void ReleaseSiegeArt();
  // The moat and its lip into the prepared background.
  void DrawSiegeBackground(Bitmap16Bit* background);
  // The top wall, the siege's background piece: whole at its place, behind the heroes and all that stands.
  void DrawSiegeBackgroundPiece();
  // The pieces keyed to a hex (or to 255 before the rows, 200 and 251 after them), sliced around their
  // anchor so that the rows in front cover them; step is the row's drawing direction.
  void DrawSiegeWallPieces(int key, int step);
  // The drawbridge of the gate's state at row 5, and its second piece after the row while it is open.
  void DrawDrawbridge(bool second);
  // The moat's front edge over the feet of a stack on a moat hex.
  void DrawMoatStrip(int hex);
  bool IsMoatStripHex(int hex) const;
  void DrawTowerShooter(int tower);
  // Where a piece's picture stands on the field and the hex it is keyed to (-1: drawn otherwise);
  // false for a number that is no piece.
  static bool GetSiegePiecePlace(int piece, int* x, int* y, int* anchor);
  Bitmap816* siegeArt[SIEGE_PIECES][SIEGE_PIECE_PICTURES] = {};
  // Set while a stack in the moat is drawn again over the moat's edge: its count box only.
  uint8_t drawingOverMoat = 0;

  // --- the turn loop (battleturn.cpp) ---
  // Answers 2 when the battle has ended (the message then carries the end-of-battle system command).
  int ProcessMessage(EventMessage& msg) override;
  // Picks and activates the next stack; false when the round is over.
  bool NextStack(bool moraleCheck);
  void ActivateStack(int side, int slot);
  void GoodMoraleCheck(int side, int slot);
  bool BadMoraleCheck(int side, int slot);
  void BeginStackTurn();
  bool IsComputerControlled();
  void ComputerSideTurn();
  // The computer player's battle decisions that are not a stack's move (ai/airetreat.cpp,
  // ai/aispellcaster.cpp): whether the side to act leaves the battle, whether its attack on a closed
  // castle is hopeless, and the hero's spell before a stack acts (pending action 1 when it casts).
  bool AIShouldRetreat();
  bool AIIsSiegeHopeless();
  bool AICastHeroSpell();
  void NewRound();
  void TowersAtRoundStart();
  bool IsOutsidePlacementZone(int side, int hex) const;
  void ResetIdleTimers();
  // The tactics phase ends (the local user's button, the computer's lead at a round start, or the peer's
  // 1008): the first round of the fight starts.
  void EndTacticsPhase();
  // Message 1008 to the player of the side opposite to the side to act (network games only).
  void SendTacticsDone();
  // Whether this battle is fought between two machines: a session open, both sides owned by human seats.
  bool IsNetworkBattle() const;
  // The hero of the side to act is allowed and able to cast now (not cast this round, spells possible).
  bool CanHeroCastNow(int side) const;
  // The computer player may consider a hero spell for the side to act now: a stack that is no war
  // machine acts, its hero can cast, neither hero forbids spells, and a person's seat has handed its
  // spells to automatic combat or the battle is not shown.
  bool ComputerMayCastHeroSpell();
  // Whether the command bar offers the command (a COMBAT_ID_* of the bar) to the side to act: surrender
  // only between two heroes and never to a town's defender, retreat only to a hero (a town's defender
  // only from a town of kind 6 with building 17), the spellbook to a hero with a book who has not cast
  // this round, wait outside the waiting pass, defend; options and automatic combat always. Placing the
  // stacks before the battle offers neither the spellbook, wait nor defend.
  bool CommandOffered(int32_t id) const;

  // --- the battle's input (battleinput.cpp) and status texts (combatstatus.cpp) ---
  // The person's mouse, keys and command bar while this machine decides (or, while a peer decides, the
  // hovering and information alone). Answers 1.
  int HandleInput(EventMessage& msg);
  // The cursor mode of a hovered hex (-1 none, 252..255 the heroes, keep and tower); records the pointed
  // target in the active stack.
  int GetCursorMode(int hex);
  // The click of a cursor mode on the hovered hex: a pending action, or a window.
  void ClickAction(int mode);
  void RightClickInfo(int hex);
  // The attack table of the melee cursor on an enemy at a hex, and the sector the pointer is in.
  void ComputeAttackDirections(int hex);
  void ChooseAttackSector(int x, int y, int hex);
  void ShowStackInfo(const type_battle_stack* stack, bool rightClick);
  void RunOptionsWindow();
  void SetDisplayOptions(int grid, int cursorShadow, int movementShadow, bool redraw);
  void SetHoverHighlight(int hex);
  void DropHoverHighlight(bool redraw);
  void HighlightActiveStack();
  void DropHoverAnimations();
  void RefreshControlState();
  // The status text of a cursor mode for the active stack (into the text); true when it is forced (shown
  // over held battle messages). ShowActionStatus builds it and shows it on a shown battle's status line.
  bool BuildActionStatus(int type, std::string& text);
  void ShowActionStatus(int type);
  bool GetAbilityHoverText(std::string& text, const type_battle_stack& active);
  void GetAbilityStatusText(std::string& text, const type_battle_stack& active, int hex);

  // --- actions and their messages (battleaction.cpp) ---
  int ExecuteAction(EventMessage& msg);
  bool MeleeAction(EventMessage& msg);
  void FirstAidAction(type_battle_stack& tent);
  void FirstAidTentChoice();
  // Message 1014; true when it ended the battle.
  bool OnPlayerLeft(int32_t networkId, EventMessage& msg);
  // A received battle message (1004, 1006, 1008, 1014, 1015): 1 taken, 2 the battle ended, 0 not a
  // battle message or refused.
  int HandleBattleMessage(const std::vector<uint8_t>& message, EventMessage& msg);
  // The attack of the active stack on the stack at a hex (a shot or a melee attack), then the end of
  // its berserk; nothing for a hex without a stack to attack.
  void StrikeStackOnHex(type_battle_stack& attacker, int hex);

  // --- reactions, flights and damage lines (battlereact.cpp) ---
  // The stacks an attack or spell touched react together (shown only), then the results settle, shown
  // and hidden alike: pending reaction effects are cast, the dying are killed (side 0 then side 1 in
  // slot order, a war machine lost by its hero), vanished stacks leave, every mark is reset.
  void PlayReactions(int animation, bool resetArea);
  void FadeOutRemovedStacks();
  // The damage line of the status log (shown only): the source's name and count, the damage, and the
  // kills of the target (null: creatures in general).
  void LogDamage(const char* attackerText, int attackerCount, int damage, const type_battle_stack* target,
                 int kills);
  // The damage line as text (the log's, also for tools).
  std::string FormatDamageLine(const char* attackerText, int attackerCount, int damage,
                               const type_battle_stack* target, int kills) const;
  // Flights drawn step by step through the screen's hooks; nothing when the battle is not presented.
  void FlyMissileByFrame(int fromX, int fromY, int toX, int toY, const float* angles, CSprite* sprite);
  void FlyMissileBySprites(int fromX, int fromY, int toX, int toY, int angleCount, const float* angles,
                           CSprite* const* sprites);
  void FlyArcMissile(int fromX, int fromY, int toX, int toY, CSprite* sprite);
  // Sets a pending action (kind and the three parameters).
  void SetPendingAction(int kind, int parameter1, int targetHex, int parameter3);

  // --- the end of a battle (battleend.cpp) ---
  bool CheckBattleOver(EventMessage& msg);
  bool AnySideOut() const;
  bool SideHasWon(int side) const;
  void QuickResolve();
  int64_t GetLossValue(int side) const;
  int64_t ComputeExperience(int winnerSide) const;
  void AddRaisedCreatures(int side);
  void LearnNotedSpells(int side);
  void CaptureArtifacts(int side, std::vector<type_artifact_slot>& list);
  void ShowLearnedSpells(int side, int timeout);
  void ShowCapturedArtifacts(const std::vector<type_artifact_slot>& list, int timeout);
  int64_t GetSurrenderCost() const;
  bool ShowSurrenderOffer();
  // The side's fight value for a quick result: the live stacks' hit points times their mean damage.
  int64_t GetFightValue(int side) const;

  // The chance 0..1 that a spell cast by a side takes hold on a stack (resistance.cpp). Ignore side skips
  // the side rule (a spell turned around by backlash); second target picks, for sacrifice, the test of
  // the stack to raise; ability caster takes, for the raising spells, the amount of the casting creature.
  float GetSpellSuccessChance(int spell, int side, const type_battle_stack& stack, bool ignoreSide,
                              bool secondTarget, bool abilityCaster) const;

  // --- choosing, aiming and casting a spell (spelltarget.cpp, castspell.cpp) ---
  // The book of the side to act's hero: the chosen spell, or -1 (no hero, casting forbidden here, or
  // nothing chosen).
  int OpenSpellbook();
  // Turns a chosen spell into the pending action: kind 1 when the cast goes ahead, 0 when refused or
  // cancelled while aiming.
  void ArmSpellTargeting(int spell);
  type_battle_stack* GetSpellTargetStack(int spell, int side, int hex, bool secondTarget, bool abilityCaster);
  bool IsValidSpellTarget(int spell, int skillLevel, int hex, int side, bool secondTarget);
  bool HasValidSpellTarget(int spell, int skillLevel, int side, bool secondTarget);
  // The stack a raising spell brings back at a hex: a standing wounded stack or a corpse whose body fits.
  type_battle_stack* FindResurrectionTarget(int side, int hex, bool abilityCaster);
  type_battle_stack* FindAnimateDeadTarget(int side, int hex);
  type_battle_stack* FindLivingCorpseAt(int side, int hex);
  // The status line while aiming.
  void ShowTargetStatus(int spell, int defaultText, int hex);
  void ShowCastStatus(int spell, int hex, bool secondTarget);
  void PreviewSpellArea(int spell, int skillLevel, int hex);
  void ClearTargetHighlights();
  // The hero's school level for a spell, 3 on magic plains (0 without a hero).
  int GetCastingLevel(int side, int spell) const;
  void AnnounceCast(bool abilityCaster, int spell, const type_battle_stack* target);
  void ShowSpellResisted(type_battle_stack& stack);
  void ApplyEffectToAll(const type_hero* hero, int spell, int skillLevel, int power, int side, bool abilityCaster);
  void PlaySpellOnMarked(int animation, bool reactions);
  void ClearHitMarks();
  // Hit marks cleared, then each distinct living stack on the area's hexes marked and listed.
  void CollectStacksInRadius(int hex, int radius, bool includeCentre, std::vector<type_battle_stack*>& list);
  void CollectStacksInSkillRadius(int hex, int skillLevel, std::vector<type_battle_stack*>& list);
  // --- damage spells and the spells that change the field (fieldspells.cpp) ---
  // The steps of spells 10..26, 38..40 and 63..69 after the steps every cast shares (target: the stack
  // the cast aimed at or backlash turned it onto, may be null).
  void CastFieldSpell(int spell, int hex, bool abilityCaster, int secondHex, int skillLevel, int power,
                      type_battle_stack* target);
  // Spell damage: the base (power x power factor + value of the level), the hero's bonus, the kind's
  // weakness or hardness and the stack's protection; with the message a changed amount is logged.
  int ComputeSpellDamage(int spell, int power, int skillLevel, const type_hero* hero, type_battle_stack* stack,
                         bool withMessage);
  // The same from a base already computed (a trap's stored damage).
  int ModifySpellDamage(int spell, int base, const type_hero* hero, type_battle_stack* stack, bool withMessage);
  void SingleTargetDamage(int spell, type_battle_stack& target, int power, int skillLevel, const type_hero* hero,
                          int side);
  void AreaDamage(int hex, int spell, int skillLevel, int power);
  void ChainLightning(int hex, int skillLevel, int power);
  // The next stack of a chain after the last one struck: the nearest unmarked stack that passes (with
  // roll: one draw per candidate) or could pass; its hex, -1 for none.
  int FindChainLightningTarget(const type_battle_stack& last, bool withRoll);
  // Spells 24 and 25: every stack with a roll each, side 0 then side 1.
  void DamageEveryStack(int spell, int skillLevel, int power, bool abilityCaster);
  void FireStorm(int skillLevel, int power);
  void PlayFireStormFrames();
  void ScatterTraps(int spell, int skillLevel, int power, bool abilityCaster);
  void BuildForceField(int hex, int skillLevel, bool abilityCaster);
  void BuildFireWall(int hex, int skillLevel, int power, bool abilityCaster);
  // A stack on a hex of a mine or a fire wall (each hex it enters or stands on): true when struck.
  bool TriggerLandMine(int hex, type_battle_stack& stack, bool moving);
  bool TriggerFireWall(int hex, type_battle_stack& stack, bool moving);
  bool StrikeFromObstacle(int spell, int hex, type_battle_stack& stack, bool moving, bool removeAfter);
  void Earthquake(int skillLevel);
  void RaiseCorpse(int spell, int hex, int power, int skillLevel, const type_hero* hero);
  // Hit points' worth of creatures back into a stack, never above its starting count; temporary ones
  // leave after the battle.
  void RaiseStack(type_battle_stack& stack, int hitPoints, bool temporary);
  void Sacrifice(type_battle_stack* target, int victimHex, int power, int skillLevel, bool abilityCaster);
  // The raising ability: a corpse comes back as a new stack of kind 48 for the caster's side.
  void RaiseCorpseAbility(type_battle_stack& caster, type_battle_stack& corpse);
  void TeleportStack(type_battle_stack& stack, int destination);
  void RemoveObstacleAt(int hex);
  // Where a clone of a stack would stand, -1 when nowhere.
  int FindCloneHex(const type_battle_stack& original) const;
  void CloneStack(int hex);
  void SummonElemental(int spell, int kind, int power, int skillLevel);

  // One per side and battle slot: the stacks a spell touched.
  uint8_t hitMarks[BATTLE_SIDES][BATTLE_ARMY_SLOTS] = {};
  // Set while the user repeats casts (the spell button is then left enabled after a cast).
  uint8_t repeatedCasting = 0;
  // Aiming: for each step the hex last looked at and the hex accepted (-1 none), the spell, its level,
  // and whether the teleport's second step runs.
  int32_t aimLooked[2] = {-1, -1};
  int32_t aimAccepted[2] = {-1, -1};
  int32_t aimSpell = -1;
  int32_t aimLevel = 0;
  uint8_t aimTeleportSecondStep = 0;

  // --- the battlefield drawing (battlefield.cpp) ---
  // One battlefield frame: see battlefield.cpp. Nothing while the battle is over, hidden or not shown.
  void DrawBattlefield(bool update, bool computeArea, bool useArea, uint32_t frameTime, bool restore, bool wait);
  // Clears the redraw marks and sets the redraw rectangle to the empty one.
  void ResetRedrawArea();
  // The redraw rectangle extended by everything marked changed, clamped to the battlefield.
  void ComputeRedrawArea();
  // Terrain, overlay and grid composed into the background buffer and copied to the screen, once.
  void PrepareBattlefieldBackground();
  void DrawStackOnHex(int hex, int pass);
  // A frame of a creature sprite at battlefield (x, y): its bounds join the redraw rectangle while
  // collecting, nothing is drawn while measuring, and while clipping only its part inside the rectangle
  // is drawn (nothing when it misses it).
  void DrawClippedSprite(CSprite* sprite, int group, int frame, int x, int y, bool mirror, uint16_t outline);
  // The field's layers from the flat obstacles to the last row, in the field's order (within the redraw
  // rectangle while clipping).
  void DrawFieldLayers();
  // The rectangles a partial frame over the redraw area restores and redraws one by one: the measured
  // rectangles made apart when they make the whole area and everything drawn over them clips to them (no
  // siege), else the area alone.
  std::vector<BattleRect> PartialFrameRects() const;
  void DrawHeroSprite(CSprite* sprite, int group, int frame, int x, int y, bool mirror);
  void DrawObstacle(int hex);
  // Whether an obstacle shows to this machine now.
  bool IsObstacleVisible(const type_obstacle& obstacle) const;
  // The screen: a shown, running battle whose window is up.
  bool IsScreenShown() const;

  // --- the living battlefield: idle animation and effects (battleidle.cpp), the grid, the movement
  // shading and the cursor highlight (battlegrid.cpp), the beam (battlebeam.cpp) ---
  // One idle tick: banners wave, heroes fidget or gesture, standing stacks play their idle group now and
  // then, animated obstacles move on; then a partial frame of what moved. Its draws take the cosmetic
  // stream, in every battle.
  void AnimateIdle();
  // The turn loop's battlefield tick: AnimateIdle when its clock is due and no other animation runs.
  void TickBattlefieldAnimation();
  // A spell animation (by index) over a stack, each frame lasting frameTime ms; with reaction the stack
  // winces along. Nothing hidden, for -1, an index above 81 or an entry without a sprite.
  void PlayEffectOnStack(int animation, type_battle_stack& stack, uint32_t frameTime, bool withReaction);
  // A spell animation at a hex (placed by the animation's kind) or over the field; with keep its last
  // frame stays on the screen until the next battlefield draw.
  void PlayEffectAtHex(int animation, int hex, bool keep, uint32_t frameTime = 100);
  // A sample with an effect over a stack, waiting for the sample (the turn's mana drain, morale and
  // first aid); nothing unless the battle is presented.
  void PlayStackEffectWithSample(type_battle_stack& stack, int animation, const char* sampleName);
  // The frame of the effect being played drawn over a stack whose hit marker is set (the stack drawing).
  void DrawEffectOverStack(const type_battle_stack& stack, int x, int y);
  // A cast on the screen: the side's hero plays its casting group (group 4) to the table's start-of-cast
  // frame (begin) or from there to its end and back to standing; the spell animation over every
  // hit-marked stack, with or without their winces and deaths; the active stack's turn highlight off or
  // back. A figure without a casting group keeps its pose.
  void PlayHeroCastFrames(int side, bool begin);
  void PlayMarkedSpellFrames(int animation, bool reactions);
  void ShowTurnHighlight(bool on);
  // One beam drawn to its end (battlebeam.h); finishing: the cursor is hidden meanwhile, the battlefield
  // redrawn after and the acting stack's group played to its end.
  void PlayBeamEffect(bool finishing, int fromX, int fromY, int toX, int toY, int fromWidth, int toWidth, int32_t kind,
                      int lowWander, int highWander, int stepsPerFrame, int frameTime);
  // The shading map of where a stack can go and what it can attack (nothing hidden, nor with the
  // movement shading off outside a tactics phase).
  void ComputeMovementShade(type_battle_stack& stack);
  // Brings the grid and the shading in the background up to date; whether the background changed.
  bool DrawGridAndShade(bool force, bool recompute);
  // Shades the listed hexes (at most 19) as the cursor highlight, giving back the previous ones; a call
  // with the key of the previous one changes nothing.
  void HighlightHexes(int key, const std::vector<int>& hexList);
  // The battlefield input's two calls: the cursor shadow under the hexes the cursor points at (or a
  // spell's area), and the movement shading after a turn change, a move or a settings change.
  void ShowCursorShadow(int key, const std::vector<int>& hexList);
  void RefreshMovementShading();
  // The grid and shade cells, loaded with the first drawing that needs them and given back with the art.
  void ReleaseGridCells();
  // The backdrop's cycled water (battlecycle.cpp): its positions are read from the backdrop when the
  // background is prepared; each idle tick moves both cycled ranges on by one entry, brings the new
  // colours to both background buffers' pixels and to the background's HD picture and adds the water to
  // the tick's redraw area. The bare-terrain copy's HD picture, which nothing shows, takes the water as
  // it stands when it is next read (BareWaterUpToDate, before every HD read of that buffer). Let go with
  // the battle art.
  // A step leaves the background's HD picture behind (the background's pixels are up to date): the
  // frame after the step draws the water straight onto the screen (DrawWaterOnScreen) and redraws what
  // stands over it; BackgroundWaterUpToDate brings the step into the HD picture over an area before
  // it is read there, or everywhere before the grid, the shading or a highlight draws into it.
  // TakeWaterStep gives the water's rectangle once after each step (empty when there is nothing to show).
  void CollectCycledPositions(Bitmap816* backdrop);
  void CycleBattlefieldPalette();
  BattleRect TakeWaterStep();
  void DrawWaterOnScreen();
  // The rectangle around the water's positions inside r whose colour a step changes (empty for none).
  BattleRect WaterWithin(const BattleRect& r) const;
  void BackgroundWaterUpToDate(const BattleRect& area);
  void BackgroundWaterUpToDate();
  void BareWaterUpToDate();
  void ReleasePaletteCycle();
  BattlePaletteCycle* paletteCycle = nullptr;

  // Banner frame, hero group (0 standing, 1 gesture, 2 and 3 the requested animations), hero frame and
  // the tick its standing pose began, by side.
  int32_t bannerFrame[BATTLE_SIDES] = {};
  int32_t heroGroup[BATTLE_SIDES] = {};
  int32_t heroFrame[BATTLE_SIDES] = {};
  uint32_t heroStandingSince[BATTLE_SIDES] = {};
  // The tick at which the next idle tick is due, and whether an animation is being played.
  uint32_t idleAnimationClock = 0;
  int32_t animationRunning = 0;
  // The frame of the current spell animation drawn over stacks with the hit marker; -1 none (a player of
  // effects, the reactions among them, sets it frame by frame).
  int32_t effectFrame = -1;
  // The grid stands in the background since its last preparation; the highlighted hexes with the key of
  // their call and, per hex, the save slot holding the background under its highlight (255 none).
  int32_t gridDrawn = 0;
  std::vector<int> highlightList;
  int32_t highlightKey = -1;
  uint8_t highlightSlot[COMBAT_HEXES] = {};
  Bitmap816* gridCell = nullptr;
  Bitmap816* shadeCell = nullptr;
  // The rectangle the last shading change took back to the bare terrain.
  int32_t lastShadeRepair[4] = {0, 0, -1, -1};
  // The rectangle of the last animation pose presented (type_battle_stack::ShowPose), which the next
  // pose restores with its own; empty once a restored whole frame was presented.
  BattleRect lastPoseArea;
  // The rectangles the redraw area was made of since the last ResetRedrawArea, one for each thing
  // measured (the old and the new frame of each changed stack, hero, banner, obstacle) and the cycled
  // water: a frame over the area redraws only these, apart, when together they make the whole area.
  std::vector<BattleRect> redrawRects;

  // While set, every sprite and count box the field's layers would draw gives its rectangle here (the
  // things over the water).
  std::vector<BattleRect>* drawnThings = nullptr;
  // The things over the water's rectangle, each in its part of it, taken into the redraw rectangles.
  void RedrawThingsOverWater(const BattleRect& water);

  int32_t backgroundPrepared = 0;
  int32_t clipToArea = 0;
  int32_t collectArea = 0;
  int32_t measureOnly = 0;
  int32_t drawingInProgress = 0;
  // Changed since the last ResetRedrawArea, by side and battle slot 0..19; slot 20 has no mark, and a
  // stack there is redrawn with the whole battlefield.
  uint8_t redrawMarks[BATTLE_SIDES][BATTLE_ARMY_SLOTS] = {};
  // Hero of side 0 and 1, banner of side 0 and 1, tower shooters 1..3.
  uint8_t otherChanged[7] = {};
  int32_t obstacleFrameCounter = 0;
  // The single-stack drawing marks of an animation: the stack drawn alone over the background.
  int32_t aloneSide = -1;
  int32_t aloneSlot = -1;
  // The hex the mouse highlights and the current stack's hex marker (outline colours), -1 none.
  int32_t outlinedHex = -1;
  int32_t currentHexMarker = -1;
  // The number box behind the count of a stack, and its faces already coloured by hue (made by the
  // first box drawn in a hue, owned here, let go with the battle art).
  Bitmap16Bit* countBox = nullptr;
  static constexpr int COUNT_BOX_FACES = 8;
  Bitmap16Bit* countBoxFaces[COUNT_BOX_FACES] = {};
  // A count box composed whole before only its part inside the redraw rectangle is copied.
  Bitmap16Bit* countBoxScratch = nullptr;
  Bitmap16Bit* CountBoxScratch();
  float countBoxHues[COUNT_BOX_FACES] = {};
  int32_t nextCountBoxFace = 0;
  void ReleaseCountBoxFaces();
  // The box in the hue, coloured now or before.
  Bitmap16Bit* CountBoxFace(float hue);

  int32_t pendingAction = 0;
  int32_t actionParameters[3] = {-1, -1, -1};
  uint8_t shadeMaps[2][COMBAT_HEXES] = {};
  type_combat_hex hexes[COMBAT_HEXES];
  int32_t terrain = 0;
  int32_t obstacleGroup = -1;
  int32_t gateState = GATE_CLOSED;
  uint8_t moat = 0;
  uint8_t secondMoatLine = 0;
  Bitmap16Bit* screenBuffers[3] = {};
  type_map_cell* mapCell = nullptr;
  uint8_t magicPlains = 0;
  uint8_t cursedGround = 0;
  uint8_t spellsForbidden = 0;
  uint8_t bankBattle = 0;
  uint8_t shipDeck = 0;
  uint8_t beach = 0;
  type_town* town = nullptr;
  type_hero* heroes[BATTLE_SIDES] = {};
  int32_t sidePower[BATTLE_SIDES] = {};
  uint8_t heroAnimation[8] = {};
  std::set<int32_t> notedSpells[BATTLE_SIDES];
  uint8_t humanSeat[BATTLE_SIDES] = {};
  uint8_t humanPlayer[BATTLE_SIDES] = {};
  int32_t owners[BATTLE_SIDES] = {-1, -1};
  int32_t heroHasCast[BATTLE_SIDES] = {};
  int32_t stackCount[BATTLE_SIDES] = {};
  type_army* armies[BATTLE_SIDES] = {};
  type_battle_stack stacks[BATTLE_SIDES][BATTLE_SLOTS];
  uint8_t nativeTerrainMarks[BATTLE_SIDES] = {};
  uint8_t fled[4] = {};  // retreated side 0, side 1, surrendered side 0, side 1
  int32_t localControl = 0;
  int32_t activeSide = 1;
  int32_t activeSlot = -1;
  int32_t sideToAct = 1;
  int32_t automaticCombat = 0;
  int32_t highlightedHex = -1;
  int32_t hoveredHex = -1;
  int32_t attackDirection = -1;
  int32_t lastCursor = -99;
  // The input's state: the cursor mode of the hovered hex, the attack-from hex of the pointer's sector,
  // the attack table (12 half-directions: cursor frame, 0 none; attack-from hex, -1 none), the frame
  // last set by a sector, the stack the pointer highlights (-1 none), and the status line's text.
  int32_t cursorMode = 0;
  int32_t attackFromHex = -1;
  int32_t attackFrames[12] = {};
  int32_t attackHexes[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t lastSectorFrame = -1;
  int32_t hoverHighlightHex = -1;
  std::string statusText;
  uint8_t towersFired = 0;
  // A stack's turn began on this machine and its side's hero may cast: the computer player considers the
  // spell when the turn loop next asks for the stack's action, so that a decision's draws fall between
  // the actions that carry the rule seed, never inside the previous one.
  uint8_t heroSpellDue = 0;
  // Each side's hero figure (by class and sex) and banner coloured for the owner, loaded with the art of
  // a presented battle; null for a side without a hero.
  CSprite* heroSprites[BATTLE_SIDES] = {};
  CSprite* flagSprites[BATTLE_SIDES] = {};
  CSprite* spellAnimation = nullptr;
  int32_t spellAnimationIndex = -1;
  int32_t fortLevel = FORT_NONE;
  int32_t battleOver = 0;
  const char* background = nullptr;
  int16_t neighbours[COMBAT_HEXES][COMBAT_DIRECTIONS];
  int32_t redrawArea[4] = {};
  int32_t winner = BATTLE_NO_WINNER_YET;
  int32_t raisedCount = 0;
  int32_t raisedKind = -1;
  std::vector<type_obstacle> obstacles;
  uint8_t tacticsPhase = 0;
  int32_t round = 0;
  int32_t tacticsDifference = 0;
  uint8_t waitingPass = 0;
  int32_t savedDefenderSkills[4] = {};  // attack, defence, power, spell points
  uint32_t mapPosition = 0;
  uint8_t retreatQuestion = 0;
  uint8_t somethingActed = 0;
  uint8_t obstacleDebug = 0;
  int32_t townKind = -1;                          // the town's faction, -1 without a town
  int32_t summonedKind[BATTLE_SIDES] = {-1, -1};  // the one kind each side has summoned this battle
  // Stacks that left the field without a corpse (summoned, raised for a time), by side and battle slot,
  // and whether any did; the battlefield fades them out and clears both.
  uint8_t vanished[BATTLE_SIDES][BATTLE_ARMY_SLOTS] = {};
  uint8_t someVanished = 0;
  // The experience the winner earned, the artifacts it captured, and whether the battle was left
  // abandoned (the attacker's player left a network battle: no winner, winner stays 3).
  int64_t experienceGained = 0;
  std::vector<type_artifact_slot> capturedArtifacts;
  uint8_t abandoned = 0;
  // Actions carried out in this battle (tools and the network check count them).
  int32_t actionsDone = 0;
  // The last action carried out (kind and parameters), for the tools' log.
  int32_t lastAction[4] = {0, -1, -1, -1};
  // The battle's rule seed, kept for tools and the network layer.
  uint32_t seed = 0;
  // 1 from the end of Open to Close (the sound manager then plays a battle theme).
  int32_t battleRunning = 0;
  // The battle is shown: taken once at Open, so Open and Close agree.
  bool shown = false;
  // Shown and a combat screen installed (gCombatHooks.openWindow): art, sounds and music are loaded.
  bool presented = false;
  // The battle-start sample while no screen has waited for it; released by Close.
  sample* startSample = nullptr;
};

extern combatManager* gpCombatManager;
// The adventure chat line's solo play: the computer plays the local player's side of a battle.
extern uint8_t gSoloPlay;
