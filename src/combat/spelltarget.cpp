// Choosing and aiming a hero's spell in battle: the book, the tests that tell whether a hex is a target
// for a spell, the searches for the stack a spell aims at (corpses included), the teleport rule, the
// aiming steps with their status texts and previews, and backlash.
#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "combat/battleactions.h"
#include "combat/battleinput.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/resistance.h"
#include "combat/siegehexes.h"
#include "combat/spell.h"
#include "combat/spellbook.h"
#include "combat/spellbookwindow.h"
#include "combat/spellcast.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "platform/ticks.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/utils.h"
#include "shell/winmgr.h"

namespace {


// General text rows of the aiming steps and the book.
enum : int {
  kTextNoTarget = 24,
  kTextNoDestination = 25,
  kTextTeleportHere = 26,
  kTextCastSpell = 27,
  kTextCastOnStack = 28,
  kTextWardBlocks = 171,
  kTextHostileOnOwn = 172,
  kTextFriendlyOnEnemy = 178,
  kTextRaiseImmune = 180,
  kTextImmune = 181,
  kTextWallHere = 182,
  kTextNoSiege = 183,
  kTextTooManyStacks = 184,
  kTextNoValidTarget = 186,
  kTextHighLevelBlocked = 537,
  kTextCursedGround = 538,
  kTextElementalRefused = 539,
  kTextHim = 540,
  kTextHer = 541,
  kTextSacrificeTarget = 543,
  kTextSacrificeVictim = 544,
  kTextRaiseStack = 549,
  kTextSacrificeStack = 550,
  kTextRemoveObstacle = 551,
  kTextNoSpellsArtifact = 684,
  kTextSpellsForbidden = 685,
};

// The mouse manager's cursor sets of aiming: "crcombat.DEF" and "crspell.DEF".
constexpr int kCursorCombat = 2;
constexpr int kCursorSpell = 3;
// Clone is refused once the side's stack count reaches this: 19 stacks still pass, 20 do not.
constexpr int kMaxSideStacks = 20;
// Creature flag that a stack or corpse must carry for Resurrection and the raising half of
// Sacrifice; Animate Dead asks for the undead flag below instead.
constexpr uint32_t kFlagLiving = 0x10;
constexpr uint32_t kFlagUndead = 0x40000;
// Obstacle marks that decide which caster may remove an obstacle; the fire wall's own mark is one
// of the four, and skill level 2 accepts it alone.
constexpr int32_t kSpellObstacleMarks = 0x4 | 0x8 | 0x10 | 0x20;
constexpr int32_t kFireWallMark = 0x10;

// Guards the indexing of gSpellTable, since callers may hand in -1 for no spell.
bool IsSpell(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE;
}

// Looks through the heroes of both sides and returns the first wearer, so an artifact worn by
// either hero binds the side to act. Null when nobody wears it.
const type_hero* WearerOf(const combatManager& m, int artifact) {
  for (const type_hero* hero : m.heroes) {
    if (hero && hero->IsWearing(artifact)) return hero;
  }
  return nullptr;
}

void OkBox(const std::string& text) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

// An installed hook takes the cursor over completely; otherwise the mouse manager is used, and
// only in a presented battle.
void SetCursor(int set, int frame) {
  if (gSpellCastHooks.setCursor) {
    gSpellCastHooks.setCursor(set, frame);
  } else if (gpCombatManager && gpCombatManager->presented && gpMouseManager) {
    // A cursor set the data lacks leaves the cursor as it is rather than stopping the battle.
    if (ResourceManager::HasSprite(set == kCursorSpell ? "crspell.def" : "crcombat.def"))
      gpMouseManager->SetCursor(frame, set, false);
  }
}

void HoverHighlight(int hex) {
  if (gSpellCastHooks.setHoverHighlight) gSpellCastHooks.setHoverHighlight(hex);
}

// The cursor highlight of an aimed spell's hexes. Its key names the spell and the hex aimed at, apart
// from the battlefield input's own keys (the hovered hex), so that every new aim shows and the input's
// next highlight replaces it; no hexes take the highlight away.
constexpr int kAimHighlightKeys = 1000;
void Highlight(int spell, int hex, const std::vector<int>& hexes) {
  if (!gSpellCastHooks.highlightHexes) return;
  // Since hex stays below COMBAT_HEXES on the field, two spells can't share a key there: the step
  // from one spell to the next is a full field of hexes. An empty list gives key -1.
  const int key = hexes.empty() ? -1 : kAimHighlightKeys + spell * COMBAT_HEXES + hex;
  gSpellCastHooks.highlightHexes(key, hexes);
}

// A hex a wall or field may be built on: a field hex off the edge columns, free of obstacles and stacks.
bool IsFreeWallHex(const combatManager& m, int hex) {
  // The field test must come first, because the hex is used as an index into the hex array right
  // after it. WallHex results are passed in unchecked.
  if (!IsHexOnField(hex) || IsEdgeColumnHex(hex)) return false;
  const type_combat_hex& cell = m.hexes[hex];
  return !(cell.flags & HEX_OBSTACLE_BITS) && cell.occupantSide < 0;
}

// The corpse entry's body fits: its other half (hex + 1 for mark 0, hex - 1 for mark 1) holds no stack
// and is not blocked.
bool CorpseBodyFits(const combatManager& m, int hex, uint8_t mark) {
  // Any other mark means there is no second half to test. For a corpse on hex 40, mark 0 tests hex
  // 41 and mark 1 tests hex 39.
  if (mark != 0 && mark != 1) return true;
  const int other = mark == 0 ? hex + 1 : hex - 1;
  if (!IsHexOnField(other)) return false;
  return m.hexes[other].occupantSide < 0 && !(m.hexes[other].flags & HEX_BLOCKED);
}

// The last corpse of the side on the hex (read within its 14 entries) that carries the flag, whose body
// fits and, with a spell, that the spell can reach.
type_battle_stack* FindCorpse(combatManager& m, int side, int hex, uint32_t flag, int spell, bool abilityCaster) {
  if (!IsHexOnField(hex)) return nullptr;
  const type_combat_hex& cell = m.hexes[hex];
  // A standing stack or a blocked hex hides the corpses beneath it, whatever their side.
  if (cell.occupantSide >= 0 || (cell.flags & HEX_BLOCKED)) return nullptr;
  // The count is clamped to the size of the dead arrays, so a count out of range can't lead the
  // loop past their end.
  const int n = std::clamp(cell.deadStacks, 0, HEX_MAX_DEAD_STACKS);
  // Walks from the newest entry down, so the corpse added last is raised first; entries that fail
  // a test are passed over and older ones still get their turn.
  for (int i = n - 1; i >= 0; --i) {
    const int s = cell.deadSides[i], slot = cell.deadSlots[i];
    if (s != side || slot < 0 || slot >= BATTLE_SLOTS) continue;
    type_battle_stack& stack = m.stacks[s][slot];
    if (!(stack.creature.flags & flag) || !CorpseBodyFits(m, hex, cell.deadExtra[i])) continue;
    // With spell -1 this test is skipped, which is how FindLivingCorpseAt finds corpses for an
    // ability without asking about spell resistance.
    if (spell >= 0 && m.GetSpellSuccessChance(spell, side, stack, false, true, abilityCaster) <= 0.0f) continue;
    return &stack;
  }
  return nullptr;
}

// A missing hero or an id outside the traits table counts as 0, and the refusal text for
// elementals then uses the "him" row.
int HeroSex(const type_hero* hero) {
  return hero && hero->id >= 0 && hero->id < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero->id].sex : 0;
}

