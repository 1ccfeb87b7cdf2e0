// How a stack crosses the battlefield: it walks the searched path hex by hex, flies straight to a hex
// within its speed, or teleports (kinds 54 and 55). Before moving it gives up its aura links and
// bindings, on the way a moat or a trap may stop it, and after moving it links its auras again and
// steps on the spell layer's hex effects. The search itself is battlesearch.cpp.
#include <algorithm>
#include <cmath>

#include "adventure/searcharray.h"
#include "combat/battledraw.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "render/csprite.h"
#include "shell/preferences.h"

namespace {

constexpr int kSlow = 54;
constexpr int kTacticsReachLimit = 99;

bool InTactics() {
  return gpCombatManager && gpCombatManager->tacticsPhase;
}

// Another stack than this one holds the hex.
bool HeldByOther(const type_battle_stack& stack, int hex) {
  const type_combat_hex& record = gpCombatManager->hexes[hex];
  if (record.occupantSide < 0) return false;
  return record.occupantSide != stack.side || record.occupantSlot != stack.slot;
}

bool FreeOrHeldBy(int hex, const type_battle_stack* stack) {
  const type_combat_hex& record = gpCombatManager->hexes[hex];
  if (record.occupantSide < 0) return true;
  return stack && record.occupantSide == stack->side && record.occupantSlot == stack->slot;
}

// The direction lies behind a stack facing right (3..5) or left (0..2).
bool IsBehind(const type_battle_stack& stack, int direction) {
  if (direction < 0 || direction > 5) return false;
  return stack.facing == 1 ? direction >= 3 : direction <= 2;
}

// The start of a walk or a flight on screen: the first sound, the start group whole, then the move
// sound, which repeats until the move ends.
void StartMoveOnScreen(type_battle_stack& stack) {
  stack.PlaySound(STACK_SOUND_EXTRA1);
  stack.PlayAnimationGroup(20, -1);
  stack.PlaySound(STACK_SOUND_MOVE);
}

// One standing frame after a move; in a hidden battle only the pose changes.
void ShowStanding(type_battle_stack& stack) {
  stack.PlayAnimationGroup(2, 1);
  stack.group = 2;
  stack.frame = 0;
}

}  // namespace

int type_battle_stack::GetSpeed() const {
  if (!HasEffect(kSlow)) return creature.speed;
  if (IsWarMachine()) return 0;
  return std::max(1, static_cast<int>(static_cast<float>(creature.speed) * slowFactor));
}

int type_battle_stack::GetAdjacentHex(int from, int direction) const {
  if (!IsHexOnField(from) || direction < 0 || direction > 7) return -1;
  if (direction == 6) direction = facing == 1 ? 5 : 0;
  if (direction == 7) direction = facing == 1 ? 3 : 2;
  return GetHexNeighbour(from, direction);
}

int type_battle_stack::GetDirectionToStack(int from, const type_battle_stack& stack, int stackHex) const {
  const int second = stack.IsTwoHex() ? (stack.facing == 1 ? stackHex + 1 : stackHex - 1) : stackHex;
  const int directions = IsTwoHex() ? 8 : 6;
  for (int d = 0; d < directions; ++d) {
    const int n = GetAdjacentHexOfBody(from, d);
    if (n >= 0 && (n == stackHex || n == second)) return d;
  }
  return -1;
}

int type_battle_stack::GetStrikeDirection(int from, const type_battle_stack& stack) const {
  if (!gpCombatManager) return -1;
  const int directions = IsTwoHex() ? 8 : 6;
  int first = -1;
  for (int d = 0; d < directions; ++d) {
    const int n = GetAdjacentHexOfBody(from, d);
    if (n < 0 || gpCombatManager->hexes[n].GetStack() != &stack) continue;
    if (d >= 6 || !IsBehind(*this, d)) return d;
    if (first < 0) first = d;
  }
  return first;
}

bool type_battle_stack::IsAdjacentTo(int target) const {
  for (int body : {hex, GetSecondHex()}) {
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      if (GetHexNeighbour(body, d) == target && target >= 0) return true;
    }
  }
  return false;
}

