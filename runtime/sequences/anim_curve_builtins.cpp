// The animation-curve builtins. A curve is handed to scripts as its asset reference; a channel
// as a number that names the curve and the channel's position in it (curve x 65536 + channel),
// which animcurve_channel_evaluate takes back. A missing channel is -1.
#include "runtime/sequences/anim_curve_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/sequences/anim_curve.h"

namespace {

// Channel 2 of curve 3 becomes 3 x 65536 + 2 = 196610, and dividing that by 65536 gives back 3
// with remainder 2. The split holds only for channel positions below 65536; a higher one would
// read back as a channel of a later curve.
constexpr int32_t kChannelsPerCurve = 65536;

// The curve an argument names (an asset reference or its index), or -1.
int32_t CurveArg(RValue* args, int i) {
  // The kind is tested before the conversion, so a string or an array ends as -1 here and does not
  // reach Arg_GetRef.
  const int32_t kind = args[i].Kind();
  if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_REF) return -1;
  const int32_t index = Arg_GetRef(args, i, REFTYPE_ANIMCURVE, true);
  return AnimCurve_Exists(index) ? index : -1;
}

void F_AnimCurveGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The result starts as -1, so each early return below hands the script that value; only a curve
  // accepted by CurveArg replaces it with a reference.
  result.SetReal(-1);
  if (argc != 1) {
    Error_Report("animcurve_get() - requires a curve ID");
    return;
  }
  const int32_t curve = CurveArg(args, 0);
  if (curve < 0) {
    Error_Report("animcurve_get() - specified curve not valid");
    return;
  }
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(curve, REFTYPE_ANIMCURVE);
}

void F_AnimCurveGetChannel(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  result.SetReal(-1);
  if (argc != 2) {
    Error_Report("animcurve_get_channel() - wrong number of arguments");
    return;
  }
  const int32_t index = CurveArg(args, 0);
  const AnimCurve* curve = AnimCurve_Get(index);
  if (!curve) {
    Error_Report("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
    return;
  }
  int32_t channel = -1;
  if (args[1].Kind() == VALUE_STRING) {
    channel = curve->FindChannel(TdGS(args, 1));
    if (channel < 0) return;  // no channel of that name: -1, nothing reported
  } else {
    // Any argument that is not a string is converted to an integer position. Unlike an unknown
    // name, a position outside 0 to count - 1 is reported as an error.
    channel = TdGI32(args, 1);
    if (channel < 0 || channel >= int32_t(curve->channels.size())) {
      Error_Report("animcurve_get_channel() - specified channel index out of range");
      return;
    }
  }
  // The product is taken in double because it can pass the 32-bit range: curve 40000 already gives
  // 2621440000.
  result.SetReal(double(index) * kChannelsPerCurve + channel);
}

void F_AnimCurveChannelEvaluate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  result.SetReal(0);
  if (argc != 2) {
    Error_Report("animcurvechannel_evaluate() - wrong number of arguments");
    return;
  }
  const AnimCurveChannel* channel = nullptr;
  const int32_t kind = args[0].Kind();
  if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64) {
    // The fraction of a real is dropped. The -1 that stands for a missing channel stays negative,
    // so no curve is looked up and the remainder computed below goes unused.
    const int64_t handle = int64_t(args[0].AsReal());
    const AnimCurve* curve = handle >= 0 ? AnimCurve_Get(int32_t(handle / kChannelsPerCurve)) : nullptr;
    const size_t at = size_t(handle % kChannelsPerCurve);
    if (curve && at < curve->channels.size()) channel = &curve->channels[at];
  }
  if (!channel) {
    Error_Report("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    return;
  }
  result.SetReal(double(channel->Evaluate(TdGF(args, 1))));
}

const BuiltinFunctionEntry kAnimCurves[] = {
    {"animcurve_get", F_AnimCurveGet, -1},
    {"animcurve_get_channel", F_AnimCurveGetChannel, -1},
    {"animcurve_channel_evaluate", F_AnimCurveChannelEvaluate, -1},
};

}  // namespace

void AnimCurveBuiltins_Register() { BuiltinFunction_RegisterTable(kAnimCurves); }