// One flag is enough: spells that become mass spells at a higher skill still aim at a stack below
// it, so they share the stack tests and refusal texts.
bool AimsAtStacks(const type_spell& record) {
  return (record.flags & (SPELL_FLAG_ONE_STACK | SPELL_FLAG_MASS_ADVANCED | SPELL_FLAG_MASS_EXPERT)) != 0;
}

std::string Text(int row, std::initializer_list<FormatArg> args) {
  return FormatGeneralText(row, args);
}

// Writes to the combat window's bar only while a shown battle is running. Cast texts also give way
// to an open chat, refusals do not; both give way when the log allows no passing text.
void ShowStatus(const combatManager& m, const std::string& text, bool needsChatClosed) {
  if (!m.shown || !gpCombatWindow || !gpCombatWindow->bar || !m.battleRunning || m.battleOver) return;
  if (needsChatClosed && gpCombatWindow->chatOpen) return;
  if (!gpCombatWindow->log.TransientAllowed(false, vorlix_getTicks())) return;
  gpCombatWindow->SetStatusText(text.c_str());
}

const char* StackName(const type_battle_stack* stack) {
  return stack ? stack->GetName() : "";
}

// Runs one aiming step through the screen's loop (or the hook that stands in for the user).
int (*gAimHandler)(int hex, int input) = nullptr;

// Turns a window message into a step input and hands it to the current handler. Type 4 is a move,
// type 8 a click, and type 32 or key 27 a cancel; the rest returns 1, which keeps the loop going.
int AimMessageHandler(EventMessage& msg) {
  int input = -1;
  if (msg.type == 4) {
    input = AIM_MOVE;
    // A move with another move queued behind it is passed over (the hex under the last one counts).
    if (gpInputManager && (gAimHandler == AimSpellHandler || gAimHandler == AimWallHandler)) {
      // The next message is only peeked at, so it stays queued and is handled on its own turn.
      // This spares the costly area and wall previews for hexes the mouse merely passes.
      EventMessage next{};
      if (gpInputManager->PeekInputMessage(next).type == 4) return 1;
    }
  } else if (msg.type == 8) {
    input = AIM_CLICK;
  } else if (msg.type == 32 || (msg.type == 1 && msg.subtype == 27)) {
    input = AIM_CANCEL;
  }
  if (input < 0 || !gAimHandler) return 1;
  // Takes off the left margin of the 800-wide battle screen centred in a wider window. At an
  // enlarged width of 1024 the margin is 112, so a message at x 512 is looked up at 400.
  const int x = msg.x - (vorlix_getEnlargedWidth() - 800) / 2;
  const int answer = gAimHandler(GetHexAtScreenPoint(x, msg.y), input);
  // A finished step rewrites the message before returning 2, so that the modal loop receives the
  // changed message along with the answer.
  if (answer == 2) {
    msg.type = 512;
    msg.subtype = 10;
  }
  return answer;
}

// Runs one step to its end and returns nothing: the outcome is read from pendingAction and
// actionParameters. The handler goes through gAimHandler because the dialog's message function has
// no parameter for it.
void RunAimingStep(combatManager& m, int (*handler)(int hex, int input)) {
  gAimHandler = handler;
  if (gSpellCastHooks.runAimingStep) {
    gSpellCastHooks.runAimingStep(handler);
  } else if (m.presented && gpWindowManager) {
    gpWindowManager->RunModalDialog(nullptr, AimMessageHandler, false);
  } else {
    // With neither a hook nor a screen nobody can aim, so the step is cancelled at once and the
    // battle doesn't wait for input.
    handler(-1, AIM_CANCEL);
  }
  gAimHandler = nullptr;
}