namespace {

// Nothing but the stack itself stands on the hex, and the hex is not blocked.
inline bool FreeForStack(const combatManager& manager, const type_battle_stack& stack, int hex) {
  return !manager.IsHexBlocked(hex) && !HeldByOther(stack, hex);
}

// Whether the stack fits with its body on the hex as it faces; for a two-hex stack, where its second hex
// would be (-1 for no room) goes to second.
inline bool FitsUnshifted(const combatManager& manager, const type_battle_stack& stack, int target, int& second) {
  second = -1;
  if (!IsHexOnField(target) || IsEdgeColumnHex(target) || !FreeForStack(manager, stack, target)) return false;
  if (!stack.IsTwoHex()) return true;
  second = GetHexNeighbour(target, stack.facing == 1 ? 1 : 4);
  if (second < 0 || IsEdgeColumnHex(second)) {
    second = -1;
    return false;
  }
  return FreeForStack(manager, stack, second);
}

}  // namespace

void type_battle_stack::MarkStandableHexes(std::array<bool, COMBAT_HEXES>& standable) const {
  standable.fill(false);
  if (!gpCombatManager) return;
  const combatManager& manager = *gpCombatManager;
  // Nobody stands in an edge column: only the inner columns are asked, row by row.
  if (IsTwoHex()) {
    int second = -1;
    for (int row = 0; row < COMBAT_ROWS; ++row) {
      for (int column = 1; column < COMBAT_COLUMNS - 1; ++column) {
        const int h = row * COMBAT_COLUMNS + column;
        standable[static_cast<size_t>(h)] = FitsUnshifted(manager, *this, h, second);
      }
    }
    return;
  }
  // A one-hex body needs only its own hex free. The answers are gathered in a local block first: a
  // store to the caller's bools could alias the records read next. Only the gate's two hexes are
  // blocked by more than their flag: those are asked again with the whole rule below.
  std::array<bool, COMBAT_HEXES> free{};
  for (int row = 0; row < COMBAT_ROWS; ++row) {
    for (int column = 1; column < COMBAT_COLUMNS - 1; ++column) {
      const int h = row * COMBAT_COLUMNS + column;
      free[static_cast<size_t>(h)] = !(manager.hexes[h].flags & HEX_BLOCKED) && !HeldByOther(*this, h);
    }
  }
  for (int h : {95, 96}) free[static_cast<size_t>(h)] = FreeForStack(manager, *this, h);
  standable = free;
}

bool type_battle_stack::CanOccupyHex(int target, bool allowShift, int* out) const {
  if (out) *out = target;
  if (!gpCombatManager) return false;
  const combatManager& manager = *gpCombatManager;
  int second = -1;
  if (FitsUnshifted(manager, *this, target, second)) return true;
  if (!allowShift || second < 0) return false;
  const int other = GetHexNeighbour(target, facing == 1 ? 4 : 1);
  if (other < 0 || IsEdgeColumnHex(other) || manager.IsHexBlocked(other)) return false;
  if (!FreeOrHeldBy(other, gpCombatManager->GetActiveStack())) return false;
  if (out) *out = other;
  return true;
}

bool type_battle_stack::CanReachHex(int target) {
  if (!gpSearchArray) return false;
  const bool tactics = InTactics();
  const int limit = tactics ? kTacticsReachLimit : HasEffect(EFFECT_BIND) ? 0 : GetSpeed();
  return gpSearchArray->FindCombatPath(this, GetControllingSide(), target, tactics, limit, -1);
}

bool type_battle_stack::MoveTo(int target, bool turnBack) {
  targetSide = -1;
  targetSlot = -1;
  int out = target;
  if (!gpCombatManager || !IsHexOnField(target) || !CanOccupyHex(target, false, &out)) return false;
  combatManager& manager = *gpCombatManager;
  if (IsHexOnField(manager.highlightedHex)) {
    if (type_battle_stack* lit = manager.hexes[manager.highlightedHex].GetStack()) lit->redrawnAlone = 0;
    manager.highlightedHex = -1;
  }
  if (Flies() || Teleports()) {
    targetHex = target;
    if (!CanFlyTo(target)) return false;
    if (Flies()) {
      FlyTo(target, turnBack);
    } else {
      TeleportTo(target, turnBack);
    }
    return true;
  }
  return WalkTo(target, turnBack);
}

bool type_battle_stack::WalkTo(int target, bool turnBack) {
  targetSide = -1;
  targetSlot = -1;
  if (!CanReachHex(target)) return false;
  return WalkSearchedPath(turnBack);
}

