// The three marks that help a player read the battlefield, each switched by a battle option: the hex
// grid, the shading of where the active stack can go and what it can attack, and the cursor highlight
// (the hexes under the cursor or inside a spell's area). All three are painted into the battlefield's
// background bitmap, so the ordinary redraws keep them under the stacks; the pre-grid copy of the
// background repairs what the shading leaves, and a small save buffer of 19 cells what a highlight
// leaves.
//
// Game thread only. Nothing here touches the rules: a hidden battle draws and computes nothing.
#include <algorithm>
#include <cstdio>

#include "adventure/searcharray.h"
#include "combat/battleactions.h"
#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr int kCellWidth = 45;
constexpr int kCellHeight = 52;
constexpr int kHighlightSlots = 19;
// The grid area of the background, and where the pre-grid copy of it starts.
constexpr BattleRect kGridArea{58, 86, 740, 557};
constexpr int kPreGridX = 58;
constexpr int kPreGridY = 86;
// Rows of the background a cell save may cover: the battlefield ends above row 556.
constexpr int kSaveBottom = 556;

enum : uint8_t { kShadeNone = 0, kShadeOwnOrEnemy = 1, kShadeReachable = 3 };

bool GridOn() {
  return gPrefs.battleDisplay[0] != 0;
}
bool CursorShadowOn() {
  return gPrefs.battleDisplay[1] != 0;
}
bool MovementShadeOn() {
  return gPrefs.battleDisplay[2] != 0;
}

BattleRect CellRect(const type_combat_hex& cell) {
  return {cell.left, cell.top, cell.left + kCellWidth - 1, cell.top + kCellHeight - 1};
}

}  // namespace

int HighlightSaveRows(int cellY) {
  return cellY >= kSaveBottom - kCellHeight + 1 ? std::max(0, kSaveBottom - cellY) : kCellHeight;
}

void combatManager::ReleaseGridCells() {
  if (gridCell) ResourceManager::Release(gridCell);
  if (shadeCell) ResourceManager::Release(shadeCell);
  gridCell = shadeCell = nullptr;
  highlightList.clear();
  highlightKey = -1;
  std::fill(std::begin(highlightSlot), std::end(highlightSlot), static_cast<uint8_t>(255));
}

void combatManager::ComputeMovementShade(type_battle_stack& stack) {
  if (IsBattleHidden()) return;
  if (!MovementShadeOn() && !tacticsPhase) return;
  std::fill(std::begin(shadeMaps[0]), std::end(shadeMaps[0]), kShadeNone);
  if (!gpSearchArray || !IsHexOnField(stack.hex)) return;
  const int speed = stack.GetSpeed();
  const int side = stack.HasEffect(EFFECT_HYPNOTISED) ? 1 - stack.side : stack.side;
  for (type_combat_hex& cell : hexes) cell.reachable = cell.reachableFront = 0;
  gpSearchArray->MarkReachableHexes(&stack, side, speed, tacticsPhase != 0, speed);
  int second = -1;
  if (stack.IsTwoHex()) second = stack.facing == 1 ? stack.hex + 1 : stack.hex - 1;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (h == stack.hex || h == second) {
      shadeMaps[0][h] = kShadeOwnOrEnemy;
      continue;
    }
    if (!hexes[h].reachable) continue;
    const type_battle_stack* other = hexes[h].GetStack();
    if (!other) {
      shadeMaps[0][h] = kShadeReachable;
    } else if (other->side != side) {
      // By its side, as an attack judges a foe: a hypnotised enemy is still one to strike.
      shadeMaps[0][h] = kShadeOwnOrEnemy;
    }
  }
}

