// The shell's managers a screen of the game runs under (input, mouse, windows), made and opened as the
// program's start-up has them, for the window tests and the benchmarks that draw whole screens.
#pragma once

#include <memory>

#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/winmgr.h"

// The three, held by their owner.
struct ShellManagerSet {
  std::unique_ptr<inputManager>& input;
  std::unique_ptr<mouseManager>& mouse;
  std::unique_ptr<heroWindowManager>& windows;
};

// Resets the shell's state, makes the three, makes them the running ones, installs the mouse hooks and
// opens them; false when one does not open.
bool OpenShellManagers(const ShellManagerSet& set);
// Makes them the running ones (gpInputManager, gpMouseManager, gpWindowManager).
void EnterShellManagers(const ShellManagerSet& set);
// Closes them and leaves the shell with none, its state reset.
void CloseShellManagers(const ShellManagerSet& set);
