// The batch's sort order, built with the standard library's debug mode (_GLIBCXX_DEBUG), which checks the
// order std::sort is given as it sorts: the order must be a strict weak order, and the sorted queue must
// put the elements without the layer hint first, one run per texture, each in queue order. A plain
// program (no test framework, whose library is not built in debug mode): exit code 0 when all holds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "render/vorlix_batch.h"
#include "support/process_home.h"

#ifndef _GLIBCXX_DEBUG
#error "this test is only worth running in the standard library's debug mode"
#endif

namespace {

int gFailures = 0;

void Check(bool condition, const char* what, int a = -1, int b = -1, int c = -1) {
  if (condition) return;
  if (gFailures++ < 10) fprintf(stderr, "FAILED: %s (elements %d %d %d)\n", what, a, b, c);
}

bool Less(const VorlixBatchElement& a, const VorlixBatchElement& b) {
  return vorlix_compareBatchElements(&a, &b);
}

}  // namespace

int main() {
  ProcessHome home;
  // Three textures at known addresses, with and without the hint, at places that repeat.
  alignas(8) static char storage[3][8];
  auto texture = [](int i) { return reinterpret_cast<Vorlix__Texture*>(&storage[i][0]); };
  std::vector<VorlixBatchElement> set;
  for (int t = 0; t < 3; ++t)
    for (int hint = 0; hint < 2; ++hint)
      for (int idx : {0, 1, 1, 5}) {
        VorlixBatchElement e;
        e.texture = texture(t);
        e.layerHint = static_cast<uint8_t>(hint);
        e.idx = idx;
        set.push_back(e);
      }
  const int n = static_cast<int>(set.size());
  for (int a = 0; a < n; ++a) {
    Check(!Less(set[a], set[a]), "irreflexive", a);
    for (int b = 0; b < n; ++b) {
      if (Less(set[a], set[b])) Check(!Less(set[b], set[a]), "asymmetric", a, b);
      for (int c = 0; c < n; ++c) {
        if (Less(set[a], set[b]) && Less(set[b], set[c])) Check(Less(set[a], set[c]), "transitive", a, b, c);
        const bool abEqual = !Less(set[a], set[b]) && !Less(set[b], set[a]);
        const bool bcEqual = !Less(set[b], set[c]) && !Less(set[c], set[b]);
        if (abEqual && bcEqual)
          Check(!Less(set[a], set[c]) && !Less(set[c], set[a]), "equivalence is transitive", a, b, c);
      }
    }
  }

  // Queues in random order, sorted as the flush sorts them, in the debug mode's checked std::sort.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::vector<VorlixBatchElement> queue(1 + random() % 300);
    for (size_t i = 0; i < queue.size(); ++i) {
      queue[i].idx = static_cast<int32_t>(i);
      queue[i].texture = texture(static_cast<int>(random() % 3));
      queue[i].layerHint = random() % 5 == 0 ? 1 : 0;
    }
    std::vector<const VorlixBatchElement*> sorted;
    for (const VorlixBatchElement& e : queue) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), vorlix_compareBatchElements);
    Check(std::is_sorted(sorted.begin(), sorted.end(), vorlix_compareBatchElements), "sorted");
    for (size_t i = 1; i < sorted.size(); ++i) {
      const VorlixBatchElement* p = sorted[i - 1];
      const VorlixBatchElement* e = sorted[i];
      Check(p->layerHint <= e->layerHint, "hinted elements last", p->idx, e->idx);
      if (p->layerHint == e->layerHint) {
        Check(reinterpret_cast<uintptr_t>(p->texture) <= reinterpret_cast<uintptr_t>(e->texture),
              "one run a texture", p->idx, e->idx);
        if (p->texture == e->texture) Check(p->idx < e->idx, "queue order within a run", p->idx, e->idx);
      }
    }
  }
  if (gFailures) {
    fprintf(stderr, "%d failures\n", gFailures);
    return 1;
  }
  printf("the batch order is a strict weak order and sorts as the flush needs\n");
  return 0;
}
