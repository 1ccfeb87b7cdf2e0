// Runs independent pieces of work at once on threads of their own, for the writers of large fixture
// sets (the sample data set). Output stays deterministic: each piece writes only its own results.
#pragma once

#include <cstddef>
#include <functional>

// Calls body(0) .. body(count - 1), each once, on up to `threads` threads at once (this thread alone when
// no thread can be had), and returns when all are done. When bodies throw, what the lowest index threw
// is thrown again here. body may be called from any of those threads; what it touches beyond its own
// index's results must be safe to read from several threads.
void ForEachAtOnce(size_t count, size_t threads, const std::function<void(size_t index)>& body);

// The threads of one writer of many pieces (the sheets of an archive): a few, as several such writers
// run at once.
constexpr size_t kThreadsPerWriter = 3;