bool combatManager::DrawGridAndShade(bool force, bool recompute) {
  if (IsBattleHidden()) return false;
  if (recompute) {
    type_battle_stack* active = GetActiveStack();
    const int controlling = active ? active->GetControllingSide() : -1;
    if (!active || IsComputerControlled()) {
      std::fill(std::begin(shadeMaps[0]), std::end(shadeMaps[0]), kShadeNone);
    } else if (controlling >= 0 && controlling < BATTLE_SIDES && humanPlayer[controlling]) {
      ComputeMovementShade(*active);
    } else {
      std::fill(std::begin(shadeMaps[0]), std::end(shadeMaps[0]), kShadeNone);
    }
  }
  if (force) gridDrawn = 0;
  const bool shading = MovementShadeOn() || tacticsPhase;
  if (!shading && !GridOn()) return false;
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  Bitmap16Bit* preGrid = screenBuffers[COMBAT_BUFFER_PRE_GRID];
  const bool canDraw = background != nullptr && IsScreenShown();
  // The cells drawn over the water shade it as it stands now.
  if (canDraw) BackgroundWaterUpToDate();
  if (canDraw && !shadeCell) shadeCell = ResourceManager::GetBitmap8("ccellshd.pcx");
  if (canDraw && !gridCell && GridOn()) gridCell = ResourceManager::GetBitmap8("ccellgrd.pcx");
  bool drawn = false;
  if (shading) {
    bool changed = false, wasShaded = false, isShaded = false;
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      changed |= shadeMaps[0][h] != shadeMaps[1][h];
      wasShaded |= shadeMaps[1][h] != kShadeNone;
      isShaded |= shadeMaps[0][h] != kShadeNone;
    }
    if (!force) {
      if (!changed) return false;
      if (wasShaded) {
        // Only the cells that change or stay shaded are taken back to the bare terrain.
        BattleRect repair = BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
        for (int h = 0; h < COMBAT_HEXES; ++h) {
          if (shadeMaps[0][h] != shadeMaps[1][h] || shadeMaps[0][h] != kShadeNone)
            repair.Extend(CellRect(hexes[h]));
        }
        repair.left = std::max(repair.left, kGridArea.left);
        repair.top = std::max(repair.top, kGridArea.top);
        repair.right = std::min(repair.right, kGridArea.right);
        repair.bottom = std::min(repair.bottom, kGridArea.bottom);
        if (canDraw && preGrid && repair.Width() > 0 && repair.Height() > 0) {
          BareWaterUpToDate();
          const int w = std::min(repair.Width(), preGrid->Width - (repair.left - kPreGridX));
          const int h = std::min(repair.Height(), preGrid->Height - (repair.top - kPreGridY));
          if (w > 0 && h > 0)
            preGrid->CopyClippedTo(repair.left - kPreGridX, repair.top - kPreGridY, w, h, background,
                                   repair.left, repair.top, 0);
        }
        lastShadeRepair[0] = repair.left;
        lastShadeRepair[1] = repair.top;
        lastShadeRepair[2] = repair.right;
        lastShadeRepair[3] = repair.bottom;
        drawn = true;
      }
    }
    if (isShaded) {
      for (int h = 0; h < COMBAT_HEXES; ++h) {
        if (shadeMaps[0][h] == kShadeNone) continue;
        if (canDraw && shadeCell) background->DarkenMasked(hexes[h].left, hexes[h].top, shadeCell);
      }
      drawn = true;
    }
  }
  bool result = false;
  if (GridOn() && (!gridDrawn || drawn)) {
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      const int column = HexColumn(h);
      // The edge columns are where war machines and towers stand, outside the field a stack walks.
      if (column < 1 || column > COMBAT_COLUMNS - 2) continue;
      if (canDraw && gridCell) {
        gridCell->DrawToBitmap(0, 0, std::min(kCellWidth, gridCell->Width),
                               std::min(kCellHeight, gridCell->Height), background, hexes[h].left,
                               hexes[h].top, true);
      }
    }
    gridDrawn = 1;
    result = true;
  }
  std::copy(std::begin(shadeMaps[0]), std::end(shadeMaps[0]), std::begin(shadeMaps[1]));
  return result || drawn;
}

