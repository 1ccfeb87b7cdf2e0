// The pictures of a siege on the battlefield: the moat in the background, the wall pieces cut into
// slices around their anchor hex so that the rows in front of a wall cover it and the rows behind are
// covered, the drawbridge by the gate's state, the moat's front edge over the feet of a stack standing
// in it, and the tower shooters behind their covers. Only a presented battle draws. Game thread only.
#include <algorithm>

#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "combat/siegehexes.h"
#include "game/creature.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/winmgr.h"

namespace {

// Where each piece stands (its top-left corner) and the hex it is keyed to: a field hex for the wall
// slices and the whole pieces drawn with their row, 255 before the rows, 200 and 251 after them, -1 for
// the pieces drawn otherwise (the drawbridge with row 5, the moat into the background, the top wall as the
// background piece behind the heroes). One layout serves every town kind: each kind's pictures are drawn
// to it.
//
// A sliced piece draws its part left of the anchor's cell with the row after the anchor's and its part
// right of the cell with the row before (in the drawing order of those rows), so: a piece keyed to row 10
// ends at its anchor cell's right edge (no row after it going right to left), and a piece keyed to row 5
// or 6 starts at its anchor cell's left edge. The wall stands on its
// wall hexes, each piece's foot on its anchor's cell; the towers' covers hide the shooters' feet (the
// shooters' positions are the town kinds' own).
struct PieceLayout {
  int16_t x, y;
  int16_t anchor;
};
constexpr PieceLayout kPieceLayout[SIEGE_PIECES] = {
    {410, 290, -1},   // drawbridge: over the gate's moat hex 95
    {492, 292, -1},   // drawbridge cover: the chains at the gate's edge
    {400, 86, -1},    // moat
    {400, 86, -1},    // moat lip
    {528, 0, -1},     // top wall: over hex 12 and along the field's top edge, behind everything
    {550, 0, 255},    // tower 2
    {530, 90, 29},    // wall section
    {508, 132, 45},   // wall
    {486, 174, 62},   // wall section
    {486, 254, 96},   // gate arch from row 4 down to row 6
    {486, 342, 130},  // wall section
    {508, 384, 147},  // wall
    {528, 434, 182},  // wall section: ends at hex 182's right edge
    {604, 470, 183},  // tower 1
    {710, 110, 200},  // keep
    {710, 222, 200},  // keep cover
    {604, 526, 251},  // tower 1 cover
    {550, 66, 251},   // tower 2 cover
};
constexpr int kPieceDrawbridgeCover = 1;
constexpr int kPieceMoat = 2;
constexpr int kPieceMoatLip = 3;
constexpr int kSpriteAnchorX = 196;
constexpr int kSpriteAnchorY = 267;
constexpr uint32_t kTwoHexFlag = 0x1;

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

int FieldOffset() {
  return (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
}

bool IsWholePiece(int piece) {
  return piece == 5 || piece == 9 || piece == 13 || piece == 14 || piece == 15 || piece == 16 || piece == 17;
}

// The columns sx .. sx + w - 1 of a picture drawn at (x, y) of the field with index 0 transparent, as
// every element of the field: collected into the redraw area, measured only, or skipped outside it.
void DrawBitmapPiece(combatManager& m, Bitmap816* bitmap, int sx, int w, int x, int y) {
  if (!bitmap || w <= 0 || sx < 0 || sx >= bitmap->Width) return;
  w = std::min(w, bitmap->Width - sx);
  BattleRect bounds{x, y, x + w - 1, y + bitmap->Height - 1};
  bounds.ClampToBattlefield();
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
  if (m.collectArea) {
    BattleRect area = RedrawAreaOf(m);
    area.Extend(bounds);
    SetRedrawArea(m, area);
  }
  if (m.measureOnly) return;
  if (m.clipToArea && !RectsOverlap(bounds, RedrawAreaOf(m))) return;
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  // Cut to the battlefield: the picture never draws over the command bar below it.
  const int cutLeft = bounds.left - x, cutTop = bounds.top - y;
  bitmap->DrawToBitmap(sx + cutLeft, cutTop, bounds.Width(), bounds.Height(), screen, FieldOffset() + bounds.left,
                       bounds.top, true);
}

}  // namespace

bool combatManager::GetSiegePiecePlace(int piece, int* x, int* y, int* anchor) {
  if (piece < 0 || piece >= SIEGE_PIECES) return false;
  if (x) *x = kPieceLayout[piece].x;
  if (y) *y = kPieceLayout[piece].y;
  if (anchor) *anchor = kPieceLayout[piece].anchor;
  return true;
}

void combatManager::LoadSiegeArt() {
  ReleaseSiegeArt();
  if (!presented || fortLevel <= FORT_NONE || townKind < 0 || townKind >= SIEGE_TOWN_KINDS) return;
  for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
    for (int state = 0; state < SIEGE_PIECE_PICTURES; ++state) {
      const char* name = gSiegePieces[townKind][piece].pictures[state];
      if (*name && ResourceManager::HasBitmap(name)) siegeArt[piece][state] = ResourceManager::GetBitmap8(name);
    }
  }
  for (SiegeTower& tower : towers) {
    if (tower.kind < 0 || !IsCreatureKind(tower.kind)) continue;
    const char* sprite = CreatureSpriteName(tower.kind);
    if (sprite && *sprite && ResourceManager::HasSprite(sprite)) tower.sprite = ResourceManager::GetSprite(sprite);
    if (tower.missileName && ResourceManager::HasSprite(tower.missileName))
      tower.missile = ResourceManager::GetSprite(tower.missileName);
  }
}