// The armed action doubles as the success flag of aiming: callers set it to CAST before a step and
// a cancel resets it, so this is meaningful only after that setting.
bool IsCancelled(const combatManager& m) {
  return m.pendingAction != BATTLE_ACTION_CAST;
}

// The common part of every step: a move to the hex last looked at and anything but a move, a click or
// a cancel are passed over; a cancel empties the pending action.
enum class StepInput { Ignore, Look, Click, Cancel };
StepInput ReadStep(combatManager& m, int step, int hex, int input) {
  // A cancel is tested before the hex, so it works wherever the cursor is, off the field too.
  if (input == AIM_CANCEL) {
    m.pendingAction = BATTLE_ACTION_NONE;
    return StepInput::Cancel;
  }
  if (input == AIM_MOVE) {
    // Skips repeated moves over one hex, so texts and previews are made once per hex. The stored
    // hex starts at -1, so a first move off the field is also ignored.
    if (hex == m.aimLooked[step]) return StepInput::Ignore;
    m.aimLooked[step] = hex;
    return StepInput::Look;
  }
  if (input == AIM_CLICK) return StepInput::Click;
  return StepInput::Ignore;
}

// A step's look and click over its validity test: on a valid hex the look shown, on an invalid one the
// refusal; a click on a valid hex stores it.
template <typename Valid, typename Shown, typename Refused>
int Step(int step, int hex, int input, Valid valid, Shown shown, Refused refused) {
  combatManager& m = *gpCombatManager;
  const StepInput what = ReadStep(m, step, hex, input);
  if (what == StepInput::Cancel) return 2;
  if (what == StepInput::Ignore) return 1;
  // Validity is worked out again for a click instead of trusting the last look, so a click with no
  // move before it is still tested.
  const bool ok = valid(hex);
  if (what == StepInput::Look) {
    ok ? shown(hex) : refused(hex);
    // Remembers the outcome of the look, with -1 for a refused hex; only a click writes
    // actionParameters.
    m.aimAccepted[step] = ok ? hex : -1;
    return 1;
  }
  // A click on an invalid hex changes nothing and leaves the step running; the player can go on
  // aiming.
  if (!ok) return 1;
  m.aimAccepted[step] = hex;
  // Step 0 fills parameter 1 and step 1 fills parameter 2. The second steps of Teleport and
  // Sacrifice read parameter 1 back, so this order must hold.
  m.actionParameters[step == 0 ? 1 : 2] = hex;
  return 2;
}

}  // namespace

// --- where a spell may be aimed -------------------------------------------------------------------

int combatManager::GetCastingLevel(int side, int spell) const {
  // magicPlains gives level 3 before the hero is looked at, so it applies to a side without a hero
  // too. Otherwise no hero or an invalid spell gives 0.
  if (magicPlains) return 3;
  const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
  return hero && IsSpell(spell) ? hero->GetSpellSchoolLevel(spell, false) : 0;
}

// Finds the stack a spell would act on at a hex, which may be a corpse for the raising spells. For
// Sacrifice, secondTarget true means the stack to be raised and false the standing victim,
// although the raised stack is aimed at first.
type_battle_stack* combatManager::GetSpellTargetStack(int spell, int side, int hex, bool secondTarget,
                                                      bool abilityCaster) {
  if (!IsHexOnField(hex)) return nullptr;
  if (spell == kSpellResurrection) return FindResurrectionTarget(side, hex, abilityCaster);
  if (spell == kSpellAnimateDead) return FindAnimateDeadTarget(side, hex);
  if (spell == kSpellSacrifice && secondTarget) return FindResurrectionTarget(side, hex, abilityCaster);
  return hexes[hex].GetStack();
}

type_battle_stack* combatManager::FindResurrectionTarget(int side, int hex, bool abilityCaster) {
  if (!IsHexOnField(hex) || side < 0 || side >= BATTLE_SIDES) return nullptr;
  // A standing stack decides the answer alone: if it does not fit, the result is null and corpses
  // under it are not considered.
  if (type_battle_stack* stack = hexes[hex].GetStack()) {
    const bool fits = stack->side == side && (stack->creature.flags & kFlagLiving) &&
                      stack->count < stack->startingCount &&
                      GetSpellSuccessChance(kSpellResurrection, side, *stack, false, true, abilityCaster) > 0.0f;
    return fits ? stack : nullptr;
  }
  return FindCorpse(*this, side, hex, kFlagLiving, kSpellResurrection, abilityCaster);
}

// Follows the same path as FindResurrectionTarget, but for undead stacks and with no creature
// caster. The two must keep the same precedence of standing stack over corpse.
type_battle_stack* combatManager::FindAnimateDeadTarget(int side, int hex) {
  if (!IsHexOnField(hex) || side < 0 || side >= BATTLE_SIDES) return nullptr;
  if (type_battle_stack* stack = hexes[hex].GetStack()) {
    const bool fits = stack->side == side && (stack->creature.flags & kFlagUndead) &&
                      stack->count < stack->startingCount &&
                      GetSpellSuccessChance(kSpellAnimateDead, side, *stack, false, true, false) > 0.0f;
    return fits ? stack : nullptr;
  }
  return FindCorpse(*this, side, hex, kFlagUndead, kSpellAnimateDead, false);
}

// Finds corpses only: a standing stack on the hex gives null, even one with losses.
type_battle_stack* combatManager::FindLivingCorpseAt(int side, int hex) {
  if (side < 0 || side >= BATTLE_SIDES) return nullptr;
  return FindCorpse(*this, side, hex, kFlagLiving, -1, false);
}

