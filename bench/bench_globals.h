// What the program sets up once for its whole run and a benchmark may change for its own time: the rule
// tables the start-up loads from the data set, the rules', the map's and the computer player's hooks the
// program installs, the battle's computer player, the shell's hooks, the preferences, and whether the map
// shows the step being made (which a computer turn played unseen leaves off). A benchmark that changes any
// of them (loads the sample data set's tables, installs the program's computer turn, plays turns, draws a
// person's step) holds one for its run: when it goes, every one of them is as it was, so that the
// benchmarks after it in the same process find what they find when each runs alone. The one list of what
// is put back is here. Game thread only.
#pragma once

#include <memory>

class BenchGlobalsScope {
 public:
  BenchGlobalsScope();
  ~BenchGlobalsScope();
  BenchGlobalsScope(const BenchGlobalsScope&) = delete;
  BenchGlobalsScope& operator=(const BenchGlobalsScope&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};
