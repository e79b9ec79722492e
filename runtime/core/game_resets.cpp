// The registered resets of what a game leaves in the areas' globals.
#include "runtime/core/game_resets.h"

namespace {

struct Entry {
  const char* name;
  void (*reset)();
};

// Made on first use: registrations run during static initialisation, in no order across files.
std::vector<Entry>& Resets() {
  static std::vector<Entry> resets;
  return resets;
}

}  // namespace

GameReset::GameReset(const char* name, void (*reset)()) {
  if (reset) Resets().push_back(Entry{name, reset});
}

void GameReset_RunAll() {
  for (const Entry& e : Resets()) e.reset();
}

std::vector<const char*> GameReset_Names() {
  std::vector<const char*> names;
  for (const Entry& e : Resets()) names.push_back(e.name);
  return names;
}
