#include <string>

#include "game/game.h"
#include "game/names.h"

namespace game {

namespace {
// A variable whose name is a C++ keyword is listed with a trailing underscore (goto_); the game
// knows it by the bare name.
template <size_t N>
struct BareName {
  char text[N] = {};
  constexpr explicit BareName(const char (&name)[N]) {
    for (size_t k = 0; k < N; ++k) text[k] = name[k];
    if (N > 2 && text[N - 2] == '_') text[N - 2] = '\0';
  }
};
template <BareName name>
constexpr const char* Bare() {
  return name.text;
}
}  // namespace

bdl::VarCell g_Variables[] = {
#define GAME_CELL(n) {Bare<BareName(#n)>(), -1},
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
