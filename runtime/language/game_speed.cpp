#include "runtime/clock/game_clock.h"
#include "runtime/language/game_speed.h"

#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/language/language_hooks.h"

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;
enum SpeedUnit : int32_t { SPEED_FRAMES_PER_SECOND = 0, SPEED_MICROSECONDS_PER_FRAME = 1 };

// (value, unit): 0 switches the target rate off whatever the unit; an unknown unit, and a value
// that is not a number, change nothing.
void F_GameSetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double value = TdGR(args, 0);
  int32_t unit = argc > 1 ? TdGI32(args, 1) : SPEED_FRAMES_PER_SECOND;
  if (value < 0) {
    Error_Report("game_set_speed() - game time can't run backwards");
    return;
  }
  if (std::isnan(value)) return;
  double rate;
  if (value == 0) rate = 0;
  else if (unit == SPEED_FRAMES_PER_SECOND) rate = value;
  else if (unit == SPEED_MICROSECONDS_PER_FRAME) rate = kMicrosecondsPerSecond / value;
  else return;
  FrameTimer_SetFPS(rate);
}

// (unit): 0 when no target rate is set. Registered with two arguments; only the first is read.
void F_GameGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Builtin_ResultReal(result, 0);
  int32_t unit = argc > 0 ? TdGI32(args, 0) : SPEED_FRAMES_PER_SECOND;
  double rate = Timing_TargetGameSpeed();
  if (!(rate > 0)) return;
  Builtin_ResultReal(result, unit == SPEED_FRAMES_PER_SECOND ? rate : kMicrosecondsPerSecond / rate);
}

const BuiltinFunctionEntry kGameSpeedBuiltins[] = {
    {"game_set_speed", F_GameSetSpeed, 2},
    {"game_get_speed", F_GameGetSpeed, 2},
};

}  // namespace

BuiltinTable GameSpeed_Builtins() { return BuiltinTable_Of(kGameSpeedBuiltins); }
void GameSpeed_RegisterBuiltins() { BuiltinFunction_RegisterTable(GameSpeed_Builtins()); }
