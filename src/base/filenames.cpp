#include "base/filenames.h"

#include "base/files.h"
#include "base/log.h"

void LogRefusedFileName(const std::string& source, const std::string& name) {
  // The name is outside input: a line feed in it must not forge a log line of its own.
  std::string shown = name;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT | LOG_PUBLISHER, "%s names '%s', not a plain file name: refused\n",
                    source.c_str(), shown.c_str());
}

bool AcceptPlainFileName(const std::string& source, const std::string& name) {
  if (IsPlainFileName(name)) return true;
  LogRefusedFileName(source, name);
  return false;
}
