// The saved-game selection window in save mode, in its least form until the front end's own screen is
// built: a framed box over the screen with a title, one name field and a line naming the keys. It empties the
// shared file-name buffer as it opens; Enter leaves the typed name in the buffer, Escape leaves it empty
// (cancelled).
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/herowindow.h"

class textEntryWidget;
class textWidget;

constexpr size_t SELECTION_FILE_NAME_SIZE = 351;
constexpr int32_t SELECTION_MODE_SAVE = 2;
// The name the selection window chose; empty when the player cancelled.
extern char gSelectionFileName[SELECTION_FILE_NAME_SIZE];

class TSingleSelectionWindow : public heroWindow {
 public:
  explicit TSingleSelectionWindow(int32_t mode);
  ~TSingleSelectionWindow() override;
  // Enter takes the name, Escape cancels; both close the window.
  int ProcessMessage(EventMessage& msg) override;

  int32_t mode;
  textWidget* box = nullptr;
  textEntryWidget* nameField = nullptr;
};

// Runs the window with the window manager's modal loop, the name field focused.
void RunSelectionWindowModal(TSingleSelectionWindow& window);
