// The gpu_* builtins: scripts read and write the numbered render and sampler states of the
// render state manager, save and restore them on its stack, and exchange the whole state as a
// ds_map. Nothing here talks to the device: a change only marks the state dirty, and the state
// manager sends dirty states before the next batch is drawn.
//
// Every setter returns -1. Getters preset their documented initial result before checking their
// arguments, so a getter stopped by a count error returns that value.
#include <cstdio>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// The signature the builtins share: r is the result, a the arguments and argc their count. The two
// instance parameters are unnamed because no builtin here uses them.
#define GPU_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

using RSM = RenderStateManager;

// Read as unsigned so that values with the top bit set stay positive for scripts: 0xFF000000 gives
// 4278190080.
double RenderUnsigned(int index) { return double(uint32_t(RSM::GetRenderState(index))); }

// ---- the state map's key table ------------------------------------------------------------

struct GpuStateKey {
  const char* key;
  int32_t state;
  bool isFloat;
};
// gpu_get_state writes these keys and gpu_set_state looks them up in the same table, so a state
// added here travels both ways. These names are matched whole.
const GpuStateKey kGpuRenderKeys[] = {
    {"blendenable", RS_BLENDENABLE, false},
    {"ztestenable", RS_ZTESTENABLE, false},
    {"zfunc", RS_ZFUNC, false},
    {"zwriteenable", RS_ZWRITEENABLE, false},
    {"fogenable", RS_FOGENABLE, false},
    {"fogcolor", RS_FOGCOLOR, false},
    {"fogstart", RS_FOGSTART, true},
    {"fogend", RS_FOGEND, true},
    {"cullmode", RS_CULLMODE, false},
    {"srcblend", RS_SRCBLEND, false},
    {"destblend", RS_DESTBLEND, false},
    {"srcblendalpha", RS_SRCBLENDALPHA, false},
    {"destblendalpha", RS_DESTBLENDALPHA, false},
    {"sepalphaenable", RS_SEPALPHAENABLE, false},
    {"colorwriteenable", RS_COLORWRITEENABLE, false},
    {"alphatestenable", RS_ALPHATESTENABLE, false},
    {"alphatestref", RS_ALPHAREF, false},
    {"alphatestfunc", RS_ALPHAFUNC, false},
};
// Prefixes: the stage number is appended, as in magfilter0. ApplyStateEntry takes the first prefix
// that fits, so no key in this table may begin with another one.
const GpuStateKey kGpuSamplerKeys[] = {
    {"magfilter", SS_MAGFILTER, false}, {"minfilter", SS_MINFILTER, false}, {"mipfilter", SS_MIPFILTER, false},
    {"addressu", SS_ADDRESSU, false},   {"addressv", SS_ADDRESSV, false},   {"mipmip", SS_MINMIP, true},
    {"maxmip", SS_MAXMIP, true},        {"mipbias", SS_MIPBIAS, true},      {"maxaniso", SS_MAXANISO, false},
    {"mipenable", SS_MIPENABLE, false},
};

double StateValue(int32_t bits, bool isFloat) {
  return isFloat ? double(RenderState_ToFloat(bits)) : double(uint32_t(bits));
}
// The reverse of StateValue. The single value is passed as an argument array of length one, hence
// index 0.
int32_t ReadStateValue(RValue* v, bool isFloat) { return isFloat ? RenderState_FromFloat(TdGF(v, 0)) : TdGI32(v, 0); }

// ---- render setters of one value ------------------------------------------------------------

