#include "bench_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/sample_hd.h"

void EnterBenchDataFolder() {
  static bool entered = false;
  if (entered) return;
  char folder[] = "/tmp/ardent-bench-XXXXXX";
  std::string error;
  if (!mkdtemp(folder) || !WriteStartupHdAssets(folder, {"EN"}, {2, 3}, error) || chdir(folder) != 0) {
    fprintf(stderr, "benchmarks: no data folder: %s\n", error.c_str());
    exit(1);
  }
  entered = true;
}
