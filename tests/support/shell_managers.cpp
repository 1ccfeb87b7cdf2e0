/*
 * Brings three managers up and down around a test through globals. The set only refers to its
 * owner's pointers, so closing leaves the objects alive for the owner to free.
 */
#include "support/shell_managers.h"

#include "shell/kb.h"

bool OpenShellManagers(const ShellManagerSet& set) {
  ResetShellForTests();
  set.input = std::make_unique<inputManager>();
  set.mouse = std::make_unique<mouseManager>();
  set.windows = std::make_unique<heroWindowManager>();
  EnterShellManagers(set);
  InstallMouseHooks();
  // The first failure ends the chain: later managers stay unopened, though the globals already
  // point at all three.
  return set.input->Open(-1) == 0 && set.mouse->Open(0) == 0 && set.windows->Open(1) == 0;
}

void EnterShellManagers(const ShellManagerSet& set) {
  gpInputManager = set.input.get();
  gpMouseManager = set.mouse.get();
  gpWindowManager = set.windows.get();
}

void CloseShellManagers(const ShellManagerSet& set) {
  // Made current again first, as another set may have been entered meanwhile.
  EnterShellManagers(set);
  set.windows->Close();
  set.mouse->Close();
  set.input->Close();
  gpWindowManager = nullptr;
  gpMouseManager = nullptr;
  gpInputManager = nullptr;
  ResetShellForTests();
}