void combatManager::ReleaseSiegeArt() {
  for (auto& pictures : siegeArt) {
    for (Bitmap816*& picture : pictures) {
      if (picture) ResourceManager::Release(picture);
      picture = nullptr;
    }
  }
  for (SiegeTower& tower : towers) {
    if (tower.sprite) ResourceManager::ReleaseSprite(tower.sprite);
    if (tower.missile) ResourceManager::ReleaseSprite(tower.missile);
    tower.sprite = tower.missile = nullptr;
  }
}

void combatManager::DrawSiegeBackground(Bitmap16Bit* background) {
  if (fortLevel <= FORT_NONE || !moat || !background) return;
  for (int piece : {kPieceMoat, kPieceMoatLip}) {
    Bitmap816* picture = siegeArt[piece][0];
    if (!picture) continue;
    const PieceLayout& at = kPieceLayout[piece];
    picture->DrawToBitmap(0, 0, picture->Width, picture->Height, background, at.x, at.y, true);
  }
}

void combatManager::DrawSiegeBackgroundPiece() {
  if (fortLevel <= FORT_NONE) return;
  Bitmap816* picture = siegeArt[SIEGE_PIECE_TOP_WALL][0];
  if (!picture) return;
  const PieceLayout& at = kPieceLayout[SIEGE_PIECE_TOP_WALL];
  DrawBitmapPiece(*this, picture, 0, picture->Width, at.x, at.y);
}

bool combatManager::IsMoatStripHex(int hex) const {
  if (fortLevel <= FORT_NONE || !moat) return false;
  return IsSiegeMoatLineHex(hex, secondMoatLine != 0);
}

void combatManager::DrawMoatStrip(int hex) {
  Bitmap816* picture = siegeArt[kPieceMoat][0];
  if (!picture || !IsHexOnField(hex)) return;
  const PieceLayout& at = kPieceLayout[kPieceMoat];
  // The cell's rows 36..41 across its 44 columns, cut to the moat picture.
  int left = hexes[hex].left, top = hexes[hex].top + 36;
  int right = left + 43, bottom = hexes[hex].top + 41;
  left = std::max(left, static_cast<int>(at.x));
  top = std::max(top, static_cast<int>(at.y));
  right = std::min(right, at.x + picture->Width - 1);
  bottom = std::min(bottom, at.y + picture->Height - 1);
  BattleRect cut{left, top, right, bottom};
  cut.ClampToBattlefield();
  if (cut.Width() <= 0 || cut.Height() <= 0 || measureOnly) return;
  Bitmap16Bit* screen = Screen();
  if (!screen) return;
  picture->DrawToBitmap(cut.left - at.x, cut.top - at.y, cut.Width(), cut.Height(), screen, FieldOffset() + cut.left,
                        cut.top, true);
}

