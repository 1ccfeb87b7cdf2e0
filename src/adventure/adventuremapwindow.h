// The adventure window: the full-screen window of the adventure map (0, 0, enlarged width W, 600) that
// the adventure manager creates at Open and adds at level 0. Of its widgets this holds what the map needs
// until the rest of the window comes: the map view (widget 0, 8, 8, W - 208 x 544), which the map's hit
// tests use, and the surface / underground button (widget 4, "iam010.def", hot key u), disabled on a
// one-level map. Insertion point: the radar, the command buttons, the hero and town lists, the status
// and chat lines, the text area and the resource bar.
//
// Game thread only.
#pragma once

#include "shell/herowindow.h"

class TAdventureMapWindow : public heroWindow {
 public:
  TAdventureMapWindow();
  ~TAdventureMapWindow() override;

  // Every widget withdrawn (set-flags command with 0x2000: neither drawn nor handling commands) or back.
  void SetWidgetsSuspended(bool suspended);
};
