// The manager base: every long-lived manager (input, mouse, window, sound, high scores, adventure map,
// combat, town, ...) derives from baseManager, and the shell's manager chain (shell/manager.h) offers
// each input message to the open ones. It lives with the renderer because the sound manager is one.
// Game thread only.
#pragma once

#include <cstdint>

struct EventMessage;

// Type codes of the managers.
enum : int32_t {
  MANAGER_TYPE_INPUT = 4,
  MANAGER_TYPE_SOUND = 16,
  MANAGER_TYPE_WINDOW = 32,
  MANAGER_TYPE_MOUSE = 64,
  MANAGER_TYPE_SWAP = 256,
  MANAGER_TYPE_COMBAT = 512,
  MANAGER_TYPE_ADVENTURE = 1024,
  MANAGER_TYPE_TOWN = 2048,
  MANAGER_TYPE_RECRUIT = 16384,
};

// Answers of ProcessMessage: not handled; handled (stop offering this message); handled with a result (a
// system command when the message's type carries INPUT_SYSTEM_COMMAND).
enum : int { MSG_NOT_HANDLED = 0, MSG_HANDLED = 1, MSG_HANDLED_WITH_RESULT = 2 };

// Open states.
enum : int32_t { MANAGER_CLOSED = 0, MANAGER_OPEN = 1, MANAGER_SUSPENDED = 2 };

class baseManager {
 public:
  // The closed base part: no links, type -1, priority -1, name "Unknown", not open.
  baseManager();
  virtual ~baseManager() = default;
  // 0 on success.
  virtual int Open(int priority);
  virtual void Close();
  virtual int ProcessMessage(EventMessage& msg);

  baseManager* next = nullptr;
  baseManager* previous = nullptr;
  int32_t type = -1;
  int32_t priority = -1;
  char name[32];
  int32_t open = MANAGER_CLOSED;

 protected:
  // Sets the open base part: type, priority, the class name, open.
  void OpenBase(int32_t typeCode, int32_t priorityValue, const char* className);
};
