/*
 * Links managers into a doubly linked list and passes each input message along it, with nested
 * runs on top. The links live in the managers themselves, so a manager can stand properly in just
 * one chain at a time. A modal run borrows the mouse and window managers for a second chain and
 * therefore saves and restores the main chain's links. An in-place run reuses the main chain, so
 * it has to put back `current`, on which the outer pass depends. StartManagers fills the chain
 * before runs begin, and StopManagers empties it in the reverse order.
 */
#include "shell/manager.h"

#include <cstdio>
#include <cstring>

#include "adventure/advmgr.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

ManagerChain* gpManagerChain = nullptr;

namespace {

// Ends the program through the orderly exit with a line of the general text table.
void ExitWithGeneralText(int entry) {
  const char* text = gShellHooks.generalText ? gShellHooks.generalText(entry) : nullptr;
  if (!text) {
    snprintf(gTextBuffer, sizeof gTextBuffer, "Fatal manager error (general text %d)", entry);
    text = gTextBuffer;
  }
  // The callers have no error path after this call: they count on it not coming back.
  ExitGame(text);
}

}  // namespace

int ManagerChain::Add(baseManager* manager) {
  if (!manager) return 3;
  const int32_t p = last ? last->priority + 1 : 0;
  // Opening comes before any link is touched, so a failure leaves the list as it was. A manager
  // that is already open skips Open, which lets RunManagerModal put the same manager into a second
  // chain.
  if (manager->open == MANAGER_CLOSED && manager->Open(p) != 0) return 3;
  // An open manager keeps its own priority; only its place follows p.
  baseManager* after = last;
  while (after && after->priority > p) after = after->previous;
  // As p is one above the last priority, the walk stops at the last manager: after priorities 0
  // and 1 a closed manager opens with 2 and goes to the tail.
  if (after) {
    manager->previous = after;
    manager->next = after->next;
    if (after->next)
      after->next->previous = manager;
    else
      last = manager;
    after->next = manager;
  } else {
    manager->previous = nullptr;
    manager->next = first;
    if (first)
      first->previous = manager;
    else
      last = manager;
    first = manager;
  }
  return 0;
}

void ManagerChain::Remove(baseManager* manager) {
  if (!manager) return;
  manager->Close();
  // A manager that is not in this chain has no links and is not its head: nothing to unlink.
  if (!manager->previous && first != manager) return;
  if (manager->previous)
    manager->previous->next = manager->next;
  else
    first = manager->next;
  if (manager->next)
    manager->next->previous = manager->previous;
  else
    last = manager->previous;
  // Cleared links mark the manager as unlinked, so a second Remove stops at the test above. They
  // also mean that a caller walking the list must fetch `next` before removing.
  manager->next = nullptr;
  manager->previous = nullptr;
}

void ManagerChain::Run() {
  if (!first) return;
  // Input queued before this run began must not reach its managers.
  if (gpInputManager) gpInputManager->FlushInputMessages();
  for (;;) {
    vorlix_processSystemEvents();
    EventMessage msg{};
    if (gpInputManager)
      gpInputManager->GetInputMessage(msg);
    else
      RunIdleTick();
    // The managers may turn the message into their answer: whether the pass took input is read first.
    bool restAfterPass = msg.type == INPUT_NONE;
    // Each pass starts again at the head. A removal in the pass before may have emptied the chain.
    current = first;
    if (!current) return;
    bool leave = false;
    for (; current; current = current->next) {
      // The loop has already stepped on when this is tested, so a run can end with `current` past
      // the manager that answered.
      if (leave) return;
      // A suspended manager keeps its place in the chain but is passed over. Mouse moves are not
      // offered to the window manager.
      const bool offered =
          current->open == MANAGER_OPEN &&
          !(msg.type == INPUT_MOUSE_MOVE && current == static_cast<baseManager*>(gpWindowManager));
      if (!offered) continue;
      const int answer = current->ProcessMessage(msg);
      if (answer == MSG_HANDLED) break;
      // The manager writes its command into the message itself, so type and subtype are read after
      // ProcessMessage, and only with this answer.
      if (answer != MSG_HANDLED_WITH_RESULT || !(msg.type & INPUT_SYSTEM_COMMAND)) continue;
      if (msg.subtype == SYSCMD_LEAVE) {
        leave = true;
      } else if (msg.subtype == SYSCMD_REMOVE_MANAGER) {
        // The rest of this pass is dropped; the next pass starts at once.
        Remove(current);
        restAfterPass = false;
        break;
      } else if (msg.subtype == SYSCMD_LEAVE_WITH_RESULT) {
        result = static_cast<int32_t>(msg.value);
        leave = true;
      }
    }
    if (leave) return;
    if (restAfterPass && gpInputManager) gpInputManager->WaitForInput();
  }
}

