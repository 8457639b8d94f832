// The fakes of the window logic's tests keep the contracts of what they
// stand in for: the fake pane the same pane contract as the panes of both
// toolkits (support/PaneContract.h).
#include "window/FormFakes.h"

#include <gtest/gtest.h>

#include "support/PaneContract.h"

namespace ts {
namespace {

TEST(FakePaneTest, KeepsThePaneContract) {
  test::FakePane pane;
  const std::vector<std::string> failures =
      test::PaneContractFailures(pane, [&](std::u16string_view text) { pane.SetText(text); });
  EXPECT_TRUE(failures.empty()) << test::JoinedFailures(failures);
}

}  // namespace
}  // namespace ts