// Sorts the spell by its record into stack, obstacle or wall rules; the first family that matches
// decides. The hex and the spell are checked up front because both serve as indexes below.
bool combatManager::IsValidSpellTarget(int spell, int skillLevel, int hex, int side, bool secondTarget) {
  if (!IsHexOnField(hex) || !IsSpell(spell)) return false;
  const type_spell& record = gSpellTable[spell];
  if (AimsAtStacks(record) || (record.flags & SPELL_CLASS_DAMAGE_ALL)) {
    const type_battle_stack* target = GetSpellTargetStack(spell, side, hex, secondTarget, false);
    // A chance above zero is enough to make a target valid; whether the spell then works is not
    // drawn here.
    return target && GetSpellSuccessChance(spell, side, *target, false, secondTarget, false) > 0.0f;
  }
  if (record.flags & SPELL_FLAG_OBSTACLE) {
    const type_combat_hex& cell = hexes[hex];
    if (!(cell.flags & HEX_OBSTACLE_BITS) || cell.obstacle < 0) return false;
    const int32_t marks = cell.flags & kSpellObstacleMarks;
    // For an obstacle marked 0x10 alone, level 1 gives false and levels 2 and 3 give true. Marked
    // 0x4, it needs level 3. An obstacle with none of the four marks can be removed at any level.
    if (skillLevel <= 1) return marks == 0;
    if (skillLevel == 2) return marks == 0 || marks == kFireWallMark;
    return true;
  }
  if (spell == kSpellFireWall) {
    // Levels 0 and 1 build two hexes, higher levels three, and each has to be free. AimWallHandler
    // draws its preview with the same count, so a change here belongs there too.
    const int n = skillLevel < 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) {
      if (!IsFreeWallHex(*this, WallHex(hex, i, sideToAct))) return false;
    }
    return true;
  }
  if (spell == kSpellForceField) {
    std::vector<int> cells;
    ForceFieldHexes(hex, skillLevel, cells);
    return std::all_of(cells.begin(), cells.end(), [this](int h) { return IsFreeWallHex(*this, h); });
  }
  // A spell of none of these kinds accepts any hex on the field.
  return true;
}

// Answers before aiming starts whether it can succeed at all, so the player isn't led into a step
// with no valid hex. It stops at the first hex found.
bool combatManager::HasValidSpellTarget(int spell, int skillLevel, int side, bool secondTarget) {
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    if (IsEdgeColumnHex(hex)) continue;
    // IsValidSpellTarget does not know this rule, so it is repeated in AimSpellHandler. If the two
    // differed, aiming could start with no hex to accept, or be refused with one left.
    if (spell == kSpellChainLightning && hexes[hex].occupantSide == side) continue;
    if (IsValidSpellTarget(spell, skillLevel, hex, side, secondTarget)) return true;
  }
  return false;
}

// Tells whether the stack may be teleported to the hex by the side to act. The stack must be able
// to stand there; the caster's skill then decides about the wall.
bool CanTeleportStackTo(const type_battle_stack& stack, int hex) {
  combatManager* m = gpCombatManager;
  if (!m || !IsHexOnField(hex) || hex == stack.hex) return false;
  int out = hex;
  if (!stack.CanOccupyHex(hex, false, &out)) return false;
  const int side = m->sideToAct;
  const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? m->heroes[side] : nullptr;
  // Unlike GetCastingLevel, a side without a hero stays at level 0 here even with magicPlains.
  const int level = !hero ? 0 : m->magicPlains ? 3 : hero->GetSpellSchoolLevel(kSpellTeleport, false);
  // Stays false without a fort, so the first condition of the result then holds at any level.
  bool crosses = false;
  if (m->fortLevel > FORT_NONE && IsHexOnField(stack.hex)) {
    // A hex below its row's moat hex lies in front of the wall; the moat itself is behind the line.
    const bool fromFront = stack.hex < SIEGE_MOAT_HEXES[HexRow(stack.hex)];
    const bool toFront = hex < SIEGE_MOAT_HEXES[HexRow(hex)];
    crosses = fromFront != toFront;
  }
  const bool clear = m->LineCrossesNoWall(stack.hex, hex);
  // Below level 2 the teleport must stay on its side of the moat line and have a clear line. Level
  // 2 may change sides but still needs the clear line, and level 3 needs neither.
  return (level >= 2 || !crosses) && (level == 3 || clear);
}

// Decides whether a spell aimed at an enemy stack is turned back, and returns the hex of the
// caster's own stack that receives it, or -1 for none.
int DecideBacklash(int spell, int side, int targetHex) {
  combatManager* m = gpCombatManager;
  if (!m || side < 0 || side >= BATTLE_SIDES || spell == kSpellDispel) return -1;
  const type_battle_stack* target = m->GetSpellTargetStack(spell, side, targetHex, true, false);
  // These tests come before the draw, so a spell that can't be turned back takes nothing from the
  // random stream and leaves later draws in place.
  if (!target || target->side == side || target->IsGone() || !target->HasEffect(kSpellBacklash)) return -1;
  gBattleDrawTag = "backlash";
  // With a mirrorChance of 20, rolls 1 to 20 turn the spell and 21 to 100 let it through; a chance
  // of 0 never turns it.
  if (RandomInRange(1, 100) > target->mirrorChance) return -1;
  const int count = std::clamp(m->stackCount[side], 0, BATTLE_SLOTS);
  if (count == 0) return -1;
  gBattleDrawTag = "backlash stack";
  RandomPool pool(0, count - 1);
  // Draws slots until one holds a stack that is still there, with at most as many tries as the
  // side has stacks. If none turns up, the spell is not turned.
  for (int i = 0; i < count; ++i) {
    const int slot = pool.Draw();
    if (slot < 0 || slot >= count) break;
    const type_battle_stack& stack = m->stacks[side][slot];
    if (stack.kind >= 0 && !stack.IsGone()) return stack.hex;
  }
  return -1;
}

