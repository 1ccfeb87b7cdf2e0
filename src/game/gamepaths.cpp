#include "game/gamepaths.h"

#include <cstring>

#include "base/files.h"
#include "shell/vorlix.h"

std::string PrefFilePath(const std::string& name) {
  return JoinPath(JoinPath(vorlix_getUserFolder(), "pref"), name);
}

bool IsPlainFileName(const char* name) {
  if (!name || !*name) return false;
  if (strchr(name, '/') || strchr(name, '\\')) return false;
  return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}
