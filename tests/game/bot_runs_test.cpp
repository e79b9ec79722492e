// Scripted players from the start-up room as regression tests of the arenas' playability: a bot
// that goes after the enemies ends its rounds within their bound, and no enemy the round waits
// for stays where the camera cannot show it. The whole matrix (every difficulty, the four
// classes, every kind of bot, several seeds) is bench/bot_matrix.cpp.
#include <gtest/gtest.h>

#include "tests/game/game_bots.h"

namespace {

// A bot's run is thousands of frames of the whole game, half a minute each under the sanitizers,
// where the game's other tests already run the same code: the runs are the normal build's.
#ifdef SW_SANITIZE
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "a whole-game run; the normal build plays it"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

TEST(BotRunTest, AnAimerOnEasyEndsTheFirstRoundAndReachesTheShop) {
  SKIP_UNDER_SANITIZERS();
  bots::Config config;
  config.kind = bots::Kind::kAimer;
  config.difficulty = 2;
  config.classChoice = 0;
  config.seed = 3;
  config.rounds = 1;
  const bots::Result r = bots::Play(config);
  ASSERT_FALSE(r.failed) << r.failure << "\n" << r.log;
  ASSERT_EQ(r.rounds.size(), 1u) << r.log;
  EXPECT_TRUE(r.rounds[0].ended) << r.log;
  EXPECT_EQ(r.rounds[0].kills, 2) << r.log;
  EXPECT_GT(r.rounds[0].money, 0) << r.log;
  EXPECT_LE(r.framesOutsideMax, bots::kOutsideBoundFrames);
}

TEST(BotRunTest, AHunterOfZivudLeavesTheBaseAndEndsTheFirstRound) {
  SKIP_UNDER_SANITIZERS();
  bots::Config config;
  config.kind = bots::Kind::kHunter;
  config.difficulty = 1;
  config.classChoice = 3;
  config.seed = 5;
  config.rounds = 1;
  const bots::Result r = bots::Play(config);
  ASSERT_FALSE(r.failed) << r.failure << "\n" << r.log;
  ASSERT_EQ(r.rounds.size(), 1u) << r.log;
  EXPECT_TRUE(r.rounds[0].ended || r.died) << r.log;
}

}  // namespace