bool type_battle_stack::WalkSearchedPath(bool turnBack) {
  if (!gpSearchArray || !gpCombatManager || gpSearchArray->path.empty()) return false;
  combatManager& manager = *gpCombatManager;
  const int rememberedFacing = facing;
  UnlinkAuras();
  ReleaseBindings();
  // The path holds the destination first: copy the steps, the search may run again on the way.
  std::vector<int> directions;
  for (const type_search_cell* cell : gpSearchArray->path) directions.push_back(cell->Direction());
  const int length = static_cast<int>(directions.size());
  const int speed = GetSpeed();
  int last = InTactics() ? 0 : std::max(0, length - speed);
  hexesWalked = length - last;
  moving = 1;
  bool result = true;
  const uint8_t* stops = gpSearchArray->obstacleMap.get();
  // A step onto a stop hex or an unrevealed trap is the walk's last.
  auto stopsAt = [&](int h) {
    if (!IsHexOnField(h)) return false;
    if (stops && stops[h]) return true;
    type_combat_hex& record = manager.hexes[h];
    if (!(record.flags & HEX_TRAP)) return false;
    if (record.obstacle >= 0 && static_cast<size_t>(record.obstacle) < manager.obstacles.size())
      manager.obstacles[static_cast<size_t>(record.obstacle)].visible = 1;
    return true;
  };
  bool first = true;
  for (int i = length - 1; i >= last; --i) {
    const int direction = directions[static_cast<size_t>(i)];
    const int next = GetAdjacentHex(hex, direction);
    if (next < 0) {
      result = false;
      break;
    }
    // The drawbridge comes down for the defender before the step onto it.
    if (manager.NeedsGateOpened(*this, next)) {
      if (!first) {
        EndMove();
        if (manager.IsScreenShown()) manager.DrawBattlefield(true, false, false, 0, true, false);
      }
      manager.OpenGate();
      first = true;
    }
    bool stop = stopsAt(next);
    if (!stop && IsTwoHex()) {
      const int beside = facing == 1 ? next + 1 : next - 1;
      if (IsHexOnField(beside) && HexRow(beside) == HexRow(next)) stop = stopsAt(beside);
    }
    if (stop) {
      last = i;
      result = false;
    }
    StepToNeighbour(direction, i == last, first);
    first = false;
    TriggerHexEffects(i != last);
    if (count <= 0) {
      result = false;
      break;
    }
  }
  if (count > 0) {
    if (facing != rememberedFacing && turnBack) TurnAround();
    LinkAuras();
    group = 2;
    frame = 0;
  }
  moving = 0;
  // The walk over, the stack stands with its count box again.
  if (gpCombatManager->IsScreenShown()) gpCombatManager->DrawBattlefield(true, false, false, 0, true, false);
  manager.CloseGateIfFree();
  return result;
}

void type_battle_stack::TurnAround(bool animate) {
  if (!gpCombatManager) {
    facing = 1 - facing;
    return;
  }
  // The turning groups play only on a shown screen; the rule is the same without them.
  const bool played = animate && gpCombatManager->IsScreenShown();
  if (played) PlayAnimationGroup(facing == 1 ? 7 : 9, -1);
  gpCombatManager->ClearStackHexes(*this);
  if (IsTwoHex()) hex = GetSecondHex();
  facing = 1 - facing;
  gpCombatManager->SetStackHexes(*this, hex);
  if (played) {
    PlayAnimationGroup(facing == 0 ? 10 : 8, -1);
    PlayAnimationGroup(2, 1);
  }
}

void type_battle_stack::StepToNeighbour(int direction, bool last, bool first) {
  if (!gpCombatManager) return;
  if (first) {
    // Out of the background before it turns or starts, so that only the walker is animated.
    redrawnAlone = 1;
    RedrawAlone();
    if (IsBehind(*this, direction)) TurnAround();
  }
  const int next = GetAdjacentHex(hex, direction);
  if (next < 0) return;
  stepDirection = direction;
  if (direction == 0 || direction == 5) layerState = 3;
  if (direction == 2 || direction == 3) layerState = 7;
  // The walking frames carry the body from its hex toward the next one; then it stands there.
  if (!gpCombatManager->IsBattleHidden()) {
    if (first) StartMoveOnScreen(*this);
    PlayAnimationGroup(0, -1);
  }
  group = 0;
  gpCombatManager->ClearStackHexes(*this);
  hex = next;
  gpCombatManager->SetStackHexes(*this, hex);
  layerState = 4;
  if (last) EndMove();
}

