// What an installer does before the first start: a data folder beside the program and a default
// "temra.ini" in the user folder when there is none. It never overwrites a user's own configuration nor
// a data folder of its own. Only with --sample does it write the sample data set, into a folder that has
// no data/ yet or one that it wrote itself (marked by SAMPLE_DATA_MARKER), so the sample data set follows
// the program as it grows; any other folder must already hold data/ (a mistyped folder is an error, not
// a new sample data set). A sample data set already there is written again only when it is older than
// the installer (a newer installer writes a set that has grown with the program): a user's change in the
// data folder survives the next `make run`.
//
//   ardent_install [--sample] <program folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/files.h"
#include "platform/documents.h"
#include "support/sample_data.h"

namespace {

// Whether the sample data set marked at `marker` was written after this installer was built.
bool SampleSetIsCurrent(const std::string& marker) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const auto written = std::filesystem::last_write_time(marker, error);
  if (error) return false;
  const auto built = std::filesystem::last_write_time(self, error);
  return !error && written >= built;
}

}  // namespace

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
  const std::string marker = JoinPath(data, SAMPLE_DATA_MARKER);
  if (sample && FileExists(marker) && SampleSetIsCurrent(marker)) {
    printf("ardent_install: the sample data set in %s/data is up to date\n", root.c_str());
  } else if (sample && (!DirectoryExists(data) || FileExists(marker))) {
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