void combatManager::HighlightHexes(int key, const std::vector<int>& hexList) {
  if (battleOver || IsBattleHidden() || !CursorShadowOn() || key == highlightKey) return;
  std::vector<int> list;
  for (int h : hexList) {
    if (!IsHexOnField(h) || std::find(list.begin(), list.end(), h) != list.end()) continue;
    if (static_cast<int>(list.size()) == kHighlightSlots) {
      fprintf(stderr, "The cursor highlight takes %d hexes at most; %zu were asked, the rest are left out.\n",
              kHighlightSlots, hexList.size());
      break;
    }
    list.push_back(h);
  }
  Bitmap16Bit* background = screenBuffers[COMBAT_BUFFER_POST_GRID];
  Bitmap16Bit* save = screenBuffers[COMBAT_BUFFER_MOUSE];
  const bool canDraw = background && save && IsScreenShown();
  // A highlight saves and shades the water as it stands now.
  if (canDraw) BackgroundWaterUpToDate();
  if (canDraw && !shadeCell) shadeCell = ResourceManager::GetBitmap8("ccellshd.pcx");
  BattleRect area = BattleRect::EmptyFor(BATTLEFIELD_WIDTH);
  for (auto it = highlightList.rbegin(); it != highlightList.rend(); ++it) {
    const int h = *it;
    const uint8_t slot = highlightSlot[h];
    const type_combat_hex& cell = hexes[h];
    if (slot < kHighlightSlots && canDraw) {
      const int rows = std::min(HighlightSaveRows(cell.top), background->Height - cell.top);
      const int w = std::min(kCellWidth, background->Width - cell.left);
      if (rows > 0 && w > 0 && cell.left >= 0 && cell.top >= 0)
        save->CopyClippedTo(slot * kCellWidth, 0, w, rows, background, cell.left, cell.top, 0);
    }
    highlightSlot[h] = 255;
    area.Extend(CellRect(cell));
  }
  // Neighbouring cells overlap (a pixel across, ten rows down), so every cell is saved before any is
  // darkened: a save taken after its neighbour's shading would bring that shading back on restore.
  int next = 0;
  bool taken[kHighlightSlots] = {};
  for (int h : list) {
    while (next < kHighlightSlots && taken[next]) ++next;
    if (next >= kHighlightSlots) break;
    taken[next] = true;
    highlightSlot[h] = static_cast<uint8_t>(next);
    const type_combat_hex& cell = hexes[h];
    if (canDraw && cell.left >= 0 && cell.top >= 0) {
      const int rows = std::min(HighlightSaveRows(cell.top), background->Height - cell.top);
      const int w = std::min(kCellWidth, background->Width - cell.left);
      if (rows > 0 && w > 0)
        background->CopyClippedTo(cell.left, cell.top, w, rows, save, next * kCellWidth, 0, 0);
    }
    area.Extend(CellRect(cell));
  }
  for (int h : list) {
    const type_combat_hex& cell = hexes[h];
    if (canDraw && shadeCell && highlightSlot[h] < kHighlightSlots)
      background->DarkenMasked(cell.left, cell.top, shadeCell);
  }
  if (canDraw) {
    const int savedArea[4] = {redrawArea[0], redrawArea[1], redrawArea[2], redrawArea[3]};
    const int savedClip = clipToArea;
    area.ClampToBattlefield();
    redrawArea[0] = area.left;
    redrawArea[1] = area.top;
    redrawArea[2] = area.right;
    redrawArea[3] = area.bottom;
    clipToArea = 1;
    if (area.Width() > 0 && area.Height() > 0) {
      DrawBattlefield(false, false, true, 0, true, false);
      if (gpWindowManager)
        gpWindowManager->UpdateScreenRegion((vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2 + area.left,
                                            area.top, area.Width(), area.Height());
    }
    std::copy(savedArea, savedArea + 4, redrawArea);
    clipToArea = savedClip;
  }
  highlightKey = key;
  highlightList = std::move(list);
}

void combatManager::ShowCursorShadow(int key, const std::vector<int>& hexList) {
  HighlightHexes(key, hexList);
}

void combatManager::RefreshMovementShading() {
  if (DrawGridAndShade(false, true)) DrawBattlefield(true, false, false, 0, true, false);
}