void type_battle_stack::EndMove() {
  if (gpCombatManager && !gpCombatManager->IsBattleHidden()) {
    PlaySound(STACK_SOUND_EXTRA2);
    StopMoveSound();
    PlayAnimationGroup(21, -1);
  }
  ShowStanding(*this);
}

bool type_battle_stack::CanFlyTo(int target) const {
  if (targetSide != -1 && targetSlot != -1) {
    const type_battle_stack* other = GetLinkedStack({static_cast<int8_t>(targetSide), static_cast<int8_t>(targetSlot)});
    if (!other) return false;
    return CanFlyNextTo(other->hex) || (other->IsTwoHex() && CanFlyNextTo(other->GetSecondHex()));
  }
  if (!IsHexOnField(target)) return false;
  int out = target;
  return (InTactics() || GetHexDistance(hex, target) <= GetSpeed()) && CanOccupyHex(target, false, &out);
}

bool type_battle_stack::CanFlyNextTo(int targetHex_) const {
  return CanLandNextTo(hex, targetHex_) || (IsTwoHex() && CanLandNextTo(GetSecondHex(), targetHex_));
}

bool type_battle_stack::CanLandNextTo(int bodyHex, int target) const {
  if (!IsHexOnField(bodyHex) || !IsHexOnField(target)) return false;
  const int speed = GetSpeed();
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
    const int n = GetHexNeighbour(target, d);
    if (n < 0) continue;
    // The body moved so that its hex b lands on n; the reference hex shifts with it along n's row.
    const int r = hex + (n - bodyHex);
    if (!IsHexOnField(r) || HexRow(r) != HexRow(n)) continue;
    int out = r;
    if (GetHexDistance(bodyHex, n) <= speed && CanOccupyHex(r, false, &out)) return true;
  }
  return false;
}

void type_battle_stack::FlyTo(int target, bool turnBack) {
  if (!IsHexOnField(target)) return;
  const int rememberedFacing = facing;
  UnlinkAuras();
  ReleaseBindings();
  AnimateFlight(target);
  LinkAuras();
  if (facing != rememberedFacing && turnBack) TurnAround();
  ShowStanding(*this);
  TriggerHexEffects(false);
  if (gpCombatManager) gpCombatManager->CloseGateIfFree();
}

void type_battle_stack::TeleportTo(int target, bool turnBack) {
  if (!IsHexOnField(target)) return;
  const int rememberedFacing = facing;
  UnlinkAuras();
  ReleaseBindings();
  AnimateTeleport(target);
  LinkAuras();
  if (facing != rememberedFacing && turnBack) TurnAround();
  ShowStanding(*this);
  TriggerHexEffects(false);
  if (gpCombatManager) gpCombatManager->CloseGateIfFree();
}

namespace {

// A defender flying or teleporting into the gate waits, standing, for the drawbridge.
void OpenGateFor(type_battle_stack& stack, int target) {
  combatManager& m = *gpCombatManager;
  if (!m.NeedsGateOpened(stack, target)) return;
  stack.group = 2;
  stack.frame = 0;
  if (m.IsScreenShown()) m.DrawBattlefield(true, false, false, 0, true, false);
  m.OpenGate();
}

// The turn of a flight or teleport toward a destination column, and the destination a turning two-hex
// body takes (its reference hex after turning).
int TurnForDestination(type_battle_stack& stack, int target) {
  const int column = HexColumn(target), own = HexColumn(stack.hex);
  const bool turn = (stack.facing == 1 && column < own) || (stack.facing == 0 && column > own);
  if (!turn) return target;
  int destination = target;
  if (stack.IsTwoHex()) {
    const int shifted = stack.facing == 1 ? target + 1 : target - 1;
    if (IsHexOnField(shifted) && HexRow(shifted) == HexRow(target)) destination = shifted;
  }
  // On screen the stack turns before it takes off (or vanishes); the rule is the same without it.
  const bool shown = gpCombatManager->IsScreenShown();
  if (shown) stack.PlayAnimationGroup(stack.facing == 1 ? 7 : 9, -1);
  gpCombatManager->ClearStackHexes(stack);
  stack.facing = 1 - stack.facing;
  gpCombatManager->SetStackHexes(stack, stack.hex);
  if (shown) {
    stack.PlayAnimationGroup(stack.facing == 0 ? 10 : 8, -1);
    stack.PlayAnimationGroup(2, 1);
  }
  return destination;
}

}  // namespace

