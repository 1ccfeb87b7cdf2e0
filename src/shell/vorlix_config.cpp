// The user folder, the configuration file "temra.ini" and the language folder.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "platform/documents.h"
#include "shell/vorlix.h"

namespace {

// Standard ascii-to-integer reading (leading blanks, optional sign, digits), kept inside the int range
// so that an absurd value cannot overflow.
int ReadDecimal(const char* text) {
  errno = 0;
  long long v = strtoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

uint8_t ReadFlag(const std::string& line) {
  size_t eq = line.find('=');
  return (eq != std::string::npos && eq + 1 < line.size() && line[eq + 1] == '1') ? 1 : 0;
}

int ValueAfterEquals(const std::string& line) {
  size_t eq = line.find('=');
  return ReadDecimal(line.c_str() + eq + 1);
}

// A configuration line keeps at most this many characters; the rest of a longer line is dropped.
constexpr size_t kLineCapacity = 399;

void ParseLine(std::string line, VorlixConfig& config) {
  auto has = [&](const char* key) { return line.find(key) != std::string::npos; };
  if (has("RESOLUTION=")) {
    size_t eq = line.find('=');
    size_t x = line.find('x', eq);
    if (x == std::string::npos) return;
    line[x] = '\0';
    int width = ReadDecimal(line.c_str() + eq + 1);
    int height = ReadDecimal(line.c_str() + x + 1);
    // A negative size means nothing; keep it out of every later division and unsigned conversion.
    config.windowWidth = width < 0 ? 0 : width;
    config.windowHeight = height < 0 ? 0 : height;
    vorlix_logMessage(3, "config file [RESOLUTION]: %dx%d\n", config.windowWidth, config.windowHeight);
  } else if (has("FULLSCREEN=")) {
    config.fullscreen = ReadFlag(line);
    vorlix_logMessage(3, "config file [FULLSCREEN]: %d\n", config.fullscreen);
  } else if (has("ENABLETAVLOG=")) {
    config.enableTavLog = ReadFlag(line);
    vorlix_logMessage(3, "config file [ENABLETAVLOG]: %d\n", config.enableTavLog);
  } else if (has("ENABLEVORLIXLOG=")) {
    config.enableVorlixLog = ReadFlag(line);
    vorlix_logMessage(3, "config file [ENABLEVORLIXLOG]: %d\n", config.enableVorlixLog);
  } else if (has("LANGUAGE=")) {
    config.language = ValueAfterEquals(line);
    vorlix_logMessage(3, "config file [LANGUAGE]: %d\n", config.language);
  } else if (has("USEX2=")) {
    config.useX2 = ReadFlag(line);
    vorlix_logMessage(3, "config file [USEX2]: %d\n", config.useX2);
  } else if (has("1STLAUNCH=")) {
    config.firstLaunch = ReadFlag(line);
    vorlix_logMessage(3, "config file [1STLAUNCH]: %d\n", config.firstLaunch);
  }
}

}  // namespace

void vorlix_parseConfig(const std::string& text, VorlixConfig& config) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An embedded zero ends a C line; nothing after it is part of the line.
    line.resize(strnlen(line.c_str(), line.size()));
    if (line.size() > kLineCapacity) line.resize(kLineCapacity);
    ParseLine(line, config);
    start = end + 1;
  }
}

std::string vorlix_formatConfig(const VorlixConfig& config) {
  char text[512];
  snprintf(text, sizeof text,
           "RESOLUTION=%ux%u\nFULLSCREEN=%d\nENABLETAVLOG=%d\nENABLEVORLIXLOG=%d\nLANGUAGE=%d\nUSEX2=%d\n"
           "1STLAUNCH=0\n",
           static_cast<unsigned>(config.windowWidth), static_cast<unsigned>(config.windowHeight),
           config.fullscreen ? 1 : 0, config.enableTavLog ? 1 : 0, config.enableVorlixLog ? 1 : 0,
           config.language, config.useX2 ? 1 : 0);
  return text;
}

void vorlix_readConfigFile() {
  std::string path = JoinPath(vorlix_getUserFolder(), "temra.ini");
  std::string text;
  RemoveStaleTemporaryFiles(path);
  bool tooLarge = false;
  if (!ReadFileBounded(path, VORLIX_CONFIG_MAX_BYTES, text, &tooLarge)) {
    if (tooLarge)
      vorlix_logMessage(7, "The config file at %s is larger than %d bytes: it is not read\n", path.c_str(),
                        VORLIX_CONFIG_MAX_BYTES);
    else
      vorlix_logMessage(7, "Cannot find the config file at: %s\n", path.c_str());
    const std::string message =
        (tooLarge ? "The configuration file " + path + " is too large to be read." :
                    "There is no configuration file " + path + ".") +
        " The installer writes a default one (`make run` runs it: build/release/ardent_install"
        " --sample build/release); or write it yourself with lines such as RESOLUTION=1280x720, USEX2=1,"
        " FULLSCREEN=0 and LANGUAGE=0.";
    VORLIX_HALT_TELLING(message.c_str());
  }
  vorlix_parseConfig(text, vorlix_config);
  // Written back at once; an unwritable file keeps the values read in force. A file that already holds
  // exactly what would be written is left as it is: every start after the first would otherwise pay a
  // temporary file, two syncs and a rename to put the same bytes back.
  const std::string formatted = vorlix_formatConfig(vorlix_config);
  if (formatted != text && !WriteFileAtomic(path, formatted))
    vorlix_logMessage(3, "Warning: could not rewrite the config file at: %s\n", path.c_str());
}

std::string vorlix_getUserFolder() {
  std::string documents;
  if (!vorlix_documentsFolder(documents)) VORLIX_HALT();
  std::string folder = JoinPath(JoinPath(documents, "Tavrune"), "Ardentfall - ZE Zaziziz");
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    printf("Creating folder : %s\n", folder.c_str());
    MakeDirectories(folder);
  }
  // A folder that is there but cannot be used (not a folder, no access) says so, and why.
  const char* why = nullptr;
  if (stat(folder.c_str(), &st) != 0)
    why = strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    why = strerror(ENOTDIR);
  else if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
    why = strerror(errno);
  if (why) {
    fprintf(stderr, "The user folder %s cannot be used: %s\n", folder.c_str(), why);
    VORLIX_HALT();
  }
  return folder;
}

size_t vorlix_readWholeFile(char* buffer, size_t bufferSize, FILE* file) {
  fseek(file, 0, SEEK_END);
  long end = ftell(file);
  // A size that cannot be told (a pipe, an I/O error) is a failure, never an empty file.
  VORLIX_ASSERT_TEXT(end >= 0, "ftell(file) >= 0");
  size_t fileSize = static_cast<size_t>(end);
  VORLIX_ASSERT(fileSize <= bufferSize);
  rewind(file);
  VORLIX_ASSERT_TEXT(fread(buffer, 1, fileSize, file) == fileSize, "fread(buffer, 1, fileSize, file) == fileSize");
  fclose(file);
  return fileSize;
}
