#include "shell/manager.h"

#include <cstdio>
#include <cstring>

ManagerChain* gpManagerChain = nullptr;

baseManager::baseManager() { snprintf(name, sizeof name, "%s", "Unknown"); }

int baseManager::Open(int priorityValue) {
  priority = priorityValue;
  open = 1;
  return 0;
}

void baseManager::Close() { open = 0; }

int baseManager::ProcessMessage(EventMessage&) { return MSG_NOT_HANDLED; }

void baseManager::OpenBase(int32_t typeCode, int32_t priorityValue, const char* className) {
  type = typeCode;
  priority = priorityValue;
  snprintf(name, sizeof name, "%s", className);
  open = 1;
}