// --- the book and the pending action -----------------------------------------------------------------

int combatManager::OpenSpellbook() {
  const int side = sideToAct;
  type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
  if (!hero) return -1;
  if (spellsForbidden) {
    OkBox(GeneralText(kTextSpellsForbidden));
    return -1;
  }
  if (cursedGround) {
    OkBox(GeneralText(kTextCursedGround));
    return -1;
  }
  if (const type_hero* wearer = WearerOf(*this, ARTIFACT_NO_SPELLS)) {
    OkBox(Text(kTextNoSpellsArtifact, {wearer->name, gArtifactTable[ARTIFACT_NO_SPELLS].name.c_str()}));
    return -1;
  }
  const int32_t chosen = gSpellCastHooks.runSpellbook
                             ? gSpellCastHooks.runSpellbook(*hero, armies[1 - side], magicPlains != 0)
                             : RunSpellbook(*hero, armies[1 - side], SPELLBOOK_BATTLE, magicPlains != 0);
  if (chosen == SPELLBOOK_NO_CHOICE || !IsSpell(chosen)) return -1;
  // This ban depends on the spell's level, so it can only be tested after the choice: levels 1 and
  // 2 pass, 3 and above are refused.
  if (gSpellTable[chosen].level >= 3 && WearerOf(*this, ARTIFACT_NO_HIGH_SPELLS)) {
    OkBox(Text(kTextHighLevelBlocked, {gArtifactTable[ARTIFACT_NO_HIGH_SPELLS].name.c_str(), hero->name}));
    return -1;
  }
  return chosen;
}

// Prepares a chosen spell and runs its aiming steps. On return the pending action is either CAST,
// with the aimed hexes in its parameters, or none; a spell that needs no aiming goes straight to
// CAST.
void combatManager::ArmSpellTargeting(int spell) {
  if (!IsSpell(spell)) return;
  const int side = sideToAct;
  SetPendingAction(BATTLE_ACTION_NONE, spell, -1, -1);
  const int level = GetCastingLevel(side, spell);
  // The aiming handlers take only a hex and an input and read the spell and level from these
  // fields, so the fields must be set before any step runs.
  aimSpell = spell;
  aimLevel = level;
  aimTeleportSecondStep = 0;
  // Forgets the hexes of the last aiming; otherwise a first move onto the hex last looked at would
  // be ignored and show nothing.
  std::fill(std::begin(aimLooked), std::end(aimLooked), -1);
  std::fill(std::begin(aimAccepted), std::end(aimAccepted), -1);
  bool backlash = false;
  auto refuse = [](int row) { OkBox(GeneralText(row)); };
  auto area = [&](int (*handler)(int, int)) {
    // CAST has to be set before the step, because a step counts as cancelled whenever the action
    // is anything else.
    pendingAction = BATTLE_ACTION_CAST;
    const bool switched = gPrefs.battleDisplay[2] && gPrefs.battleDisplay[1];
    if (switched && gSpellCastHooks.setMovementShading) gSpellCastHooks.setMovementShading(false, true);
    RunAimingStep(*this, handler);
    // The shading returns after the step whether it was accepted or cancelled; the second argument
    // tells the hook which.
    if (switched && gSpellCastHooks.setMovementShading)
      gSpellCastHooks.setMovementShading(true, IsCancelled(*this));
  };
  switch (spell) {
    case kSpellQuicksand:
      pendingAction = BATTLE_ACTION_CAST;
      break;
    case kSpellLandMine:
      // The opposing side's terrain mark makes the spell pointless to arm, so it is refused here
      // without aiming.
      if (side >= 0 && side < BATTLE_SIDES && nativeTerrainMarks[1 - side]) {
        refuse(kTextNoValidTarget);
      } else {
        pendingAction = BATTLE_ACTION_CAST;
      }
      break;
    case kSpellEarthquake:
      if (fortLevel > FORT_NONE) {
        pendingAction = BATTLE_ACTION_CAST;
      } else {
        refuse(kTextNoSiege);
      }
      break;
    // Area spells start aiming without a search for a valid target, unlike the single-stack spells
    // below.
    case kSpellFrostRing:
    case kSpellCombustion:
    case kSpellInferno:
    case kSpellMeteor:
    case kSpellBerserk:
      area(AimSpellHandler);
      break;
    case kSpellForceField:
    case kSpellFireWall:
      area(AimWallHandler);
      break;
    case kSpellSacrifice:
      // Both halves must be possible: a stack to raise (true) and a victim (false). With only one
      // of them the player would be stuck in the other step.
      if (!HasValidSpellTarget(spell, level, side, true) || !HasValidSpellTarget(spell, level, side, false)) {
        refuse(kTextNoValidTarget);
        break;
      }
      pendingAction = BATTLE_ACTION_CAST;
      RunAimingStep(*this, AimSacrificeTargetHandler);
      // The victim step needs the hex stored by the first step, so it runs only if that one was
      // not cancelled.
      if (!IsCancelled(*this)) RunAimingStep(*this, AimSacrificeVictimHandler);
      break;
    case kSpellTeleport:
      // Only the stack to move is searched for; a lack of destinations shows up in the second
      // step, which the player can cancel.
      if (!HasValidSpellTarget(spell, level, side, true)) {
        refuse(kTextNoValidTarget);
        break;
      }
      pendingAction = BATTLE_ACTION_CAST;
      RunAimingStep(*this, AimTeleportStackHandler);
      if (!IsCancelled(*this)) {
        // Switches the status text from naming the stack to the destination text; it is set
        // between the steps because both show their text through ShowCastStatus.
        aimTeleportSecondStep = 1;
        RunAimingStep(*this, AimTeleportDestinationHandler);
      }
      break;
    case kSpellClone:
      if (side >= 0 && side < BATTLE_SIDES && stackCount[side] >= kMaxSideStacks) {
        OkBox(Text(kTextTooManyStacks, {stackCount[side]}));
        return;
      }
      [[fallthrough]];
    case kSpellRemoveObstacle:
      if (!HasValidSpellTarget(spell, level, side, true)) {
        refuse(kTextNoValidTarget);
        break;
      }
      pendingAction = BATTLE_ACTION_CAST;
      RunAimingStep(*this, AimSpellHandler);
      break;
    case kSpellSummonFireElemental:
    case kSpellSummonEarthElemental:
    case kSpellSummonWaterElemental:
    case kSpellSummonAirElemental:
      // Summoning needs no hex. The refusal names the hero and the kind the side has summoned
      // before, with an empty name when that kind is outside the creature table.
      if (CanSummonElemental(spell, side)) {
        pendingAction = BATTLE_ACTION_CAST;
      } else {
        const type_hero* hero = heroes[side];
        const int before = summonedKind[side];
        const char* kindName = before >= 0 && before < CREATURE_KIND_COUNT ? gCreatureTable[before].pluralName.c_str() : "";
        OkBox(Text(kTextElementalRefused,
                   {hero ? hero->name : "", kindName, GeneralText(HeroSex(hero) == 1 ? kTextHer : kTextHim)}));
      }
      break;
    // The action stays at none, so this spell is never armed and the common end clears it.
    case kSpellFear:
      break;
    default:
      // The ranges depend on the numeric order of the spell ids, so a new id placed inside a range
      // is taken as aimable. A spell outside them all is left unarmed.
      if ((spell >= kSpellMagicArrow && spell <= kSpellChainLightning) ||
          (spell >= kSpellDeathRipple && spell <= kSpellAnimateDead) ||
          (spell >= kSpellBless && spell <= kSpellFrenzy) || spell == kSpellCounterstrike ||
          (spell >= kSpellHypnotise && spell <= kSpellBlind)) {
        if (!HasValidSpellTarget(spell, level, side, true)) {
          refuse(kTextNoValidTarget);
          break;
        }
        pendingAction = BATTLE_ACTION_CAST;
        // A spell that needs no single target at this level, such as a mass version, is armed
        // without a step and so also without the backlash test.
        if (SpellNeedsTarget(spell, level)) {
          RunAimingStep(*this, AimSpellHandler);
          backlash = !IsCancelled(*this);
        }
      }
      break;
  }
  // Backlash is settled once the target is fixed; parameter 2 then holds the hex the spell is
  // turned to, or -1.
  if (backlash) actionParameters[2] = DecideBacklash(spell, side, actionParameters[1]);
  // Refused, cancelled and unarmed spells all meet here, so no spell or half-aimed hex is left in
  // the action.
  if (IsCancelled(*this)) SetPendingAction(BATTLE_ACTION_NONE, -1, -1, -1);
  SetCursor(kCursorCombat, 6);
}