int RunManagerModal(baseManager* manager) {
  ManagerChain& mainChain = *gpManagerChain;
  struct SavedLinks {
    baseManager* manager;
    baseManager* next;
    baseManager* previous;
  };
  SavedLinks saved[MODAL_SAVED_MANAGERS];
  int count = 0;
  for (baseManager* m = mainChain.first; m; m = m->next) {
    // Twenty managers fill slots 0 to 19; a 21st trips the check before it is written.
    VORLIX_ASSERT_TEXT(count < MODAL_SAVED_MANAGERS, "count < MODAL_SAVED_MANAGERS");
    saved[count++] = {m, m->next, m->previous};
  }
  baseManager* const savedFirst = mainChain.first;
  baseManager* const savedLast = mainChain.last;

  // This opens a closed manager with a priority after the main chain's last, so the local chain
  // below finds it open and only relinks it.
  if (mainChain.Add(manager) != 0) ExitWithGeneralText(1);
  ManagerChain local;
  if (local.Add(gpMouseManager) != 0) ExitWithGeneralText(1);
  if (local.Add(gpWindowManager) != 0) ExitWithGeneralText(1);
  if (local.Add(manager) != 0) ExitWithGeneralText(1);
  local.Run();

  // Remove would patch neighbours through links that now belong to the local chain. The manager is
  // closed directly and the saved links are written back instead.
  manager->Close();
  manager->next = nullptr;
  manager->previous = nullptr;
  for (int i = 0; i < count; ++i) {
    saved[i].manager->next = saved[i].next;
    saved[i].manager->previous = saved[i].previous;
  }
  mainChain.first = savedFirst;
  mainChain.last = savedLast;
  return local.result;
}

void RunManagerInPlaceOfCurrent(baseManager* manager) {
  ManagerChain& chain = *gpManagerChain;
  baseManager* const noted = chain.current;
  const bool adventure = noted && noted == static_cast<baseManager*>(gpAdvManager);
  if (adventure) {
    // The adventure manager stays linked and open to a later resume; the suspended state alone
    // keeps messages from it.
    noted->open = MANAGER_SUSPENDED;
    if (gShellHooks.suspendAdventure) gShellHooks.suspendAdventure();
  } else {
    chain.Remove(noted);
  }

  if (chain.Add(manager) != 0) ExitWithGeneralText(1);
  chain.Run();
  chain.Remove(manager);

  if (adventure) {
    noted->open = MANAGER_OPEN;
    if (gShellHooks.resumeAdventure) gShellHooks.resumeAdventure();
  } else if (noted && chain.Add(noted) != 0) {
    ExitWithGeneralText(1);
  }
  // The nested run moved `current`; the outer loop takes its next step from it.
  chain.current = noted;
}

int StartManagers() {
  if (!gpInputManager || gpInputManager->Open(-1) != 0) ExitWithGeneralText(131);
  if (gpManagerChain->Add(gpMouseManager) != 0) ExitWithGeneralText(133);
  if (gpManagerChain->Add(gpWindowManager) != 0) ExitWithGeneralText(134);
  return 0;
}

void StopManagers() {
  gSoundOff = true;
  CloseVideo();
  if (gpSoundManager) gpSoundManager->Close();
  ManagerChain& chain = *gpManagerChain;
  baseManager* m = chain.first;
  while (m) {
    // Remove clears the links, so the next manager is noted first.
    baseManager* following = m->next;
    if (m != static_cast<baseManager*>(gpWindowManager) && m != static_cast<baseManager*>(gpMouseManager))
      chain.Remove(m);
    m = following;
  }
  if (gpWindowManager && gpWindowManager->open) chain.Remove(gpWindowManager);
  if (gpMouseManager && gpMouseManager->open) chain.Remove(gpMouseManager);
  if (gpInputManager) gpInputManager->Close();
}
