// What the running game names: every reference reachable from its globals and its instances
// (active and deactivated; their variables and builtin sprite, mask, path and timeline), through
// the structs, instances, arrays and method values they hold and the data structures they name.
// The tests of debugger code that fails use it to see that nothing the game holds names what
// the failed run's take-back freed: walked from the roots, as a reader of the game's state
// walks it (not from the runtime's object table, which is what the take-back itself reads).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TdObjectBase;

struct GameNames {
  std::set<std::pair<int32_t, int32_t>> refs;  // (reference type, index) of every reference reached
  std::set<const TdObjectBase*> objects;       // every struct and instance reached

  // The names reachable now, from the game's roots and `extra` (a test's own hidden instance).
  static GameNames Now(const std::vector<TdObjectBase*>& extra = {});
  // Whether it names this thing.
  bool Names(int32_t refType, int32_t index) const { return refs.count({refType, index}) != 0; }
  // The references whose thing is gone (a freed slot), as text ("ref ds_list 3").
  std::vector<std::string> Dead() const;
};

// Whether the thing a reference of that type and index names exists (an instance: made and not
// destroyed); true for the types nothing here can look up (an object index, a script).
bool GameNames_Live(int32_t refType, int32_t index);
std::string GameNames_Text(int32_t refType, int32_t index);
