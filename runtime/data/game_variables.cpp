// The builtin variables of the game's identity, read from the general information.
#include "runtime/data/game_variables.h"

#include "runtime/code/variable_conventions.h"
#include "runtime/data/game_data_services.h"

namespace {
using namespace bv;

bool GV_DebugMode(CInstance*, int32_t, RValue* out) {
  // The stored bit has the opposite sense, so it is inverted: a word of 1 reads as 0, while 0 or
  // 2, with the low bit clear, reads as 1.
  return Real(out, (GameData_Services().generalInfoWord0 & 1) == 0 ? 1 : 0);
}
bool GV_GameId(CInstance*, int32_t, RValue* out) { return Real(out, GameData_Services().gameId); }
bool GV_GameDisplayName(CInstance*, int32_t, RValue* out) { return Text(out, GameData_Services().displayName); }
bool GV_GameProjectName(CInstance*, int32_t, RValue* out) { return Text(out, GameData_Services().projectName); }
// Each row ties a script-visible name to its getter. The getters ask the data services on every
// read, so nothing is cached here.
const BuiltinVariableDef kGameVariables[] = {
    {"debug_mode", GV_DebugMode, nullptr},
    {"game_id", GV_GameId, nullptr},
    {"game_display_name", GV_GameDisplayName, nullptr},
    {"game_project_name", GV_GameProjectName, nullptr},
};

}  // namespace

BuiltinVariableTable GameData_BuiltinVariables() { return BuiltinVariable_Table(kGameVariables); }
