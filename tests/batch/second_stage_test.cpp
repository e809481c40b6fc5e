// SecondStage: batches are worked on in order, one at a time, each after the caller has let go of it,
// and a failure ends the work; on a thread of its own or on the caller's.
#include "batch/second_stage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace quorvel {
namespace {

struct Batch {
  std::vector<int> values;
};

class SecondStageTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ThreadedOrNot, SecondStageTest, ::testing::Bool());

TEST_P(SecondStageTest, WorksOnEveryBatchInOrderWhileTheCallerFillsTheOther) {
  std::vector<int> seen;
  std::atomic<int> working{0};  // more than one batch at once would show here
  bool overlapped = false;
  const auto work = [&](const Batch& batch) {
    if (working.fetch_add(1) != 0) overlapped = true;
    seen.insert(seen.end(), batch.values.begin(), batch.values.end());
    working.fetch_sub(1);
    return true;
  };
  std::vector<int> expected;
  {
    SecondStage<Batch, decltype(work)> stage(work, GetParam());
    Batch batches[2];
    int next = 0;
    for (int round = 0; round < 1000; ++round) {
      Batch& filling = batches[round % 2];
      // Filled while the stage may still work on the other batch: a stage that read this one late, or
      // out of turn, would see it change under it.
      filling.values.assign(static_cast<std::size_t>(round % 7), 0);
      for (int& v : filling.values) expected.push_back(v = next++);
      ASSERT_TRUE(stage.HandOver(filling));
    }
    EXPECT_TRUE(stage.Finish());
  }
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(seen, expected);
}

TEST_P(SecondStageTest, AFailureEndsTheWorkAndIsReported) {
  for (const int failing : {0, 1, 5}) {
    std::vector<int> worked;
    const auto work = [&](const Batch& batch) {
      worked.push_back(batch.values.front());
      return batch.values.front() != failing;
    };
    SecondStage<Batch, decltype(work)> stage(work, GetParam());
    Batch batches[2];
    int handed = 0;
    for (int i = 0; i < 10; ++i) {
      batches[i % 2].values = {i};
      if (!stage.HandOver(batches[i % 2])) break;
      ++handed;
    }
    EXPECT_FALSE(stage.Finish()) << failing;
    // The failure is heard at the next hand-over at the latest; nothing after it is worked on.
    EXPECT_LE(handed, failing + 2) << failing;
    ASSERT_FALSE(worked.empty()) << failing;
    EXPECT_EQ(worked.back(), failing) << failing;
    EXPECT_EQ(worked.size(), static_cast<std::size_t>(failing + 1)) << failing;
  }
}

TEST_P(SecondStageTest, EndsWithoutABatchAndMayBeFinishedTwice) {
  int calls = 0;
  const auto work = [&](const Batch&) { return ++calls > 0; };
  { SecondStage<Batch, decltype(work)> idle(work, GetParam()); }  // its destructor ends the thread
  SecondStage<Batch, decltype(work)> stage(work, GetParam());
  const Batch batch{{1}};
  ASSERT_TRUE(stage.HandOver(batch));
  EXPECT_TRUE(stage.Finish());
  EXPECT_TRUE(stage.Finish());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorvel
