/*
 * Default behaviour for managers that do not override it: opening and closing just set state
 * fields, messages go unhandled, and names are cut to fit their array.
 */
#include "render/basemanager.h"

#include <cstdio>

baseManager::baseManager() {
  snprintf(name, sizeof name, "%s", "Unknown");
}

int baseManager::Open(int priorityValue) {
  priority = priorityValue;
  open = MANAGER_OPEN;
  return 0;
}

void baseManager::Close() {
  open = MANAGER_CLOSED;
}

int baseManager::ProcessMessage(EventMessage&) {
  return MSG_NOT_HANDLED;
}

void baseManager::OpenBase(int32_t typeCode, int32_t priorityValue, const char* className) {
  type = typeCode;
  priority = priorityValue;
  snprintf(name, sizeof name, "%s", className);
  open = MANAGER_OPEN;
}
