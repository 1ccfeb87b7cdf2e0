// The configuration's values, filled by the shell from "temra.ini" at start-up.
#include "base/port_config.h"

#include "base/log.h"

VorlixConfig vorlix_config;

const char* vorlix_getLocFolder() {
  static const char* const kFolders[] = {"data/LOC/EN/", "data/LOC/FR/", "data/LOC/IT/", "data/LOC/DE/",
                                         "data/LOC/ES/", "data/LOC/PL/", "data/LOC/RU/"};
  if (vorlix_config.language < 0 || vorlix_config.language > 6) VORLIX_HALT();
  return kFolders[vorlix_config.language];
}