struct RenderSetter {
  int32_t state;
  bool asBool;  // TdGB stored as 0/1, else TdGI32
  const char* countMessage;
};
// "\f" in the last four is a form feed: the messages read "true", form feed, "alse parameter)".
const RenderSetter kRenderSetters[] = {
    {RS_BLENDENABLE, false, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"},
    {RS_ZTESTENABLE, false, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)"},
    {RS_ZWRITEENABLE, true,
     "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)"},
    {RS_ZFUNC, false, "gpu_set_zfunc() - should be passed a single parameter"},
    {RS_CULLMODE, false, "gpu_set_cullmode() - should be passed a single parameter"},
    {RS_ALPHATESTENABLE, true,
     "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)"},
    {RS_ALPHAREF, false,
     "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)"},
};
// N is a row of kRenderSetters, and the registration table at the end of the file names rows by
// bare number. Moving or inserting a row without changing those numbers would tie a script name to
// another state.
template <int N>
GPU_FN(F_GpuSetRender) {
  const RenderSetter& s = kRenderSetters[N];
  r = -1.0;
  if (argc != 1) return Error_Report("%s", s.countMessage);
  RSM::SetRenderState(s.state, s.asBool ? (TdGB(a, 0) ? 1 : 0) : TdGI32(a, 0));
}

// ---- render getters ---------------------------------------------------------------------------

enum GetterKind { GET_BOOL, GET_VALUE };
// One row for each getter that reads a single state. GET_BOOL turns a nonzero state into 1;
// GET_VALUE gives the number itself.
struct RenderGetter {
  int32_t state;
  GetterKind kind;
  const char* name;  // the routine's name in the count message
};
// Row numbers here differ from those of the setters: row 3 is the alpha test switch in this table
// and zfunc in kRenderSetters, so the two template arguments cannot be shared.
const RenderGetter kRenderGetters[] = {
    {RS_BLENDENABLE, GET_BOOL, "gpu_get_blendenable"},
    {RS_ZTESTENABLE, GET_BOOL, "gpu_get_ztestenable"},
    {RS_ZWRITEENABLE, GET_BOOL, "gpu_get_zwriteenable"},
    {RS_ALPHATESTENABLE, GET_BOOL, "gpu_get_alphatestenable"},
    {RS_ZFUNC, GET_VALUE, "gpu_get_zfunc"},
    {RS_CULLMODE, GET_VALUE, "gpu_get_cullmode"},
    {RS_ALPHAREF, GET_VALUE, "gpu_get_alphatestref"},
    {RS_SRCBLEND, GET_VALUE, "gpu_get_blendmode_src"},
    {RS_DESTBLEND, GET_VALUE, "gpu_get_blendmode_dest"},
    {RS_SRCBLENDALPHA, GET_VALUE, "gpu_get_blendmode_srcalpha"},
    {RS_DESTBLENDALPHA, GET_VALUE, "gpu_get_blendmode_destalpha"},
};
// Reports the error itself; callers just return and leave the result they preset.
bool NoArguments(int argc, const char* name) {
  if (argc == 0) return true;
  Error_Report("%s() - shouldn't take any arguments", name);
  return false;
}
template <int N>
GPU_FN(F_GpuGetRender) {
  const RenderGetter& g = kRenderGetters[N];
  r = 0.0;
  if (!NoArguments(argc, g.name)) return;
  // A switch may have been set with any integer, since some setters store the number as given, so
  // a blendenable of 5 still reads as 1.
  r = g.kind == GET_BOOL ? (RSM::GetRenderState(g.state) != 0 ? 1.0 : 0.0) : RenderUnsigned(g.state);
}

// ---- blending ---------------------------------------------------------------------------------

void SetBlendStates(int32_t src, int32_t dest, int32_t srcAlpha, int32_t destAlpha, int32_t separate) {
  RSM::SetRenderState(RS_SRCBLEND, src);
  RSM::SetRenderState(RS_DESTBLEND, dest);
  RSM::SetRenderState(RS_SRCBLENDALPHA, srcAlpha);
  RSM::SetRenderState(RS_DESTBLENDALPHA, destAlpha);
  RSM::SetRenderState(RS_SEPALPHAENABLE, separate);
}

GPU_FN(F_GpuSetBlendMode) {
  r = -1.0;
  if (argc != 1) return Error_Report("gpu_set_blendmode() - should be passed a single parameter");
  // Mode 0 and any unlisted number use this pair. Modes 1 and 2 change dest alone, and mode 3
  // changes both, to 1 and 4. F_GpuGetBlendMode holds the same pairs in reverse, so the two must
  // change together.
  int32_t src = 5, dest = 6;
  switch (TdGI32(a, 0)) {
    case 1:
      dest = 2;
      break;
    case 2:
      dest = 4;
      break;
    case 3:
      src = 1, dest = 4;
      break;
    default:
      break;
  }
  // Alpha gets the same factors as colour, which is what lets gpu_get_blendmode recognise the mode
  // later.
  SetBlendStates(src, dest, src, dest, 0);
}

// The setters that take either `count` separate values or one array holding them: the values
// as an argument array (the arguments themselves or the array's items), or null after the
// builtin's message. `minimumOnly` accepts arrays longer than count.
RValue* ListOrArray(int argc, RValue* a, int count, bool minimumOnly, const char* name, const char* countText) {
  // The count asked for is 2 or 4, so a single argument can only be meant as the array form.
  if (argc == count) return a;
  if (argc != 1) {
    Error_Report("%s() - should be passed %s parameters", name, countText);
    return nullptr;
  }
  const RValue& v = a[0];
  // Anything but an array counts as length -1, which fails both tests below. With count 2 and
  // minimumOnly an array of three passes and its third item is ignored; with count 4 and no
  // minimumOnly the length must be exactly 4.
  const int32_t n = v.Kind() == VALUE_ARRAY && v.pArray ? v.pArray->length : -1;
  if (minimumOnly ? n < count : n != count) {
    Error_Report("%s() - invalid array (must be %d values)", name, count);
    return nullptr;
  }
  // The array's own items are returned, laid out like arguments, so callers read both forms with
  // the same index.
  return v.pArray->items;
}

GPU_FN(F_GpuSetBlendModeExt) {
  r = -1.0;
  // Longer arrays are accepted here and the first two items used, unlike the setters of four
  // values.
  RValue* v = ListOrArray(argc, a, 2, true, "gpu_set_blendmode_ext", "two");
  if (!v) return;
  const int32_t src = TdGI32(v, 0), dest = TdGI32(v, 1);
  SetBlendStates(src, dest, src, dest, 0);
}
GPU_FN(F_GpuSetBlendModeExtSepAlpha) {
  r = -1.0;
  RValue* v = ListOrArray(argc, a, 4, false, "gpu_set_blendmode_ext_sepalpha", "four");
  if (!v) return;
  const int32_t src = TdGI32(v, 0), dest = TdGI32(v, 1), srcAlpha = TdGI32(v, 2), destAlpha = TdGI32(v, 3);
  // The last argument turns separate alpha on, so the third and fourth factors count in their own
  // right.
  SetBlendStates(src, dest, srcAlpha, destAlpha, 1);
}
GPU_FN(F_GpuSetColourWriteEnable) {
  r = -1.0;
  RValue* v = ListOrArray(argc, a, 4, false, "gpu_set_colourwriteenable", "four");
  if (!v) return;
  // Item i sets bit i when it is not zero: {1, 1, 1, 0} gives 7. The getter unpacks the bits in
  // the same order.
  int32_t mask = 0;
  for (int i = 0; i < 4; ++i)
    if (TdGI32(v, i) != 0) mask |= 1 << i;
  RSM::SetRenderState(RS_COLORWRITEENABLE, mask);
}
GPU_FN(F_GpuSetFog) {
  r = -1.0;
  RValue* v;
  // The count is checked first to give fog its own message; after that ListOrArray can only refuse
  // the array form.
  if (argc != 4 && argc != 1) {
    Error_Report("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
    return;
  }
  if (!(v = ListOrArray(argc, a, 4, false, "gpu_set_fog", "four"))) return;
  const int32_t enable = TdGI32(v, 0), colour = TdGI32(v, 1);
  const float start = TdGF(v, 2), end = TdGF(v, 3);
  RSM::SetRenderState(RS_FOGENABLE, enable);
  if (enable == 0) return;  // turning fog off keeps the colour and range
  // The colour is stored opaque, so it does not read back as it was given: 0x0000FF becomes
  // 0xFF0000FF, which gpu_get_fog returns as 4278190335.
  RSM::SetRenderState(RS_FOGCOLOR, int32_t(0xFF000000u | (uint32_t(colour) & 0xFFFFFFu)));
  RSM::SetRenderState(RS_FOGSTART, RenderState_FromFloat(start));
  RSM::SetRenderState(RS_FOGEND, RenderState_FromFloat(end));
}
GPU_FN(F_GpuSetDepth) {
  r = -1.0;
  if (argc != 1) return Error_Report("gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)");
  // Depth is kept by the graphics layer, not as a numbered render state; neither key table lists
  // it, so gpu_get_state and gpu_set_state leave it alone.
  Graphics_SetDepth(float(TdGR(a, 0)));
}

GPU_FN(F_GpuGetBlendMode) {
  r = -1.0;
  if (!NoArguments(argc, "gpu_get_blendmode")) return;
  // The result stays -1 when the alpha factors differ from the colour factors, or when the pair
  // belongs to none of the four simple modes.
  const int32_t src = RSM::GetRenderState(RS_SRCBLEND), dest = RSM::GetRenderState(RS_DESTBLEND);
  if (src != RSM::GetRenderState(RS_SRCBLENDALPHA) || dest != RSM::GetRenderState(RS_DESTBLENDALPHA)) return;
  if (src == 5 && dest == 6) r = 0.0;
  if (src == 5 && dest == 2) r = 1.0;
  if (src == 5 && dest == 4) r = 2.0;
  if (src == 1 && dest == 4) r = 3.0;
}
// The buffer holds four values, so a caller may list at most four states.
void RenderStatesArray(RValue& r, std::initializer_list<int> states) {
  double v[4];
  int n = 0;
  for (int s : states) v[n++] = RenderUnsigned(s);
  Array_CreateReals(r, n, v);
}
GPU_FN(F_GpuGetBlendModeExt) {
  r = -1.0;
  if (NoArguments(argc, "gpu_get_blendmode_ext")) RenderStatesArray(r, {RS_SRCBLEND, RS_DESTBLEND});
}
GPU_FN(F_GpuGetBlendModeExtSepAlpha) {
  r = -1.0;
  if (NoArguments(argc, "gpu_get_blendmode_ext_sepalpha"))
    RenderStatesArray(r, {RS_SRCBLEND, RS_DESTBLEND, RS_SRCBLENDALPHA, RS_DESTBLENDALPHA});
}
GPU_FN(F_GpuGetColourWriteEnable) {
  r = 0.0;
  if (!NoArguments(argc, "gpu_get_colorwriteenable_r")) return;
  // Gives four reals of 0 or 1, one for each mask bit from the lowest up: a mask of 7 reads as {1,
  // 1, 1, 0}.
  const int32_t mask = RSM::GetRenderState(RS_COLORWRITEENABLE);
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = (mask >> i & 1) ? 1.0 : 0.0;
  Array_CreateReals(r, 4, v);
}
// The array has the order gpu_set_fog takes (enable, colour, start, end), so it can be passed back
// as that setter's single argument.
GPU_FN(F_GpuGetFog) {
  const double v[4] = {RSM::GetRenderState(RS_FOGENABLE) != 0 ? 1.0 : 0.0, RenderUnsigned(RS_FOGCOLOR),
                       StateValue(RSM::GetRenderState(RS_FOGSTART), true),
                       StateValue(RSM::GetRenderState(RS_FOGEND), true)};
  Array_CreateReals(r, 4, v);
}
GPU_FN(F_GpuGetDepth) {
  r = 0.0;
  if (NoArguments(argc, "gpu_get_depth")) r = double(g_GraphicsDepth);
}

// ---- sampler setters --------------------------------------------------------------------------

enum SamplerValueKind { SV_INT, SV_FLOAT, SV_ANISO, SV_LINEAR, SV_REPEAT };
// One row serves both forms of a setter, the one for all stages and the _ext one for a single
// stage. Filter and repeat drive two states at once, the others one.
struct SamplerSetter {
  int32_t states[2];  // the second -1 when one state is written
  SamplerValueKind kind;
  const char* countMessage;     // the all-stages form
  const char* extCountMessage;  // the one-stage form
};
const SamplerSetter kSamplerSetters[] = {
    {{SS_MAGFILTER, SS_MINFILTER},
     SV_LINEAR,
     "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {{SS_ADDRESSU, SS_ADDRESSV},
     SV_REPEAT,
     "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {{SS_MIPFILTER, -1},
     SV_INT,
     "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {{SS_MIPBIAS, -1},
     SV_FLOAT,
     "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {{SS_MINMIP, -1},
     SV_FLOAT,
     "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {{SS_MAXMIP, -1},
     SV_FLOAT,
     "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {{SS_MAXANISO, -1},
     SV_ANISO,
     "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {{SS_MIPENABLE, -1},
     SV_INT,
     "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
};
// Row numbers shared by kSamplerSetters and kSamplerGetters. Both tables must keep this order,
// since the templates index them with these names and nothing checks the match.
enum {
  SAMPLER_FILTER,
  SAMPLER_REPEAT,
  SAMPLER_MIPFILTER,
  SAMPLER_MIPBIAS,
  SAMPLER_MINMIP,
  SAMPLER_MAXMIP,
  SAMPLER_MAXANISO,
  SAMPLER_MIPENABLE
};

// The value to store, read from `v`; false when it is not to be stored.
bool SamplerValue(const SamplerSetter& s, RValue* v, int32_t* out) {
  switch (s.kind) {
    case SV_LINEAR:
      *out = TdGB(v, 0) ? 1 : 0;
      return true;
    // Repeat is stored upside down: true gives 0 and false gives 1. SamplerReading turns it back.
    case SV_REPEAT:
      *out = TdGB(v, 0) ? 0 : 1;
      return true;
    case SV_FLOAT:
      *out = RenderState_FromFloat(TdGF(v, 0));
      return true;
    case SV_INT:
      *out = TdGI32(v, 0);
      return true;
    case SV_ANISO:
      *out = TdGI32(v, 0);
      // The number is already in *out when it is refused, so callers must go by the result and not
      // by the value.
      if (*out >= 1 && *out <= 16) return true;
      OutputConsole().Output("gpu_set_tex_max_aniso() - value must be between 1 and 16");
      return false;
  }
  return false;
}
void SetSamplerStage(const SamplerSetter& s, int32_t stage, int32_t value) {
  // Skips the -1 that fills the second place of rows with one state.
  for (int32_t state : s.states)
    if (state >= 0) RSM::SetSamplerState(stage, state, value);
}
template <int N>
GPU_FN(F_GpuSetSampler) {
  const SamplerSetter& s = kSamplerSetters[N];
  r = -1.0;
  if (argc != 1) return Error_Report("%s", s.countMessage);
  int32_t value;
  // Checked once before the loop, so a refused value leaves the stages untouched rather than
  // changing some of them.
  if (!SamplerValue(s, a, &value)) return;
  for (int32_t stage = 0; stage < RS_STAGES; ++stage) SetSamplerStage(s, stage, value);
}
template <int N>
GPU_FN(F_GpuSetSamplerExt) {
  const SamplerSetter& s = kSamplerSetters[N];
  r = -1.0;
  if (argc != 2) return Error_Report("%s", s.extCountMessage);
  const int32_t stage = TdGI32(a, 0);
  int32_t value;
  // The value is judged before the stage, so a bad anisotropy is reported even when the stage is
  // out of range too. An out-of-range stage changes nothing and gives no message.
  if (!SamplerValue(s, a + 1, &value) || stage < 0 || stage >= RS_STAGES) return;
  SetSamplerStage(s, stage, value);
}

// ---- sampler getters --------------------------------------------------------------------------

struct SamplerGetter {
  int32_t state;
  SamplerValueKind kind;  // SV_LINEAR: 1 when the state is 1; SV_REPEAT: 1 when it is 0
  double initial;
  const char* countMessage;
  const char* extCountMessage;
};
const SamplerGetter kSamplerGetters[] = {
    {SS_MAGFILTER, SV_LINEAR, 0, "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {SS_ADDRESSU, SV_REPEAT, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {SS_MIPFILTER, SV_INT, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {SS_MIPBIAS, SV_FLOAT, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {SS_MINMIP, SV_FLOAT, -1, "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {SS_MAXMIP, SV_FLOAT, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
     "gpu_get_texmaxmip_ext() - should take stage index"},
    {SS_MAXANISO, SV_INT, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
     "gpu_get_texmaxaniso_ext() - should take stage index"},
    {SS_MIPENABLE, SV_INT, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
     "gpu_get_texmipenable_ext() - should take stage index"},
};
double SamplerReading(const SamplerGetter& g, int32_t stage) {
  const int32_t bits = RSM::GetSamplerState(stage, g.state);
  switch (g.kind) {
    case SV_LINEAR:
      // Only the magnify state is read for the filter. It speaks for both filters as long as they
      // were set together; a state map can set them apart.
      return bits == 1 ? 1.0 : 0.0;
    case SV_REPEAT:
      return bits == 0 ? 1.0 : 0.0;
    default:
      return StateValue(bits, g.kind == SV_FLOAT);
  }
}
template <int N>
GPU_FN(F_GpuGetSampler) {
  const SamplerGetter& g = kSamplerGetters[N];
  r = g.initial;
  if (argc != 0) return Error_Report("%s", g.countMessage);
  // Stage 0 stands for all of them. After an _ext setter has changed another stage, the _ext
  // getter is needed to see it.
  r = SamplerReading(g, 0);
}
template <int N>
GPU_FN(F_GpuGetSamplerExt) {
  const SamplerGetter& g = kSamplerGetters[N];
  r = g.initial;
  if (argc != 1) return Error_Report("%s", g.extCountMessage);
  const int32_t stage = TdGI32(a, 0);
  // A stage outside the range leaves the initial value and reports nothing.
  if (stage >= 0 && stage < RS_STAGES) r = SamplerReading(g, stage);
}

// ---- the stack and the state map --------------------------------------------------------------

GPU_FN(F_GpuPushState) { RSM::PushState(); }
GPU_FN(F_GpuPopState) { RSM::PopState(false); }

GPU_FN(F_GpuGetState) {
  r = -1.0;
  // Held until the function returns, so the lock covers making the map, looking it up and filling
  // it.
  DsLockScope lock;
  const int32_t index = DSMap_CreateWithEntries(0);
  CDS_Map* map = DSMap_Get(index);
  if (!map) return;
  for (const GpuStateKey& k : kGpuRenderKeys)
    map->AddPair(k.key, StateValue(RSM::GetRenderState(k.state), k.isFloat), nullptr);
  char key[256];
  for (const GpuStateKey& k : kGpuSamplerKeys)
    for (int32_t stage = 0; stage < RS_STAGES; ++stage) {
      // Produces one key for each sampler state and stage, such as addressu0, in the form
      // ApplyStateEntry parses.
      snprintf(key, sizeof key, "%s%d", k.key, stage);
      map->AddPair(key, StateValue(RSM::GetSamplerState(stage, k.state), k.isFloat), nullptr);
    }
  // The script gets the map's index and, as with other ds_maps, has to destroy the map when done
  // with it.
  r = double(index);
}

// Applies one map entry; keys that name no state are skipped.
void ApplyStateEntry(DSMapEntry* e) {
  // The map is the script's own and may hold anything, so keys that are not strings are passed
  // over.
  if (e->key.Kind() != VALUE_STRING) return;
  const char* key = RValue::GetString(e->key);
  if (!key) return;
  // Whole names are tried before prefixes, and the function returns at the first match, so an
  // entry sets one state at most.
  for (const GpuStateKey& k : kGpuRenderKeys)
    if (strcmp(key, k.key) == 0) return RSM::SetRenderState(k.state, ReadStateValue(&e->value, k.isFloat));
  for (const GpuStateKey& k : kGpuSamplerKeys) {
    const size_t n = strlen(k.key);
    if (strncmp(key, k.key, n) != 0) continue;
    // The stage is the decimal number after the prefix (none: stage 0); the manager ignores a
    // stage outside 0-7.
    int64_t stage = 0;
    // Reading stops once the number has passed the stage count, so a long run of digits cannot
    // overflow: 99999 stops at 9, already out of range. Characters after the digits are ignored,
    // so magfilter3x means stage 3.
    for (const char* p = key + n; *p >= '0' && *p <= '9' && stage <= RS_STAGES; ++p) stage = stage * 10 + (*p - '0');
    return RSM::SetSamplerState(int(stage), k.state, ReadStateValue(&e->value, k.isFloat));
  }
}

GPU_FN(F_GpuSetState) {
  r = -1.0;
  if (argc != 1) return Error_Report("gpu_set_state() - wrong number of arguments - should take ds_map");
  // Held across the lookup and the walk, so both see the same map.
  DsLockScope lock;
  CDS_Map* map = DSMap_Get(TdGI32(a, 0));
  if (!map) return Error_Report("gpu_set_state() - ds_map index is invalid");
  // A map may be partial: states without an entry keep their values. Values are stored raw, as
  // gpu_get_state wrote them, without the conversions of the single setters.
  map->ForEach(ApplyStateEntry);
}

// ---- flushes ----------------------------------------------------------------------------------

GPU_FN(F_DrawFlush) {
  VertexBuilder_Flush();
  r = 0.0;
}
GPU_FN(F_DrawTextureFlush) {
  // Batched vertices may still use textures that are about to be flushed, so they are drawn first.
  VertexBuilder_Flush();
  Texture_FlushAll(false);
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(4, "Flushed all textures");
  r = 0.0;
}

// Script name, function and argument count.
const BuiltinFunctionEntry kGpuFlushes[] = {
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

// A count of -1 marks the builtins that accept separate values or one array. Several names may
// lead to one function, as with the color and colour spellings, so a change to it affects every
// alias. Numbers in angle brackets are rows of kRenderSetters or kRenderGetters.
const BuiltinFunctionEntry kGpuState[] = {
    {"gpu_set_blendenable", F_GpuSetRender<0>, 1},
    {"gpu_set_ztestenable", F_GpuSetRender<1>, 1},
    {"gpu_set_zwriteenable", F_GpuSetRender<2>, 1},
    {"gpu_set_zfunc", F_GpuSetRender<3>, 1},
    {"gpu_set_cullmode", F_GpuSetRender<4>, 1},
    {"gpu_set_alphatestenable", F_GpuSetRender<5>, 1},
    {"gpu_set_alphatestref", F_GpuSetRender<6>, 1},
    {"gpu_set_blendmode", F_GpuSetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1},
    {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_fog", F_GpuSetFog, -1},
    {"gpu_set_depth", F_GpuSetDepth, 1},
    {"gpu_set_texfilter", F_GpuSetSampler<SAMPLER_FILTER>, 1},
    {"gpu_set_tex_filter", F_GpuSetSampler<SAMPLER_FILTER>, 1},
    {"gpu_set_texfilter_ext", F_GpuSetSamplerExt<SAMPLER_FILTER>, 2},
    {"gpu_set_tex_filter_ext", F_GpuSetSamplerExt<SAMPLER_FILTER>, 2},
    {"gpu_set_texrepeat", F_GpuSetSampler<SAMPLER_REPEAT>, 1},
    {"gpu_set_tex_repeat", F_GpuSetSampler<SAMPLER_REPEAT>, 1},
    {"gpu_set_texrepeat_ext", F_GpuSetSamplerExt<SAMPLER_REPEAT>, 2},
    {"gpu_set_tex_repeat_ext", F_GpuSetSamplerExt<SAMPLER_REPEAT>, 2},
    {"gpu_set_tex_mip_filter", F_GpuSetSampler<SAMPLER_MIPFILTER>, 1},
    {"gpu_set_tex_mip_filter_ext", F_GpuSetSamplerExt<SAMPLER_MIPFILTER>, 2},
    {"gpu_set_tex_mip_bias", F_GpuSetSampler<SAMPLER_MIPBIAS>, 1},
    {"gpu_set_tex_mip_bias_ext", F_GpuSetSamplerExt<SAMPLER_MIPBIAS>, 2},
    {"gpu_set_tex_min_mip", F_GpuSetSampler<SAMPLER_MINMIP>, 1},
    {"gpu_set_tex_min_mip_ext", F_GpuSetSamplerExt<SAMPLER_MINMIP>, 2},
    {"gpu_set_tex_max_mip", F_GpuSetSampler<SAMPLER_MAXMIP>, 1},
    {"gpu_set_tex_max_mip_ext", F_GpuSetSamplerExt<SAMPLER_MAXMIP>, 2},
    {"gpu_set_tex_max_aniso", F_GpuSetSampler<SAMPLER_MAXANISO>, 1},
    {"gpu_set_tex_max_aniso_ext", F_GpuSetSamplerExt<SAMPLER_MAXANISO>, 2},
    {"gpu_set_tex_mip_enable", F_GpuSetSampler<SAMPLER_MIPENABLE>, 1},
    {"gpu_set_tex_mip_enable_ext", F_GpuSetSamplerExt<SAMPLER_MIPENABLE>, 2},
    {"gpu_get_blendenable", F_GpuGetRender<0>, 0},
    {"gpu_get_ztestenable", F_GpuGetRender<1>, 0},
    {"gpu_get_zwriteenable", F_GpuGetRender<2>, 0},
    {"gpu_get_alphatestenable", F_GpuGetRender<3>, 0},
    {"gpu_get_zfunc", F_GpuGetRender<4>, 0},
    {"gpu_get_cullmode", F_GpuGetRender<5>, 0},
    {"gpu_get_alphatestref", F_GpuGetRender<6>, 0},
    {"gpu_get_blendmode", F_GpuGetBlendMode, 0},
    {"gpu_get_blendmode_src", F_GpuGetRender<7>, 0},
    {"gpu_get_blendmode_dest", F_GpuGetRender<8>, 0},
    {"gpu_get_blendmode_srcalpha", F_GpuGetRender<9>, 0},
    {"gpu_get_blendmode_destalpha", F_GpuGetRender<10>, 0},
    {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0},
    {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_fog", F_GpuGetFog, 0},
    {"gpu_get_depth", F_GpuGetDepth, 0},
    {"gpu_get_texfilter", F_GpuGetSampler<SAMPLER_FILTER>, 0},
    {"gpu_get_tex_filter", F_GpuGetSampler<SAMPLER_FILTER>, 0},
    {"gpu_get_texfilter_ext", F_GpuGetSamplerExt<SAMPLER_FILTER>, 1},
    {"gpu_get_tex_filter_ext", F_GpuGetSamplerExt<SAMPLER_FILTER>, 1},
    {"gpu_get_texrepeat", F_GpuGetSampler<SAMPLER_REPEAT>, 0},
    {"gpu_get_tex_repeat", F_GpuGetSampler<SAMPLER_REPEAT>, 0},
    {"gpu_get_texrepeat_ext", F_GpuGetSamplerExt<SAMPLER_REPEAT>, 1},
    {"gpu_get_tex_repeat_ext", F_GpuGetSamplerExt<SAMPLER_REPEAT>, 1},
    {"gpu_get_tex_mip_filter", F_GpuGetSampler<SAMPLER_MIPFILTER>, 0},
    {"gpu_get_tex_mip_filter_ext", F_GpuGetSamplerExt<SAMPLER_MIPFILTER>, 1},
    {"gpu_get_tex_mip_bias", F_GpuGetSampler<SAMPLER_MIPBIAS>, 0},
    {"gpu_get_tex_mip_bias_ext", F_GpuGetSamplerExt<SAMPLER_MIPBIAS>, 1},
    {"gpu_get_tex_min_mip", F_GpuGetSampler<SAMPLER_MINMIP>, 0},
    {"gpu_get_tex_min_mip_ext", F_GpuGetSamplerExt<SAMPLER_MINMIP>, 1},
    {"gpu_get_tex_max_mip", F_GpuGetSampler<SAMPLER_MAXMIP>, 0},
    {"gpu_get_tex_max_mip_ext", F_GpuGetSamplerExt<SAMPLER_MAXMIP>, 1},
    {"gpu_get_tex_max_aniso", F_GpuGetSampler<SAMPLER_MAXANISO>, 0},
    {"gpu_get_tex_max_aniso_ext", F_GpuGetSamplerExt<SAMPLER_MAXANISO>, 1},
    {"gpu_get_tex_mip_enable", F_GpuGetSampler<SAMPLER_MIPENABLE>, 0},
    {"gpu_get_tex_mip_enable_ext", F_GpuGetSamplerExt<SAMPLER_MIPENABLE>, 1},
    {"gpu_push_state", F_GpuPushState, 0},
    {"gpu_pop_state", F_GpuPopState, 0},
    {"gpu_get_state", F_GpuGetState, 0},
    {"gpu_set_state", F_GpuSetState, 1},
};

}  // namespace

// The functions above are local to this file; these two tables are how the rest of the runtime
// reaches them.
BuiltinTable Graphics3D_FlushBuiltins() { return BuiltinTable_Of(kGpuFlushes); }
BuiltinTable Graphics3D_GpuStateBuiltins() { return BuiltinTable_Of(kGpuState); }
