// The shader builtin family: current shader, names, uniform and sampler handles, the uniform
// setters, and the texture-stage builtins. Every setter flushes the vertex builder and commits a
// pending switch first, so values land in the shader the next draws use.
#include <cstring>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"

namespace {

// The flush comes first even when no switch is waiting. Uniform writes change the shadow copy that
// queued vertices would be drawn with, so those must go out before a setter changes any value.
void FlushAndCommit() {
  VertexBuilder_Flush();
  if (Shader_SwitchNeeded()) Shader_Commit();
}

// The shader index argument, or -2 after "Illegal shader handle" (the index must name a shader).
CShader* ShaderArg(RValue* args, const char* message = "Illegal shader handle") {
  // Reads argument 0 only, so it suits the builtins that take the shader first. The caller gets
  // null once the error report returns and must test for it.
  int32_t i = Arg_GetRef(args, 0, REFTYPE_SHADER, true);
  CShader* s = Shader_Get(i);
  if (!s) Error_Report("%s", message);
  return s;
}

void F_ShaderSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int32_t i = Arg_GetRef(args, 0, REFTYPE_SHADER, true);
  CShader* s = nullptr;
  // -1 is accepted and selects no shader: s stays null and becomes the pending choice. An index
  // that names no shader returns early, leaving the pending shader as it was.
  if (i != -1) {
    s = Shader_Get(i);
    if (!s) {
      Error_Report("Illegal shader handle");
      return;
    }
  }
  Shader_SetPending(s);
  // Setting the shader that is already current leaves no switch needed, so nothing is flushed and
  // the batch goes on. A real change flushes inside Shader_Commit.
  if (Shader_SwitchNeeded()) Shader_Commit();
}

void F_ShaderGetName(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  int32_t i = Arg_GetRef(args, 0, REFTYPE_SHADER, true);
  if (!Shader_Exists(i)) {
    Error_Report("Illegal shader index %d", i);
    return;
  }
  RValue::SetString(r, Shader_GetName(i));
}

void F_ShaderReset(RValue&, CInstance*, CInstance*, int, RValue*) {
  // Flushes even when no shader is set, unlike shader_set, which flushes only through a commit.
  VertexBuilder_Flush();
  if (Shader_Pending()) Shader_SetPending(nullptr);
  if (Shader_SwitchNeeded()) Shader_Commit();
}

void F_ShaderCurrent(RValue& r, CInstance*, CInstance*, int, RValue*) {
  // Answers from the pending shader, not the committed one, so a script sees its latest request.
  // -1 stands for none, the same value shader_set accepts for it.
  r.SetReal(Shader_Pending() ? Shader_Pending()->index : -1);
}

void F_GetUniform(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  // The result is -1 before the argument is checked, so a bad shader index still leaves a defined
  // handle. The setters ignore negative handles, so passing it on writes nothing.
  r.SetReal(-1);
  if (CShader* s = ShaderArg(args)) r.SetReal(Shader_GetUniformHandle(s, TdGS(args, 1)));
}

void F_GetSamplerIndex(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  r.SetReal(-1);
  if (CShader* s = ShaderArg(args)) r.SetReal(Shader_GetSamplerIndex(s, TdGS(args, 1)));
}

void SetUniform(int argc, RValue* args, bool asInt) {
  FlushAndCommit();
  int32_t h = TdGI32(args, 0);
  // Argument 0 is the handle and the rest are values, of which at most four are used. A call with
  // argc 3 gives n = 2, so two components (8 bytes) are written and the zeros in v[2] and v[3] are
  // not.
  int n = argc - 1 > 4 ? 4 : argc - 1;
  float v[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) v[i] = float(TdGR(args, i + 1));
  if (asInt)
    Shader_SetUniformI(h, n, v[0], v[1], v[2], v[3]);
  else
    Shader_SetUniformF(h, n, v[0], v[1], v[2], v[3]);
}
void F_SetUniformI(RValue&, CInstance*, CInstance*, int argc, RValue* args) { SetUniform(argc, args, true); }
void F_SetUniformF(RValue&, CInstance*, CInstance*, int argc, RValue* args) { SetUniform(argc, args, false); }

// The array argument, checked before the flush; null after a report.
ArrayRecord* ArrayArg(RValue* args) {
  // The kind must be tested before pArray is read, since that member is meaningful only for an
  // array value.
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("Illegal argument type");
    return nullptr;
  }
  return args[1].pArray;
}

// The array setters: the array is checked before the flush, an empty one after it; elements are
// read as T (int32 or float).
template <class T>
void SetUniformArray(RValue* args, bool (*set)(int32_t, int, const T*)) {
  ArrayRecord* a = ArrayArg(args);
  if (!a) return;
  FlushAndCommit();
  if (a->length < 1) {
    Error_Report("Illegal array count");
    return;
  }
  // The elements are RValues, while the setter wants tightly packed 4-byte values, hence the
  // converted copy. With T = int32_t the conversion drops the fraction, so 2.9 is stored as 2.
  std::vector<T> v(static_cast<size_t>(a->length));
  for (int32_t i = 0; i < a->length; ++i) v[size_t(i)] = T(a->items[i].AsReal());
  set(TdGI32(args, 0), a->length, v.data());
}

void F_SetUniformIArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
  SetUniformArray<int32_t>(args, Shader_SetUniformIArray);
}
void F_SetUniformFArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
  SetUniformArray<float>(args, Shader_SetUniformFArray);
}

