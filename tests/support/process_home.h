// The test process's own user folders: a temporary HOME with its documents, configuration, cache and
// data folders, made before anything reads them and removed when the process's tests are done, so that
// nothing a test (or a library under it, such as the GL driver's shader cache) does reaches the real
// user folder, and whatever `make run` left there changes no test. Made once per process, by main.
#pragma once

#include <string>

class ProcessHome {
 public:
  ProcessHome();
  ~ProcessHome();
  ProcessHome(const ProcessHome&) = delete;
  ProcessHome& operator=(const ProcessHome&) = delete;

  const std::string& root() const { return root_; }

 private:
  std::string root_;
  int owner_ = 0;  // the process that made it; a forked child leaves it to that one
};
