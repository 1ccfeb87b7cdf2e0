/*
 * Joins the user folder, "pref" and the name, in that order.
 */
#include "game/gamepaths.h"

#include "base/files.h"
#include "shell/vorlix.h"

std::string PrefFilePath(const std::string& name) {
  return JoinPath(JoinPath(vorlix_getUserFolder(), "pref"), name);
}
