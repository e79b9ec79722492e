// State an area keeps in its own globals that a game changes, and that the next game of the same
// process must find as a new process has it: the random generator's state, the GPU state a game
// set... (The runner's -exit runs a second game in one process; test programs boot many.)
//
// Each area registers its reset once, beside the state it puts back, with a static GameReset:
//
//   namespace {
//   const GameReset kReset("random generator", [] { Random_SetSeed(0); });
//   }
//
// The unload of a game (the shell's Startup_UnloadGame, which the runner's shutdown and the
// tests' game driver both run) calls GameReset_RunAll, so no list of the areas is kept anywhere:
// an area whose state a game changes says how it starts where that state lives. A reset puts back
// only its own area's globals and needs nothing of another area (they run in no set order).
// Registration happens during static initialisation; the run is main thread only.
#pragma once
#include <vector>

class GameReset {
 public:
  // `name` (a literal) says what is put back, for tests and reports.
  GameReset(const char* name, void (*reset)());
  GameReset(const GameReset&) = delete;
  GameReset& operator=(const GameReset&) = delete;
};

// Runs every registered reset.
void GameReset_RunAll();
// The names of the registered resets, in registration order.
std::vector<const char*> GameReset_Names();
