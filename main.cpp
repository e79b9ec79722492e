// The runner: everything happens in the shell's composition root; the game's routines are
// handed to it here, the one place that sees both.
#include "game/game.h"
#include "runtime/shell/startup.h"

int main(int argc, char** argv) {
  GameCode code;
  int32_t count = 0;
  const game::Routine* routines = game::Routines(&count);
  for (int32_t i = 0; i < count; ++i) code.routines.push_back(GeneratedFunction{routines[i].name, routines[i].routine, nullptr});
  code.resolveNames = game::ResolveNames;
  Startup_SetGameCode(std::move(code));
  return Startup_Main(argc, argv);
}
