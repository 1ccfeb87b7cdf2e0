// What an installer does before the first start: a data folder beside the program and a default
// "temra.ini" in the user folder when there is none. It never overwrites a user's own configuration nor
// a data folder of its own. Only with --sample does it write the sample data set, into a folder that has
// no data/ yet or one that it wrote itself (marked by SAMPLE_DATA_MARKER), so the sample data set follows
// the program as it grows; any other folder must already hold data/ (a mistyped folder is an error, not
// a new sample data set).
//
//   ardent_install [--sample] <program folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/files.h"
#include "platform/documents.h"
#include "support/sample_data.h"

int main(int argc, char** argv) {
  const bool sample = argc == 3 && std::string(argv[1]) == "--sample";
  if (argc != 2 && !sample) {
    fprintf(stderr, "usage: %s [--sample] <program folder>\n", argv[0]);
    return 2;
  }
  std::string root = argv[sample ? 2 : 1];
  std::string data = JoinPath(root, "data");
  if (!sample && !DirectoryExists(data)) {
    fprintf(stderr,
            "ardent_install: %s holds no data/ folder; expected the folder that holds the game's data/ "
            "(leave DATA out to run on the sample data set)\n",
            root.c_str());
    return 1;
  }
  if (sample && (!DirectoryExists(data) || FileExists(JoinPath(data, SAMPLE_DATA_MARKER)))) {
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
