// The army strip: one army of seven creature slots, and the picture of its owner, bound to a row of
// widgets of a window (the town screen's garrison row above and visiting hero's row below; the garrison
// and join windows use two more). The strip only shows: it sends its window the commands that set
// pictures, counts and frames. Selecting and moving stacks belongs to the town manager.
//
// Game thread only.
#pragma once

#include <cstdint>

class heroWindow;
class type_army;
class type_hero;

// Widget ids of the two rows (slot k = 0..6).
enum : int32_t {
  STRIP_ID_CREST = 100,
  STRIP_ID_UPPER_PICTURE = 101,
  STRIP_ID_UPPER_COUNT = 108,
  STRIP_ID_UPPER_FRAME = 115,
  STRIP_ID_UPPER_PORTRAIT = 122,
  STRIP_ID_UPPER_PORTRAIT_FRAME = 123,
  STRIP_ID_LOWER_PORTRAIT = 124,
  STRIP_ID_LOWER_PORTRAIT_FRAME = 125,
  STRIP_ID_LOWER_PICTURE = 126,
  STRIP_ID_LOWER_COUNT = 133,
  STRIP_ID_LOWER_FRAME = 140,
};
// What the owner picture of the upper row shows.
enum : int32_t { STRIP_PICTURE_CREST = 161, STRIP_PICTURE_HERO = 162 };
// Selected slot values: nothing, the portrait.
constexpr int32_t STRIP_NO_SELECTION = -2;
constexpr int32_t STRIP_PORTRAIT = -1;
// The screen area one row covers, from its x and y.
constexpr int32_t STRIP_AREA_WIDTH = 494;
constexpr int32_t STRIP_AREA_HEIGHT = 64;

class type_army_strip {
 public:
  // The row's widgets (ids by lowerRow) belong to window.
  type_army_strip(heroWindow* window, int32_t x, int32_t y, int32_t lowerRow, int32_t owner,
                  int32_t pictureKind, type_army* army, int32_t portrait, type_hero* hero);

  // A frame not 0 shows the slot's picture with that frame; 0 hides the picture and the count. The
  // slot's selection frame is hidden either way.
  void SetSlotPicture(int32_t slot, int32_t frame);
  // The slot's count shows the shared text buffer (gTextBuffer).
  void SetCountText(int32_t slot);
  // Shows one frame: 0 the portrait's, 1..7 that of slot n - 1.
  void SetSelection(int32_t n);
  // The owner picture: a hero's large portrait, or the crest in the owner's colour (upper row, crest
  // kind); -1 none. The portrait's selection frame is hidden.
  void SetOwnerPicture(int32_t portraitValue);
  // The owner picture, every slot's picture and count, and the frames: with highlightKind -1 only the
  // selection; with a creature kind every empty slot and every other slot of that kind (the places a
  // split may go). With redraw the window draws its widgets (no screen update).
  void Update(bool redraw, int32_t highlightKind);
  // Update with redraw, then the row's screen area is updated.
  void UpdateAndRedraw(int32_t highlightKind);

  int32_t x;
  int32_t y;
  int32_t lowerRow;
  int32_t owner;
  int32_t selectedSlot = STRIP_NO_SELECTION;
  int32_t pictureKind;
  heroWindow* window;
  type_army* army;
  int32_t portrait;
  type_hero* hero;

 private:
  void Send(int32_t subtype, int32_t id, intptr_t value);
  int32_t PictureId(int32_t slot) const;
  int32_t CountId(int32_t slot) const;
  int32_t FrameId(int32_t slot) const;
};
