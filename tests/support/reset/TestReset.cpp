#include "support/reset/TestReset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Entry {
  ResetLayer layer;
  std::function<void()> reset;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

class ResetListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
  void OnTestEnd(const testing::TestInfo&) override { ResetProcessState(); }
};

// Installed while the executable starts, before main() hands over to GoogleTest: the listener list
// is GoogleTest's own and takes ownership.
const bool listenerInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  return true;
}();

}  // namespace

bool RegisterTestReset(ResetLayer layer, std::function<void()> reset) {
  Registry().push_back({layer, std::move(reset)});
  return true;
}

void ResetProcessState() {
  for (ResetLayer layer : {ResetLayer::Game, ResetLayer::EngineServices, ResetLayer::EngineCore})
    for (const Entry& e : Registry())
      if (e.layer == layer) e.reset();
}
