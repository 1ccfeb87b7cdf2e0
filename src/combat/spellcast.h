// Casting spells in battle: the one entry through which every spell takes effect (CastSpell, for a
// side's hero, a creature's spell-like ability or the manager on a creature's behalf), the shapes of
// spell areas and walls on the field, the teleport destination rule, backlash, and the aiming of a
// hero's spell (the steps between the spellbook and the pending action of kind 1).
//
// The rules run hidden and shown alike and draw only from the battle's rule stream, in the order the
// casting makes them. What a shown battle shows (effect animations, the hero's casting frames, cursors,
// highlights, sounds) goes through gSpellCastHooks, filled by the combat screen's drawing; a null entry
// shows nothing (the cursor and an effect over a stack then take the mouse manager and the screen's
// stack effect). The damage and battlefield spells (10..26, 38..40, 63..69) carry out their own steps
// in combatManager::CastFieldSpell once the common steps have run. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct type_battle_stack;
struct type_obstacle_kind;
class type_army;
class type_hero;

// The skill level of a creature's cast when a caller gives none of its own, and its power.
constexpr int ABILITY_CAST_LEVEL = 2;
constexpr int ABILITY_CAST_POWER = 6;

struct SpellCastHooks {
  // Every stack a damage spell, a mine or a fire wall struck, with the damage it took and its deaths
  // (tools and tests follow the strikes; nothing depends on it).
  void (*spellStruck)(int spell, const type_battle_stack& stack, int damage, int deaths) = nullptr;
  // An effect animation over a stack (frame time in ms, with or without the stack's reaction) and at a
  // hex (kept on the field or not).
  void (*playEffectOnStack)(int animation, type_battle_stack& stack, int frameMs, bool reaction) = nullptr;
  void (*playEffectAtHex)(int animation, int hex, bool keep) = nullptr;
  // The frames of a spell animation over the hit-marked stacks, with their winces and deaths.
  void (*playSpellOnMarked)(int animation, bool reactions) = nullptr;
  // The casting hero's animation: its first frames (begin) or the rest of them (end).
  void (*heroCastAnimation)(int side, bool begin) = nullptr;
  // A sample by name, waited for or not; one not waited for can be awaited later by its name (the
  // resisted spell's and the mana drain's samples sound over their animations).
  void (*playSample)(const char* name, bool wait) = nullptr;
  void (*awaitSample)(const char* name) = nullptr;
  // The disruptor's missile from the caster to the target.
  void (*flyDisruptor)(int side, const type_battle_stack& target) = nullptr;
  // The active stack's turn highlight off (false) or back (true).
  void (*turnHighlight)(bool on) = nullptr;
  // Aiming's look: the cursor (set 2 combat cursors "crcombat.DEF", 3 spell cursors "crspell.DEF"), the
  // hovered stack's highlight (-1 drops it), the highlighted hexes (a call with the previous call's key
  // changes nothing; -1 with no hexes takes them away), and the movement shading switched off for an
  // area's aiming and back on after it.
  void (*setCursor)(int set, int frame) = nullptr;
  void (*setHoverHighlight)(int hex) = nullptr;
  void (*highlightHexes)(int key, const std::vector<int>& hexes) = nullptr;
  void (*setMovementShading)(bool on, bool redraw) = nullptr;
  // One aiming step: runs the handler until it answers 2. Null: the window manager's modal loop over
  // the input messages when the battle is presented, otherwise the step is cancelled.
  void (*runAimingStep)(int (*handler)(int hex, int input)) = nullptr;
  // The book in battle mode for a hero: a spell id or 30721. Null: the book's own modal run.
  int32_t (*runSpellbook)(type_hero& hero, const type_army* enemy, bool forcedExpert) = nullptr;
};
extern SpellCastHooks gSpellCastHooks;

// Applies a spell in the running battle (gpCombatManager), cast by the side to act. For a hero cast the
// skill level and power are the hero's own and the passed ones are ignored. The second hex is the
// teleport destination (63), the stack to sacrifice (40), or for any other spell the hex of the stack
// that backlash turned the spell onto (-1 none).
void CastSpell(int spell, int hex, bool abilityCaster, int secondHex, int skillLevel, int power);

// The general text of a cast for the combat log; empty for none.
std::string FormatCastAnnouncement(bool abilityCaster, int spell, const type_battle_stack* target);

// Spell areas: hexes within a radius of a hex in the loops' order (columns 1..15 only), and the radius
// of the skill level {0, 0, 1, 2} with the centre.
void GetHexesInRadius(int hex, int radius, bool includeCentre, std::vector<int>& list);
void GetHexesInSkillRadius(int hex, int skillLevel, std::vector<int>& list);
// The i-th hex (0..2) of a fire wall aimed at a hex by a side; may lie off the field.
int WallHex(int hex, int i, int side);
// The cells of a force field aimed at a hex: two below skill level 2, three from it; may lie off the field.
void ForceFieldHexes(int hex, int skillLevel, std::vector<int>& list);
// The obstacles the spells put on the field: quicksand, land mine, the two- and three-hex force field,
// a fire wall's piece.
constexpr int SPELL_OBSTACLE_KINDS = 5;
extern const type_obstacle_kind gSpellObstacleKinds[SPELL_OBSTACLE_KINDS];
// Whether a side may summon the elemental of a spell now: fewer than 20 stacks and no elemental of
// another kind summoned before.
bool CanSummonElemental(int spell, int side);
// Whether a stack may be put on a hex directly (the teleport spell and the search's teleport rule).
bool CanTeleportStackTo(const type_battle_stack& stack, int hex);

// Backlash, decided by the machine that chooses a single-stack cast before it is sent: the hex of a
// stack of the casting side that the spell turns onto, or -1 (no backlash, or no stack left to take it).
int DecideBacklash(int spell, int side, int targetHex);

// The six aiming steps, each fed the hex under the mouse (-1 off the field) and what happened there;
// 1 to go on, 2 when the step ends (a click stored its hex, or the cast was cancelled).
enum : int { AIM_MOVE = 0, AIM_CLICK = 1, AIM_CANCEL = 2 };
int AimSpellHandler(int hex, int input);
int AimWallHandler(int hex, int input);
int AimTeleportStackHandler(int hex, int input);
int AimTeleportDestinationHandler(int hex, int input);
int AimSacrificeTargetHandler(int hex, int input);
int AimSacrificeVictimHandler(int hex, int input);

// The spell button 2008: the own hero's click (the book, then the chosen spell aimed unless the hero has
// cast this round), or a row-128 box when the side to act has no hero.
void OnSpellButton();