void combatManager::DrawDrawbridge(bool second) {
  if (fortLevel <= FORT_NONE) return;
  if (second) {
    if (gateState == GATE_OPEN && siegeArt[kPieceDrawbridgeCover][0]) {
      const PieceLayout& at = kPieceLayout[kPieceDrawbridgeCover];
      Bitmap816* picture = siegeArt[kPieceDrawbridgeCover][0];
      DrawBitmapPiece(*this, picture, 0, picture->Width, at.x, at.y);
    }
    return;
  }
  if (gateState == GATE_CLOSED) return;
  // Pictures by state: lowered (open), half way (moving), broken (destroyed).
  const int picture = gateState == GATE_OPEN ? 2 : gateState == GATE_MOVING ? 1 : 0;
  Bitmap816* bitmap = siegeArt[SIEGE_PIECE_DRAWBRIDGE][picture];
  const PieceLayout& at = kPieceLayout[SIEGE_PIECE_DRAWBRIDGE];
  if (bitmap) DrawBitmapPiece(*this, bitmap, 0, bitmap->Width, at.x, at.y);
}

void combatManager::DrawTowerShooter(int tower) {
  if (tower < 0 || tower > 2) return;
  const SiegeTower& t = towers[tower];
  if (!t.sprite || t.kind < 0 || !IsCreatureKind(t.kind)) return;
  const bool twoHex = (gCreatureTable[t.kind].flags & kTwoHexFlag) != 0;
  const int nudge = t.kind == 76 ? 5 : 0;
  int x;
  if (t.facing == 1) {
    x = t.x - kSpriteAnchorX - (twoHex ? 44 : 0) + nudge;
  } else {
    x = t.x - t.sprite->Width + kSpriteAnchorX + (twoHex ? 44 : 0) - nudge;
  }
  const int frames = t.sprite->GetFrameCount(t.group);
  if (frames <= 0) return;
  DrawClippedSprite(t.sprite, t.group, t.frame % frames, x, t.y - kSpriteAnchorY, t.facing != 1, 0);
}

void combatManager::DrawSiegeWallPieces(int key, int step) {
  if (fortLevel <= FORT_NONE) return;
  for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
    const PieceLayout& at = kPieceLayout[piece];
    if (at.anchor < 0) continue;
    // A standing piece shows its first picture, a fallen one its second (none: nothing stands there).
    Bitmap816* picture = siegeArt[piece][wallPresent[piece] ? 0 : 1];
    if (!picture) continue;
    if (IsWholePiece(piece)) {
      if (key != at.anchor) continue;
      if (piece == SIEGE_PIECE_KEEP_COVER) DrawTowerShooter(0);
      if (piece == SIEGE_PIECE_TOWER_1_COVER) DrawTowerShooter(1);
      if (piece == SIEGE_PIECE_TOWER_2_COVER) DrawTowerShooter(2);
      DrawBitmapPiece(*this, picture, 0, picture->Width, at.x, at.y);
      continue;
    }
    if (!IsHexOnField(at.anchor)) continue;
    const int ax = hexes[at.anchor].left;
    const int row = HexRow(at.anchor), odd = row % 2;
    if (key == at.anchor + COMBAT_COLUMNS * step - odd || (key == at.anchor && row == 0)) {
      if (ax > at.x) DrawBitmapPiece(*this, picture, 0, ax - at.x, at.x, at.y);
    } else if (key == at.anchor - COMBAT_COLUMNS * step - odd + 1) {
      const int from = ax - at.x + 44;
      if (picture->Width - from > 0) DrawBitmapPiece(*this, picture, std::max(0, from), picture->Width - from, ax + 44, at.y);
    }
    if (key == at.anchor) {
      if (ax >= at.x) {
        DrawBitmapPiece(*this, picture, ax - at.x, std::min(44, picture->Width - (ax - at.x)), ax, at.y);
      } else {
        DrawBitmapPiece(*this, picture, 0, std::min(44 - (at.x - ax), picture->Width), at.x, at.y);
      }
    }
  }
}
