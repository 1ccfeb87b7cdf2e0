/*
 * Turns an army and its owner's picture into widget commands, sent one by one to the window that
 * holds the row. Update is the full pass: owner picture, the seven slots, the selection frame,
 * then the optional draw. The picture setters hide selection frames, so a frame must be shown
 * after them. The lowerRow flag chooses the set of widget ids, and count texts pass through the
 * shared gTextBuffer.
 */
#include "town/armystrip.h"

#include <cstdio>

#include "game/army.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "render/sdlgraph.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int kSlots = 7;

// Null for a number outside the hero table; SetOwnerPicture then hides the portrait.
const char* LargePortraitName(int32_t portrait) {
  if (portrait < 0 || portrait >= HERO_TRAITS_COUNT) return nullptr;
  return gHeroTraitsTable[portrait].largePortrait.get();
}

}  // namespace

type_army_strip::type_army_strip(heroWindow* w, int32_t px, int32_t py, int32_t lower, int32_t ownerIndex,
                                 int32_t kind, type_army* shown, int32_t portraitValue, type_hero* owningHero)
    : x(px),
      y(py),
      lowerRow(lower),
      owner(ownerIndex),
      pictureKind(kind),
      window(w),
      army(shown),
      portrait(portraitValue),
      hero(owningHero) {}

// Without a window the command is dropped, so the setters do nothing on an unbound strip.
void type_army_strip::Send(int32_t subtype, int32_t id, intptr_t value) {
  if (!window) return;
  EventMessage msg{INPUT_COMMAND, subtype, id, 0, 0, 0, value, window};
  window->OfferMessageToWidgets(msg);
}

// The slot is not checked here: slot 3 of the upper row is 101 + 3 = 104, but 7 would give 108,
// the first count widget.
int32_t type_army_strip::PictureId(int32_t slot) const {
  return (lowerRow ? STRIP_ID_LOWER_PICTURE : STRIP_ID_UPPER_PICTURE) + slot;
}

int32_t type_army_strip::CountId(int32_t slot) const {
  return (lowerRow ? STRIP_ID_LOWER_COUNT : STRIP_ID_UPPER_COUNT) + slot;
}

int32_t type_army_strip::FrameId(int32_t slot) const {
  return (lowerRow ? STRIP_ID_LOWER_FRAME : STRIP_ID_UPPER_FRAME) + slot;
}

void type_army_strip::SetSlotPicture(int32_t slot, int32_t frame) {
  if (frame != 0) {
    Send(ICON_CMD_SET_FRAME, PictureId(slot), frame);
    Send(WIDGET_CMD_SET_FLAGS, PictureId(slot), WIDGET_DRAWN);
  } else {
    Send(WIDGET_CMD_CLEAR_FLAGS, PictureId(slot), WIDGET_DRAWN);
    Send(WIDGET_CMD_CLEAR_FLAGS, CountId(slot), WIDGET_DRAWN);
  }
  Send(WIDGET_CMD_CLEAR_FLAGS, FrameId(slot), WIDGET_DRAWN);
}

void type_army_strip::SetCountText(int32_t slot) {
  // The value sent is the buffer's address, so the text must be written before this call.
  Send(WIDGET_CMD_SET_TEXT, CountId(slot), reinterpret_cast<intptr_t>(gTextBuffer));
  Send(WIDGET_CMD_SET_FLAGS, CountId(slot), WIDGET_DRAWN);
}

void type_army_strip::SetSelection(int32_t n) {
  // Update passes slot + 1, which turns STRIP_PORTRAIT (-1) into 0. STRIP_NO_SELECTION must be
  // kept out: -2 + 1 = -1 would lead to FrameId(-2), 113 in the upper row, which is a count
  // widget.
  const int32_t id =
      n == 0 ? (lowerRow ? STRIP_ID_LOWER_PORTRAIT_FRAME : STRIP_ID_UPPER_PORTRAIT_FRAME) : FrameId(n - 1);
  Send(WIDGET_CMD_SET_FLAGS, id, WIDGET_DRAWN);
}

void type_army_strip::SetOwnerPicture(int32_t portraitValue) {
  if (lowerRow) {
    const char* name = LargePortraitName(portraitValue);
    if (portraitValue == -1 || !name) {
      Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_LOWER_PORTRAIT, WIDGET_DRAWN);
    } else {
      Send(WIDGET_CMD_SET_BITMAP, STRIP_ID_LOWER_PORTRAIT, reinterpret_cast<intptr_t>(name));
      Send(WIDGET_CMD_SET_FLAGS, STRIP_ID_LOWER_PORTRAIT, WIDGET_DRAWN);
    }
    Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_LOWER_PORTRAIT_FRAME, WIDGET_DRAWN);
    return;
  }
  const char* name = pictureKind == STRIP_PICTURE_HERO ? LargePortraitName(portraitValue) : nullptr;
  if (portraitValue == -1 || (pictureKind == STRIP_PICTURE_HERO && !name)) {
    Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_CREST, WIDGET_DRAWN);
    Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_UPPER_PORTRAIT, WIDGET_DRAWN);
  } else if (pictureKind == STRIP_PICTURE_CREST) {
    // For a crest the value is an icon frame, not a hero number. Showing one owner widget hides
    // the other, so a change of kind leaves no old picture behind.
    Send(ICON_CMD_SET_FRAME, STRIP_ID_CREST, portraitValue);
    Send(WIDGET_CMD_SET_FLAGS, STRIP_ID_CREST, WIDGET_DRAWN);
    Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_UPPER_PORTRAIT, WIDGET_DRAWN);
  } else {
    Send(WIDGET_CMD_SET_BITMAP, STRIP_ID_UPPER_PORTRAIT, reinterpret_cast<intptr_t>(name));
    Send(WIDGET_CMD_SET_FLAGS, STRIP_ID_UPPER_PORTRAIT, WIDGET_DRAWN);
    Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_CREST, WIDGET_DRAWN);
  }
  Send(WIDGET_CMD_CLEAR_FLAGS, STRIP_ID_UPPER_PORTRAIT_FRAME, WIDGET_DRAWN);
}

void type_army_strip::Update(bool redraw, int32_t highlightKind) {
  SetOwnerPicture(portrait);
  for (int32_t k = 0; k < kSlots; ++k) {
    if (!army) {
      SetSlotPicture(k, 0);
      continue;
    }
    const int32_t kind = army->kind[k];
    if (!IsCreatureKind(kind) || army->count[k] < 1) {
      SetSlotPicture(k, 0);
      // With a creature kind to highlight, an empty slot is marked too.
      if (highlightKind != -1) SetSelection(k + 1);
      continue;
    }
    // Kind 0 becomes frame 2, so a creature never yields 0, the value that hides the slot.
    SetSlotPicture(k, kind + 2);
    snprintf(gTextBuffer, sizeof gTextBuffer, "%d", army->count[k]);
    SetCountText(k);
    if (kind == highlightKind && k != selectedSlot) SetSelection(k + 1);
  }
  if (highlightKind == -1 && selectedSlot != STRIP_NO_SELECTION) SetSelection(selectedSlot + 1);
  if (redraw && window) window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void type_army_strip::UpdateAndRedraw(int32_t highlightKind) {
  Update(true, highlightKind);
  // x counts from the left of an 800 wide area centred on the screen: at an enlarged width of 1000
  // the region starts at 100 + x. y gets no such shift.
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion((vorlix_getEnlargedWidth() - 800) / 2 + x, y, STRIP_AREA_WIDTH,
                                        STRIP_AREA_HEIGHT);
}
