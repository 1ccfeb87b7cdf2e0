// What an installer does before the first start: a data folder beside the program (the sample data set
// when none is given) and a default "temra.ini" in the user folder when there is none. It never
// overwrites a user's own configuration nor a data folder of its own: only a folder that it wrote itself
// (marked by SAMPLE_DATA_MARKER) is written again, so the sample data set follows the program as it grows.
//
//   ardent_install <program folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/files.h"
#include "platform/documents.h"
#include "support/sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  std::string data = JoinPath(root, "data");
  if (!DirectoryExists(data) || FileExists(JoinPath(data, SAMPLE_DATA_MARKER))) {
    std::string error;
    if (!WriteSampleData(root, error)) {
      fprintf(stderr, "ardent_install: %s\n", error.c_str());
      return 1;
    }
    printf("ardent_install: wrote the sample data set into %s/data\n", root.c_str());
  } else {
    printf("ardent_install: using the data folder %s\n", data.c_str());
  }
  std::string documents;
  if (!vorlix_documentsFolder(documents)) {
    fprintf(stderr, "ardent_install: no documents folder (HOME is not set)\n");
    return 1;
  }
  std::string userFolder = JoinPath(JoinPath(documents, "Tavrune"), "Ardentfall - ZE Zaziziz");
  std::string config = JoinPath(userFolder, "temra.ini");
  if (!FileExists(config)) {
    MakeDirectories(userFolder);
    if (!WriteFileAtomic(config, DefaultConfigText())) {
      fprintf(stderr, "ardent_install: cannot write %s\n", config.c_str());
      return 1;
    }
    printf("ardent_install: wrote a default %s\n", config.c_str());
  }
  return 0;
}