void type_battle_stack::AnimateFlight(int target) {
  if (!gpCombatManager || !IsHexOnField(target)) return;
  combatManager& m = *gpCombatManager;
  OpenGateFor(*this, target);
  redrawnAlone = 1;
  RedrawAlone();
  const int destination = TurnForDestination(*this, target);
  const bool hidden = m.IsBattleHidden();
  if (!hidden) {
    moving = 1;
    StartMoveOnScreen(*this);
    // The battlefield finds a stack to draw through its hex records: the flyer keeps them until it lands.
    if (m.IsScreenShown()) FlyOnScreen(destination);
  }
  m.ClearStackHexes(*this);
  hex = destination;
  m.SetStackHexes(*this, hex);
  EndMove();
  moving = 0;
  m.DrawBattlefield(true, false, false, 0, true, false);
}

void type_battle_stack::FlyOnScreen(int destination) {
  combatManager& m = *gpCombatManager;
  if (!sprite || !IsHexOnField(hex) || !IsHexOnField(destination)) return;
  // The body is drawn from its old hex, carried toward the destination by its drawing offsets, in
  // segments of the flight step, the walking frames playing through each.
  const int dx = m.hexes[destination].x - m.hexes[hex].x, dy = m.hexes[destination].y - m.hexes[hex].y;
  const int distance = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  const int step = anim.flightStep;
  const int segments = step < 1 ? 1 : std::max(1, (distance + step / 2) / step);
  const int frames = std::max(1, sprite->GetFrameCount(0));
  const uint32_t frameTime = StackFrameTime(0, sprite->GetFrameCount(0), anim.walkTime, gPrefs.battleSpeed);
  const int keptX = drawOffsetX, keptY = drawOffsetY;
  group = 0;
  for (int segment = 0; segment < segments; ++segment) {
    for (int f = 0; f < frames; ++f) {
      frame = f;
      const float part = (static_cast<float>(segment) + static_cast<float>(f + 1) / static_cast<float>(frames)) /
                         static_cast<float>(segments);
      drawOffsetX = keptX + static_cast<int>(static_cast<float>(dx) * part);
      drawOffsetY = keptY + static_cast<int>(static_cast<float>(dy) * part);
      ShowPose(frameTime);
    }
  }
  drawOffsetX = keptX;
  drawOffsetY = keptY;
}

void type_battle_stack::AnimateTeleport(int target) {
  if (!gpCombatManager || !IsHexOnField(target)) return;
  combatManager& m = *gpCombatManager;
  OpenGateFor(*this, target);
  redrawnAlone = 1;
  RedrawAlone();
  const int destination = TurnForDestination(*this, target);
  const bool hidden = m.IsBattleHidden();
  if (!hidden) {
    PlaySound(STACK_SOUND_EXTRA1);
    PlayAnimationGroup(20, -1);
  }
  // It vanishes and appears at once: no move sound, nothing between the two groups.
  m.ClearStackHexes(*this);
  hex = destination;
  m.SetStackHexes(*this, hex);
  if (!hidden) {
    PlaySound(STACK_SOUND_EXTRA2);
    PlayAnimationGroup(21, -1);
  }
  ShowStanding(*this);
  m.DrawBattlefield(true, false, false, 0, true, false);
}

bool type_battle_stack::TriggerHexEffects(bool movingThrough) {
  bool struck = false;
  auto check = [&](int h) {
    if (!IsHexOnField(h) || !gpCombatManager) return;
    // The hooks stand in for the spell layer's triggers where a test watches the hexes a body touches.
    if (gCombatHooks.triggerFireWall ? gCombatHooks.triggerFireWall(h, *this, movingThrough)
                                     : gpCombatManager->TriggerFireWall(h, *this, movingThrough))
      struck = true;
    if (gCombatHooks.triggerLandMine ? gCombatHooks.triggerLandMine(h, *this, movingThrough)
                                     : gpCombatManager->TriggerLandMine(h, *this, movingThrough))
      struck = true;
  };
  check(hex);
  if (IsTwoHex()) check(facing == 1 ? hex + 1 : hex - 1);
  return struck;
}
