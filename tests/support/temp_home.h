// A temporary HOME (and documents folder) for one test, so that nothing is written into the real user
// folder of whoever runs the tests. The working directory moves into it too, so data paths resolve there.
#pragma once

#include <string>

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& root() const { return root_; }
  // "<root>/Documents/Tavrune/Ardentfall - ZE Zaziziz".
  std::string userFolder() const;
  // Writes a file under root (folders created); answers its path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::string root_;
  std::string oldHome_;
  std::string oldCwd_;
  bool hadXdg_ = false;
  std::string oldXdg_;
};