// --- the aiming steps ------------------------------------------------------------------------------------

int AimSpellHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  const int spell = m.aimSpell, level = m.aimLevel, side = m.sideToAct;
  const type_spell& record = gSpellTable[spell];
  // Both bits of 0x280 must be set; a record with only 0x80 or only 0x200 doesn't count. Berserk
  // is named separately because its area comes from the skill level.
  const bool areaSpell = ((record.flags & 0x280) == 0x280) || spell == kSpellBerserk;
  const bool single = (record.flags & SPELL_FLAG_ONE_STACK) || SpellNeedsTarget(spell, level);
  // The preview has to come before Step, which stores the hex as looked at; afterwards this
  // comparison would be false and the area would never be drawn.
  if (areaSpell && input == AIM_MOVE && hex != m.aimLooked[0]) m.PreviewSpellArea(spell, level, hex);
  const int answer = Step(
      0, hex, input,
      [&](int h) {
        // The tests run from cheap to costly, and the field test also protects the index on the
        // next line.
        if (!IsHexOnField(h) || IsEdgeColumnHex(h) || !m.IsValidSpellTarget(spell, level, h, side, true)) return false;
        return spell != kSpellChainLightning || m.hexes[h].occupantSide != side;
      },
      [&](int h) {
        // Frame 0 is not a spell's, so each spell's cursor is one past its id: spell 15 shows
        // frame 16.
        SetCursor(kCursorSpell, spell + 1);
        m.ShowCastStatus(spell, h, true);
        if (single) HoverHighlight(h);
      },
      [&](int h) {
        SetCursor(kCursorCombat, 0);
        m.ShowTargetStatus(spell, kTextNoTarget, h);
        HoverHighlight(-1);
      });
  // Both a click and a cancel end the step with 2, so the marks of the preview are taken off
  // either way.
  if (answer == 2) m.ClearTargetHighlights();
  return answer;
}

int AimWallHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  const int spell = m.aimSpell, level = m.aimLevel, side = m.sideToAct;
  return Step(
      0, hex, input, [&](int h) { return m.IsValidSpellTarget(spell, level, h, side, true); },
      [&](int h) {
        SetCursor(kCursorSpell, spell + 1);
        m.ShowCastStatus(spell, h, true);
        if (spell == kSpellFireWall && gPrefs.battleDisplay[1]) {
          std::vector<int> wall;
          // WallHex gives the same hexes the validity test went through, so the highlight shows
          // the wall exactly as it was tested.
          for (int i = 0; i < (level < 2 ? 2 : 3); ++i) wall.push_back(WallHex(h, i, side));
          Highlight(spell, h, wall);
        }
      },
      [&](int h) {
        SetCursor(kCursorCombat, 0);
        m.ShowTargetStatus(spell, kTextNoTarget, h);
        // The empty list takes away the wall drawn for the last valid hex.
        if (spell == kSpellFireWall) Highlight(spell, h, {});
      });
}

int AimTeleportStackHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  const int level = m.aimLevel, side = m.sideToAct;
  return Step(
      0, hex, input, [&](int h) { return m.IsValidSpellTarget(kSpellTeleport, level, h, side, true); },
      [&](int h) {
        SetCursor(kCursorSpell, kSpellTeleport + 1);
        m.ShowCastStatus(kSpellTeleport, h, true);
        HoverHighlight(h);
      },
      [&](int h) {
        SetCursor(kCursorCombat, 0);
        m.ShowTargetStatus(kSpellTeleport, kTextNoTarget, h);
        HoverHighlight(-1);
      });
}

// Second step of Teleport: finds the stack again through the hex stored by the first step and asks
// CanTeleportStackTo. Without a stack there, no hex is accepted.
int AimTeleportDestinationHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  return Step(
      1, hex, input,
      [&](int h) {
        const int from = m.actionParameters[1];
        const type_battle_stack* stack = IsHexOnField(from) ? m.hexes[from].GetStack() : nullptr;
        return IsHexOnField(h) && stack && CanTeleportStackTo(*stack, h);
      },
      [&](int h) {
        SetCursor(kCursorCombat, 19);
        m.ShowCastStatus(kSpellTeleport, h, true);
      },
      [&](int) {
        SetCursor(kCursorCombat, 0);
        ShowStatus(m, GeneralText(kTextNoDestination), false);
      });
}

// First step of Sacrifice, choosing the stack that gets raised, which is why the test is asked
// with true.
int AimSacrificeTargetHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  const int level = m.aimLevel, side = m.sideToAct;
  return Step(
      0, hex, input, [&](int h) { return m.IsValidSpellTarget(kSpellSacrifice, level, h, side, true); },
      [&](int h) {
        SetCursor(kCursorSpell, kSpellSacrifice + 1);
        m.ShowCastStatus(kSpellSacrifice, h, true);
        HoverHighlight(h);
      },
      [&](int h) {
        SetCursor(kCursorCombat, 0);
        m.ShowTargetStatus(kSpellSacrifice, kTextSacrificeTarget, h);
        HoverHighlight(-1);
      });
}

int AimSacrificeVictimHandler(int hex, int input) {
  combatManager& m = *gpCombatManager;
  const int level = m.aimLevel, side = m.sideToAct;
  return Step(
      1, hex, input,
      [&](int h) {
        if (!m.IsValidSpellTarget(kSpellSacrifice, level, h, side, false)) return false;
        const int to = m.actionParameters[1];
        const type_battle_stack* raised = m.GetSpellTargetStack(kSpellSacrifice, side, to, true, false);
        // The stack to be raised may be a standing one with losses, and it can't be its own
        // victim. If it is a corpse, no standing stack equals it and any valid victim passes.
        return m.hexes[h].GetStack() != raised;
      },
      [&](int h) {
        SetCursor(kCursorCombat, 18);
        m.ShowCastStatus(kSpellSacrifice, h, false);
        HoverHighlight(h);
      },
      [&](int h) {
        SetCursor(kCursorCombat, 0);
        m.ShowTargetStatus(kSpellSacrifice, kTextSacrificeVictim, h);
        HoverHighlight(-1);
      });
}

// The button does nothing itself but pass the click on as one on the side's own hero, so both ways
// share one path. Without a hero only a box appears.
void OnSpellButton() {
  combatManager* m = gpCombatManager;
  if (!m) return;
  const int side = m->sideToAct;
  if (side < 0 || side >= BATTLE_SIDES || !m->heroes[side]) {
    OkBox(GeneralText(128));
    return;
  }
  m->ClickAction(CURSOR_OWN_HERO);
}

// --- status texts and previews ---------------------------------------------------------------------------

void combatManager::ShowTargetStatus(int spell, int defaultText, int hex) {
  if (!IsSpell(spell)) return;
  const type_spell& record = gSpellTable[spell];
  std::string text = GeneralText(defaultText);
  const int side = sideToAct;
  if (AimsAtStacks(record)) {
    const type_battle_stack* stack = IsHexOnField(hex) ? hexes[hex].GetStack() : nullptr;
    const type_hero* hero = side >= 0 && side < BATTLE_SIDES ? heroes[side] : nullptr;
    // An empty hex keeps the caller's text; the branch also keeps the null stack away from the
    // tests that follow.
    if (!stack) {
    } else if (stack->HasEffect(kSpellWard) && stack->wardLevel > record.level) {
      text = Text(kTextWardBlocks, {gSpellTable[kSpellWard].name.c_str(), stack->GetName()});
    } else if (record.targetSide < 0 && stack->side == side) {
      text = Text(kTextHostileOnOwn, {record.name.c_str()});
    } else if (record.targetSide > 0 && stack->side != side) {
      text = Text(kTextFriendlyOnEnemy, {record.name.c_str()});
    } else if (GetSpellEffectFactor(spell, stack->kind, hero, nullptr) <= 0.0f) {
      const char* plural = stack->kind >= 0 && stack->kind < CREATURE_KIND_COUNT ? gCreatureTable[stack->kind].pluralName.c_str() : "";
      // Raising spells have a text of their own, picked by id range, and it takes the spell's name
      // first where the other takes the creature's.
      text = spell >= kSpellResurrection && spell <= kSpellSacrifice
                 ? Text(kTextRaiseImmune, {record.name.c_str(), plural})
                 : Text(kTextImmune, {plural, record.name.c_str()});
    }
  } else if (spell == kSpellForceField || spell == kSpellFireWall) {
    text = Text(kTextWallHere, {record.name.c_str()});
  }
  ShowStatus(*this, text, false);
}

