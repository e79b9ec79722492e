#include <string>

#include "game/game.h"
#include "game/names.h"

namespace game {

bdl::VarCell g_Variables[] = {
#define GAME_CELL(n) {#n, -1},
    GAME_VARIABLES(GAME_CELL)
#undef GAME_CELL
};
bdl::BuiltinCell g_Builtins[] = {
#define GAME_CELL(n) {#n, -1},
    GAME_BUILTINS(GAME_CELL)
#undef GAME_CELL
};

bool ResolveNames(const char** missing) {
  static std::string absent;
  absent.clear();
  bdl::ResolveVarCells(g_Variables, int(V::kCount), nullptr);
  for (bdl::BuiltinCell& cell : g_Builtins) {
    if (bdl::ResolveBuiltinCells(&cell, 1, nullptr)) continue;
    if (!absent.empty()) absent += ", ";
    absent += cell.name;
  }
  if (missing) *missing = absent.c_str();
  return absent.empty();
}

}  // namespace game
