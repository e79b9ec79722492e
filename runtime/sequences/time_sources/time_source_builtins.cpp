/*
 * Gives scripts their timer functions: each entry of the table at the end names a function that
 * unpacks its arguments, calls the layer or conversion behind it and writes the answer into
 * result. A source travels as a typed reference holding its id, which SourceIdArg reads back.
 * Queries turn the layer's -1 into undefined, while the two creating functions set result to -1
 * first, so that an early return leaves that value.
 */
#include "runtime/sequences/time_sources/time_source_builtins.h"

#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/sequences/view_support.h"

namespace {

// The two instances stay unnamed because no function here uses them.
#define TS_FN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

void SourceUndefined(RValue& r) { r.SetUndefined(); }
void SourceRefResult(RValue& r, int32_t id) {
  // The result may already own a value, and constructing over it would not let that go.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(id, REFTYPE_TIME_SOURCE);
  r.flags = 0;
}
// A query's answer: undefined where the layer answers -1.
void SourceRealOrUndefined(RValue& r, double v) {
  // A query sent through here must not use -1 as a meaningful answer, because the script would see
  // undefined.
  if (v == -1) SourceUndefined(r);
  else Builtin_ResultReal(r, v);
}

int32_t SourceIdArg(RValue* args, int i) { return Arg_GetRef(args, i, REFTYPE_TIME_SOURCE, false); }

// The optional tail of time_source_create and time_source_reconfigure (4 to 7 arguments): the
// arguments array, the repetitions and the expiry type. False after the count error.
struct SourceConfiguration {
  // The defaults stand for what a script leaves out: no arguments for the callback, one call, and
  // expiry type 1, which is TIMESOURCE_EXPIRE_AFTER.
  const RValue* args = nullptr;
  int64_t reps = 1;
  int32_t expiryType = 1;
};
bool ReadSourceConfiguration(const char* name, int argc, RValue* args, SourceConfiguration* c) {
  if (argc < 4 || argc > 7) {
    Error_Report("%s: 4-7 arguments are required", name);
    return false;
  }
  // Each optional value is read only if the count reaches it: 5 arguments give the array, 6 add
  // the repetitions, 7 add the expiry type. c->args points into the caller's arguments, so it must
  // not be kept after the builtin returns.
  if (argc >= 5) c->args = &args[4];
  if (argc >= 6) c->reps = Arg_GetInt64(args, 5);
  if (argc >= 7) c->expiryType = TdGI32(args, 6);
  return true;
}

TS_FN(F_TimeSourceCreate) {
  Builtin_ResultReal(result, -1);
  SourceConfiguration c;
  // Checks the count, so it has to come before args[0] to args[3] are read.
  if (!ReadSourceConfiguration("time_source_create", argc, args, &c)) return;
  const int32_t parent = SourceIdArg(args, 0);
  const double period = TdGR(args, 1);
  const int32_t units = TdGI32(args, 2);
  SourceRefResult(result, TimeSource_Create(parent, period, units, &args[3], c.args, c.reps, c.expiryType));
}

TS_FN(F_TimeSourceDestroy) {
  if (argc < 1) {
    Error_Report("%s() - wrong number of arguments", Function_GetName(g_CurrentBuiltin));
    return;
  }
  const int32_t id = SourceIdArg(args, 0);
  // argc is tested first, since args[1] is there only when a second argument was passed.
  if (argc >= 2 && TdGB(args, 1)) TimeSource_DestroyTree(id);
  else TimeSource_Destroy(id);
}

TS_FN(F_TimeSourceStart) { TimeSource_Start(SourceIdArg(args, 0)); }
TS_FN(F_TimeSourceStop) { TimeSource_Stop(SourceIdArg(args, 0)); }
TS_FN(F_TimeSourcePause) { TimeSource_Pause(SourceIdArg(args, 0)); }
TS_FN(F_TimeSourceResume) { TimeSource_Resume(SourceIdArg(args, 0)); }
TS_FN(F_TimeSourceReset) { TimeSource_Reset(SourceIdArg(args, 0)); }

TS_FN(F_TimeSourceReconfigure) {
  SourceConfiguration c;
  if (!ReadSourceConfiguration("time_source_reconfigure", argc, args, &c)) return;
  const int32_t id = SourceIdArg(args, 0);
  const double period = TdGR(args, 1);
  const int32_t units = TdGI32(args, 2);
  TimeSource_Reconfigure(id, period, units, &args[3], c.args, c.reps, c.expiryType);
}

TS_FN(F_TimeSourceGetPeriod) { SourceRealOrUndefined(result, TimeSource_GetPeriod(SourceIdArg(args, 0))); }
TS_FN(F_TimeSourceGetRepsCompleted) {
  // A double holds whole counts exactly up to 2 to the power of 53.
  SourceRealOrUndefined(result, double(TimeSource_GetRepsCompleted(SourceIdArg(args, 0))));
}
TS_FN(F_TimeSourceGetRepsRemaining) {
  SourceRealOrUndefined(result, double(TimeSource_GetRepsRemaining(SourceIdArg(args, 0))));
}
TS_FN(F_TimeSourceGetUnits) { SourceRealOrUndefined(result, TimeSource_GetUnits(SourceIdArg(args, 0))); }
TS_FN(F_TimeSourceGetTimeRemaining) { SourceRealOrUndefined(result, TimeSource_GetTimeRemaining(SourceIdArg(args, 0))); }
TS_FN(F_TimeSourceGetState) { SourceRealOrUndefined(result, TimeSource_GetState(SourceIdArg(args, 0))); }
TS_FN(F_TimeSourceGetParent) { SourceRealOrUndefined(result, TimeSource_GetParent(SourceIdArg(args, 0))); }

TS_FN(F_TimeSourceGetChildren) {
  std::vector<int32_t> ids;
  // False gives undefined, while true with an empty list gives an array of length 0, so a script
  // can tell the two apart.
  if (!TimeSource_GetChildren(SourceIdArg(args, 0), &ids)) {
    SourceUndefined(result);
    return;
  }
  seqview::BuildArray(result, int32_t(ids.size()), [&](int32_t i, RValue* v) {
    // The ids go out as plain numbers, as the parent's does, and not as the typed reference that
    // time_source_create returns.
    v->ConstructFromDouble(ids[size_t(i)]);
    v->flags = 0;
  });
}

TS_FN(F_TimeSourceExists) { Builtin_ResultBool(result, TimeSource_Exists(Arg_GetRef(args, 0, REFTYPE_TIME_SOURCE, true))); }

TS_FN(F_TimeSecondsToBpm) { Builtin_ResultReal(result, Time_SecondsToBpm(TdGR(args, 0))); }
TS_FN(F_TimeBpmToSeconds) { Builtin_ResultReal(result, Time_BpmToSeconds(TdGR(args, 0))); }

TS_FN(F_CallLater) {
  Builtin_ResultReal(result, -1);
  if (argc < 3) {
    Error_Report("%s() - wrong number of arguments", Function_GetName(g_CurrentBuiltin));
    return;
  }
  const double period = TdGR(args, 0);
  const int32_t units = TdGI32(args, 1);
  // With three arguments the timer does not repeat, and args[3] is not touched.
  const bool repeat = argc >= 4 && TdGB(args, 3);
  const int32_t id = TimeSource_CallLater(period, units, &args[2], repeat);
  // A negative id from the layer leaves the -1 set at the top as the answer.
  if (id >= 0) SourceRefResult(result, id);
}

TS_FN(F_CallCancel) { TimeSource_CancelCallLater(SourceIdArg(args, 0)); }

// The functions listed with 1 read args[0] without looking at argc, so they rely on that count
// being right. Those listed with -1 take a varying number of arguments and check argc themselves;
// a new entry has to follow one of the two ways.
const BuiltinFunctionEntry kTime[] = {
    {"time_source_create", F_TimeSourceCreate, -1},
    {"time_source_destroy", F_TimeSourceDestroy, -1},
    {"time_source_start", F_TimeSourceStart, 1},
    {"time_source_stop", F_TimeSourceStop, 1},
    {"time_source_pause", F_TimeSourcePause, 1},
    {"time_source_resume", F_TimeSourceResume, 1},
    {"time_source_reset", F_TimeSourceReset, 1},
    {"time_source_reconfigure", F_TimeSourceReconfigure, -1},
    {"time_source_get_period", F_TimeSourceGetPeriod, 1},
    {"time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1},
    {"time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1},
    {"time_source_get_units", F_TimeSourceGetUnits, 1},
    {"time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1},
    {"time_source_get_state", F_TimeSourceGetState, 1},
    {"time_source_get_parent", F_TimeSourceGetParent, 1},
    {"time_source_get_children", F_TimeSourceGetChildren, 1},
    {"time_source_exists", F_TimeSourceExists, 1},
    {"time_seconds_to_bpm", F_TimeSecondsToBpm, 1},
    {"time_bpm_to_seconds", F_TimeBpmToSeconds, 1},
    {"call_later", F_CallLater, -1},
    {"call_cancel", F_CallCancel, 1},
};

}  // namespace

// The table has static storage, so pointers into it stay valid after this returns.
void TimeSource_RegisterBuiltins() { BuiltinFunction_RegisterTable(kTime); }
