// The rule tables the start-up's table loaders fill (creatures and their animation timings, artifacts,
// spells, hero traits, classes and specialties, secondary skills, the battle heroes' art, the siege
// pieces, movement and ballista, building costs, creature banks), kept as a test found them and put
// back when the object goes. A test that loads a data set's tables holds one, so that the tests after
// it in the same process start from the tables they expect. Game thread only.
#pragma once

#include <memory>

class ScopedRuleTables {
 public:
  ScopedRuleTables();
  ~ScopedRuleTables();
  ScopedRuleTables(const ScopedRuleTables&) = delete;
  ScopedRuleTables& operator=(const ScopedRuleTables&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};
