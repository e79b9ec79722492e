// What the running game names: every reference reachable from its globals and its instances
// (active and deactivated, not destroyed; their variables and builtin sprite, mask, path and timeline), through
// the structs, instances, arrays and method values they hold and the data structures they name,
// and every whole number among the values reached (game code holds indices as numbers too);
// and what the engine keeps for it by index: the instance each camera follows and the cameras'
// scripts, the default camera, the font drawn with and the surfaces drawn to, the types the
// particle emitters and particles are, the sprite, step and death types of each type, and what
// each room keeps (its views' cameras and surfaces, its layers' scripts and effects, the
// sprites and sequences of their elements).
// The tests of debugger code that fails use it to see that nothing the game holds names what
// the failed run's take-back freed: walked from the roots, as a reader of the game's state
// walks it (not from the runtime's object table, which is what the take-back itself reads).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class TdObjectBase;

struct GameNames {
  std::unordered_set<uint64_t> refs;  // Key(type, index) of every reference reached
  std::vector<int32_t> numbers;        // every whole number reached (in int32 range), in order, once each

  static uint64_t Key(int32_t refType, int32_t index) { return (uint64_t(uint32_t(refType)) << 32) | uint32_t(index); }
  static int32_t TypeOf(uint64_t key) { return int32_t(key >> 32); }
  static int32_t IndexOf(uint64_t key) { return int32_t(uint32_t(key)); }

  // The names reachable now, from the game's roots and `extra` (a test's own hidden instance).
  static GameNames Now(const std::vector<TdObjectBase*>& extra = {});
  // Whether it names this thing.
  bool Names(int32_t refType, int32_t index) const { return refs.count(Key(refType, index)) != 0; }
  bool HoldsNumber(int32_t n) const { return std::binary_search(numbers.begin(), numbers.end(), n); }
  // The references whose thing is gone (a freed slot), as text ("ref ds_list 3").
  std::vector<std::string> Dead() const;
};

// Whether the thing a reference of that type and index names exists (an instance: made and not
// destroyed); true for the types nothing here can look up (an object index, a script).
bool GameNames_Live(int32_t refType, int32_t index);
std::string GameNames_Text(int32_t refType, int32_t index);