// Names what a click would do at a valid hex. The flag secondTarget matters only for Sacrifice,
// where it tells the raised stack from the victim.
void combatManager::ShowCastStatus(int spell, int hex, bool secondTarget) {
  if (!IsSpell(spell)) return;
  const char* name = gSpellTable[spell].name.c_str();
  const int side = sideToAct;
  const type_battle_stack* standing = IsHexOnField(hex) ? hexes[hex].GetStack() : nullptr;
  std::string text;
  switch (spell) {
    case kSpellResurrection:
      // The name comes from the target search, not from the hex, since the stack may be a corpse
      // with nothing standing there.
      text = Text(kTextCastOnStack, {name, StackName(FindResurrectionTarget(side, hex, false))});
      break;
    case kSpellAnimateDead:
      text = Text(kTextCastOnStack, {name, StackName(FindAnimateDeadTarget(side, hex))});
      break;
    case kSpellSacrifice:
      text = secondTarget ? Text(kTextRaiseStack, {StackName(FindResurrectionTarget(side, hex, false))})
                          : Text(kTextSacrificeStack, {StackName(standing)});
      break;
    case kSpellTeleport:
      text = aimTeleportSecondStep ? std::string(GeneralText(kTextTeleportHere))
                                   : Text(kTextCastOnStack, {name, StackName(standing)});
      break;
    case kSpellRemoveObstacle:
      text = GeneralText(kTextRemoveObstacle);
      break;
    case kSpellForceField:
    case kSpellFireWall:
    case kSpellFrostRing:
    case kSpellCombustion:
    case kSpellInferno:
    case kSpellMeteor:
      text = Text(kTextCastSpell, {name});
      break;
    default:
      text = standing ? Text(kTextCastOnStack, {name, standing->GetName()}) : Text(kTextCastSpell, {name});
      break;
  }
  ShowStatus(*this, text, true);
}

// Marks the stacks an area spell would reach from the hex, then highlights the hexes. The stack
// marks must be settled first, because the hex list is filtered by them.
void combatManager::PreviewSpellArea(int spell, int skillLevel, int hex) {
  if (!IsSpell(spell)) return;
  std::vector<type_battle_stack*> area;
  if (IsHexOnField(hex)) {
    if (spell == kSpellBerserk) {
      CollectStacksInSkillRadius(hex, skillLevel, area);
    } else {
      // Radius 2 for Inferno and 1 for the others. The hex list further down repeats these
      // arguments, and both must change together or marked stacks and hexes would disagree.
      CollectStacksInRadius(hex, spell == kSpellInferno ? 2 : 1, spell != kSpellFrostRing, area);
    }
  }
  bool changed = false;
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) {
      if (stack.kind < 0 || stack.IsGone()) continue;
      // A stack inside the area that the spell can't affect stays unmarked, so the preview shows
      // who is really reached.
      const bool in = std::find(area.begin(), area.end(), &stack) != area.end() &&
                      GetSpellSuccessChance(spell, sideToAct, stack, false, true, false) > 0.0f;
      if (static_cast<bool>(stack.highlighted) != in) changed = true;
      // A presented battle goes through the setter; without a screen just the field is written,
      // which is enough for the filter below.
      if (presented) {
        stack.SetHighlighted(in);
      } else {
        stack.highlighted = in ? 1 : 0;
      }
    }
  }
  if (gPrefs.battleDisplay[1]) {
    // Off the field the area is empty, and the highlight goes with the cursor.
    std::vector<int> hexList;
    if (!IsHexOnField(hex)) {
    } else if (spell == kSpellBerserk) {
      GetHexesInSkillRadius(hex, skillLevel, hexList);
    } else {
      GetHexesInRadius(hex, spell == kSpellInferno ? 2 : 1, spell != kSpellFrostRing, hexList);
    }
    std::vector<int> shown;
    for (int h : hexList) {
      const type_battle_stack* stack = hexes[h].GetStack();
      // Empty hexes are shown as part of the area, while a hex under an unaffected stack is left
      // out.
      if (!stack || stack->highlighted) shown.push_back(h);
    }
    Highlight(spell, hex, shown);
  }
  ClearHitMarks();
  // Redraws only when some stack's mark changed, so moving over hexes that reach the same stacks
  // costs no redraw.
  if (changed && IsScreenShown()) DrawBattlefield(true, false, false, 0, true, false);
}

void combatManager::ClearTargetHighlights() {
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) {
      // Stacks without a mark are passed over, so their current animation is not reset below.
      if (stack.kind < 0 || stack.IsGone() || !stack.highlighted) continue;
      if (presented) {
        stack.SetHighlighted(false);
      } else {
        stack.highlighted = 0;
      }
      // The slot is checked against the size of the redraw array, which may be smaller than the
      // range of stacks walked here.
      if (stack.side >= 0 && stack.side < BATTLE_SIDES && stack.slot >= 0 && stack.slot < BATTLE_ARMY_SLOTS)
        redrawMarks[stack.side][stack.slot] = 1;
      // Puts the stack back to the first frame of group 2, so it doesn't stay on a frame reached
      // while it was marked.
      stack.group = 2;
      stack.frame = 0;
    }
  }
}