void F_SetUniformFBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int32_t index = Arg_GetRef(args, 1, REFTYPE_BUFFER, true);
  // The offset is in bytes but the count is in floats. The handle, argument 0, is read only after
  // the buffer range has been accepted.
  int32_t offset = TdGI32(args, 2);
  int32_t count = TdGI32(args, 3);
  int32_t size = 0;
  const uint8_t* bytes = Buffer_Bytes(index, &size);
  if (!bytes) {
    Error_Report("Illegal Buffer Index %d", index);
    return;
  }
  if (offset < 0) {
    Error_Report("Illegal Buffer Offset %d", offset);
    return;
  }
  // The sum is made in 64 bits so that a huge count can't wrap round and pass. With offset 8 and
  // count 2 the read ends at byte 16, so a 16-byte buffer is accepted and a 15-byte one is
  // refused.
  if (count < 1 || int64_t(offset) + 4 * int64_t(count) > size) {
    Error_Report("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
    return;
  }
  FlushAndCommit();
  std::vector<float> v(static_cast<size_t>(count));
  // The byte offset need not be a multiple of four, so the floats are copied out rather than read
  // through a cast pointer.
  memcpy(v.data(), bytes + offset, size_t(count) * 4);
  Shader_SetUniformFArray(TdGI32(args, 0), count, v.data());
}

void F_SetUniformMatrix(RValue&, CInstance*, CInstance*, int, RValue* args) {
  FlushAndCommit();
  Matrix44 world;
  // Sends the world matrix as it stands at the time of the call; later changes to it don't reach
  // this uniform until the builtin is called again.
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  Shader_SetUniformMatrices(TdGI32(args, 0), 1, world.m);
}

void F_SetUniformMatrixArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
  ArrayRecord* a = ArrayArg(args);
  if (!a) return;
  FlushAndCommit();
  if (a->length < 16) {
    Error_Report("Illegal array count");
    return;
  }
  // Only whole matrices are sent. An array of 40 elements gives 2 matrices, so 32 values are
  // converted and the last 8 are ignored.
  int32_t matrices = a->length / 16;
  std::vector<float> v(size_t(matrices) * 16);
  for (size_t i = 0; i < v.size(); ++i) v[i] = float(a->items[i].AsReal());
  Shader_SetUniformMatrices(TdGI32(args, 0), matrices, v.data());
}

void F_IsCompiled(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  r.SetReal(0);
  // A shader that loaded with an error still exists, so it passes ShaderArg and is told apart by
  // hasError alone.
  if (CShader* s = ShaderArg(args)) r.SetReal(s->hasError ? 0 : 1);
}

void F_ShadersAreSupported(RValue& r, CInstance*, CInstance*, int, RValue*) { r.SetReal(1); }

// A texture argument: a page id that can be made resident, -1 / another small number for none,
// else a live texture-page entry standing for its page. False when the builtin does nothing.
bool TextureArg(RValue* args, int i, TexturePage** out) {
  *out = nullptr;
  // The tests run in a fixed order: a loadable page id, then a number meaning no texture, then an
  // entry handle. The range check keeps a 64-bit handle from being cut down to 32 bits and
  // mistaken for a page id.
  int64_t t = Arg_GetNumberOrPointer(args, i);
  if (t >= INT32_MIN && t <= INT32_MAX && Texture_EnsureLoaded(int32_t(t))) {
    *out = Texture_Find(int32_t(t));
    return true;
  }
  // A number within the table whose page could not be loaded counts as no texture: the call
  // succeeds with a null page. Only values outside that range are tried as handles.
  if (t == -1 || (t >= 0 && t < Texture_TableCapacity())) return true;
  TexturePageEntry* e = TPE_FromHandle(t);
  if (!e || !Texture_EnsureLoaded(e->page)) return false;
  *out = Texture_Find(e->page);
  return true;
}

void F_TextureSetStage(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Queued vertices must be drawn before the stage changes, or they would pick up the new texture.
  VertexBuilder_Flush();
  TexturePage* page = nullptr;
  if (!TextureArg(args, 1, &page)) return;
  // With no texture chosen, null is passed for the stage. A refused argument returned earlier and
  // leaves the stage's texture alone.
  Graphics_SetTexture(TdGI32(args, 0), page ? page->texture : nullptr);
}

void F_TexelWidth(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  TexturePage* page = nullptr;
  // The page is tested as well as the result, because TextureArg also succeeds with a null page.
  // Both cases without a page answer 1.0.
  r.SetReal(TextureArg(args, 0, &page) && page ? page->texelWidth : 1.0);
}
void F_TexelHeight(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  TexturePage* page = nullptr;
  r.SetReal(TextureArg(args, 0, &page) && page ? page->texelHeight : 1.0);
}

// An entry holds the script name, the function and its argument count. The two setters with -1
// work out their number of values from argc.
const BuiltinFunctionEntry kShaderBuiltins[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_get_name", F_ShaderGetName, 1},
    {"shader_reset", F_ShaderReset, 1},
    {"shader_current", F_ShaderCurrent, 0},
    {"shader_get_uniform", F_GetUniform, 2},
    {"shader_get_sampler_index", F_GetSamplerIndex, 2},
    {"shader_set_uniform_i", F_SetUniformI, -1},
    {"shader_set_uniform_i_array", F_SetUniformIArray, 2},
    {"shader_set_uniform_f", F_SetUniformF, -1},
    {"shader_set_uniform_f_array", F_SetUniformFArray, 2},
    {"shader_set_uniform_f_buffer", F_SetUniformFBuffer, 4},
    {"shader_set_uniform_matrix", F_SetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_SetUniformMatrixArray, 2},
    {"shader_is_compiled", F_IsCompiled, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TexelWidth, 1},
    {"texture_get_texel_height", F_TexelHeight, 1},
};

}  // namespace

void Shader_RegisterBuiltins() { BuiltinFunction_RegisterTable(kShaderBuiltins); }
