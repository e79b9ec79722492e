// The bot matrix: scripted players of four kinds (a turret that fires round from its start in the
// base, an aimer that turns to the nearest enemy from the base, a holder that keeps a far spot, a
// hunter) on every difficulty of the title, the four classes a new profile may choose and several
// seeds, each from the start-up room through the shops to round 3, then to the first boss
// contract where the level allows (tests/game/game_bots.h). Not a timing benchmark: it prints one
// line per run, every failure with its log, and the figures: rounds ended, the longest round per
// difficulty against its bound, deaths, the longest an awaited enemy stood outside the room, the
// boss rooms reached. Exit code 1 when any run failed.
//   bench_bot_matrix [seeds=2] [rounds=3] [difficulties=12345678]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/game/game_bots.h"

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string only = argc > 3 ? argv[3] : "12345678";
  const bots::Kind kinds[] = {bots::Kind::kTurret, bots::Kind::kAimer, bots::Kind::kHolder, bots::Kind::kHunter};
  int runs = 0, failures = 0, deaths = 0, gaveUp = 0, boss = 0, bossBeaten = 0, outsideMax = 0;
  std::map<int, int> longestRound1, longestAny;  // difficulty -> frames (bots that go after the enemies)
  std::map<int, int> roundsEnded;
  std::vector<std::string> failed;
  const std::clock_t cpu0 = std::clock();
  for (int difficulty = 1; difficulty <= 8; ++difficulty)
    for (bots::Kind kind : only.find(char('0' + difficulty)) == std::string::npos ? std::vector<bots::Kind>{}
                                                                                  : std::vector<bots::Kind>(
                                                                                        std::begin(kinds), std::end(kinds)))
      for (int s = 0; s < seeds; ++s) {
        bots::Config config;
        config.kind = kind;
        config.difficulty = difficulty;
        config.seed = uint32_t(1 + s + 10 * difficulty);
        config.classChoice = (s + difficulty + int(kind)) % 4;  // every class on every difficulty
        config.rounds = rounds;
        config.boss = true;
        const std::clock_t t0 = std::clock();
        const bots::Result r = bots::Play(config);
        const double cpu = double(std::clock() - t0) / CLOCKS_PER_SEC;
        if (r.notOffered) {
          std::printf("d%d: not offered by the difficulty room\n", difficulty);
          break;
        }
        ++runs;
        int ended = 0;
        for (const bots::RoundLog& l : r.rounds) {
          if (!l.ended) continue;
          ++ended;
          if (bots::GoesAfterEnemies(kind)) {
            if (l.round == 1) longestRound1[difficulty] = std::max(longestRound1[difficulty], l.frames);
            longestAny[difficulty] = std::max(longestAny[difficulty], l.frames);
          }
        }
        roundsEnded[difficulty] += ended;
        deaths += r.died, gaveUp += r.gaveUp, boss += r.bossEntered, bossBeaten += r.bossBeaten;
        outsideMax = std::max(outsideMax, r.framesOutsideMax);
        std::printf("d%d %-6s %-6s seed %2u: %s, rounds ended %d, last round %d, spent %.0f%s%s, %.1f s CPU\n",
                    difficulty, bots::KindName(kind), bots::kClassNames[config.classChoice], config.seed,
                    r.failed ? "FAILED" : "ok", ended, r.roundReached, r.bought, r.died ? ", died" : "",
                    r.bossEntered ? (", boss room " + r.bossRoom + (r.bossBeaten ? " beaten" : "")).c_str() : "",
                    cpu);
        std::fflush(stdout);
        if (r.failed) {
          ++failures;
          failed.push_back(std::string("d") + std::to_string(difficulty) + " " + bots::KindName(kind) + " " +
                           bots::kClassNames[config.classChoice] + " seed " + std::to_string(config.seed) + ": " +
                           r.failure + "\n" + r.log);
        }
      }
  std::printf("\n%d runs, %d failed, %d ended in the player's death, %d given up (a passive bot's round over %d "
              "game minutes), %d reached a boss room (%d beaten); longest an awaited enemy stood outside the room: "
              "%.1f s (bound %d s); %.0f s CPU\n",
              runs, failures, deaths, gaveUp, bots::kRoundCapFrames / 3600, boss, bossBeaten, outsideMax / 60.0,
              bots::kOutsideBoundFrames / 60, double(std::clock() - cpu0) / CLOCKS_PER_SEC);
  for (int d = 1; d <= 8; ++d)
    if (only.find(char('0' + d)) != std::string::npos)
      std::printf("difficulty %d: rounds ended %d; longest round 1 of a bot going after the enemies %.1f s (bound "
                "%d s) = %.2f of its bound; longest such round %.1f s\n",
                d, roundsEnded[d], longestRound1[d] / 60.0, bots::RoundBoundFrames(1) / 60,
                double(longestRound1[d]) / bots::RoundBoundFrames(1), longestAny[d] / 60.0);
  for (const std::string& f : failed) std::printf("\n%s", f.c_str());
  return failures ? 1 : 0;
}
