// Number and angle builtins and the typed direct entries compiled scripts call.
#pragma once
#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

// The comparison tolerance is the runtime-wide one of the value operators (Math_GetEpsilon and
// Math_SetEpsilon, runtime/core/value_ops.h), which math_get_epsilon and math_set_epsilon read
// and write.

double Math_Abs(double x);
double Math_Clamp(double x, double lo, double hi);
double Math_Cos(double x);
double Math_DegToRad(double x);
double Math_Sign(double x);
float Math_LengthDirX(float len, float dir);
float Math_LengthDirY(float len, float dir);
float Math_PointDirection(float x1, float y1, float x2, float y2);
void Math_Max(RValue& result, int argc, RValue* args[]);
void Math_Min(RValue& result, int argc, RValue* args[]);

// The number, angle and conversion builtins of the Function_Math family.
BuiltinTable Math_NumberBuiltins();
