// The hero pop-up of the front end: a framed dialog with the title "Hero" (general text 78), the hero's
// portrait, "name - class", the title "Specialty" (general text 79), the specialty's picture and its text.
// Opened by a right press and closed by the right button's release wherever the mouse then is. The
// campaign briefing shows it for the heroes two of its bonuses offer. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/dialogbox.h"

// The pop-ups that a right press opens: a right-button release closes them with the message's item as the
// window manager's result.
class CSingleSelPopup : public TDialogBox {
 public:
  int ProcessMessage(EventMessage& msg) override;
  // The places of the pop-ups are those of the central 800 x 600 area, wherever a wider screen puts it.
  bool LayoutFrame(int32_t x, int32_t y, int32_t width, int32_t height) override;
};

class CHeroDlg : public CSingleSelPopup {
 public:
  // Lays the frame out at (250, 172), 300 x 256, and fills it: the portrait picture (an 8-bit bitmap's
  // name), "heroName - className", the specialty sprite at the hero's frame and the specialty text.
  bool Init(const char* portrait, const char* heroName, const char* specialtySprite, int32_t heroId,
            const char* specialtyText, const char* className);

  std::string caption;  // "name - class", kept for the label
};

// The pop-up of a hero of the game (0..127): its small portrait, its name in the game, the specialty
// sprite "un44.def", its specialty's text and its class's name; run until the right button is let go.
void ShowHeroPopup(int32_t heroId);
