/*
 * Settles the documents folder from the environment, an empty variable counting as unset; folder
 * is filled even if MakeDirectories fails.
 */
#include "platform/documents.h"

#include <cstdlib>

#include "base/files.h"

bool vorlix_documentsFolder(std::string& folder) {
  const char* xdg = getenv("XDG_DOCUMENTS_DIR");
  if (xdg && *xdg) {
    folder = xdg;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) return false;
    folder = JoinPath(home, "Documents");
  }
  return MakeDirectories(folder);
}
