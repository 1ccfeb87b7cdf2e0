// Names that come from outside the program (data files, the preferences file, a peer) and become part of
// a path: the fonts listed in fontList.txt, map names, the network hand-over's file names, video and
// music names. Each must be a plain file name (IsPlainFileName, base/files.h), so that nothing read can
// reach a file outside the folder the name is joined to; a refused name is said in the log, with where
// it came from.
//
// Any thread (the log serialises its lines).
#pragma once

#include <string>

// True for a plain file name; otherwise logs "<source> names '<name>', not a plain file name: refused"
// (on every log, control characters of the name shown as '?') and answers false.
bool AcceptPlainFileName(const std::string& source, const std::string& name);
// That log line alone, for readers that gather the names they refuse before anything is logged.
void LogRefusedFileName(const std::string& source, const std::string& name);
