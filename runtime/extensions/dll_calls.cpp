// Calls of defined library functions: the engine's values converted to the native argument types
// of the definition and the native result back. The call goes through libffi with a call
// interface prepared once per record, so every combination of number and text arguments is
// called exactly as declared.
#include <ffi.h>

#include "runtime/core/convert.h"
#include "runtime/core/routine_types.h"
#include "runtime/extensions/dll_functions.h"

struct DllCallShape {
  ffi_cif cif;
  ffi_type* args[kDllMaxArguments];
  bool ready = false;
};

DLL_RFunction::~DLL_RFunction() { delete shape; }

void DLL_RFunction::ForgetShape() {
  delete shape;
  shape = nullptr;
}

namespace {

DllCallShape* ShapeOf(DLL_RFunction* f) {
  if (f->shape) return f->shape->ready ? f->shape : nullptr;
  auto* shape = new DllCallShape;
  f->shape = shape;
  for (int32_t i = 0; i < f->argCount; ++i) shape->args[i] = f->argIsText[i] ? &ffi_type_pointer : &ffi_type_double;
  ffi_type* result = f->returnsText ? &ffi_type_pointer : &ffi_type_double;
  shape->ready = ffi_prep_cif(&shape->cif, FFI_DEFAULT_ABI, unsigned(f->argCount), result, shape->args) == FFI_OK;
  return shape->ready ? shape : nullptr;
}

// The number an argument passes where a number is declared.
double NumberOf(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF:
      return RValue_ToReal(&v);
    default:
      return 0;
  }
}

// The pointer an argument passes where a text is declared.
void* PointerOf(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_PTR: return v.ptr;
    case VALUE_STRING: return v.pString ? const_cast<char*>(v.pString->text) : nullptr;
    default: return nullptr;
  }
}

}  // namespace

void DLL_Call(CInstance* self, CInstance* other, int32_t index, int32_t argc, RValue* args, RValue* result) {
  result->SetReal(0);
  DLL_RFunction* f = DLL_GetFunction(index);
  if (!f || !f->module || !f->address) return;
  if (f->callKind == kDllCallBuiltin) {
    reinterpret_cast<TRoutine>(f->address)(*result, self, other, argc, args);
    return;
  }
  if (f->callKind != kDllCallPlain && f->callKind != kDllCallDecorated) return;
  if (argc != f->argCount || argc > kDllMaxArguments) return;
  if (DLL_Settings().externalCallsDisabled) return;
  DllCallShape* shape = ShapeOf(f);
  if (!shape) return;
  double numbers[kDllMaxArguments] = {};
  void* pointers[kDllMaxArguments] = {};
  void* values[kDllMaxArguments];
  for (int32_t i = 0; i < argc; ++i) {
    numbers[i] = NumberOf(args[i]);
    pointers[i] = PointerOf(args[i]);
    values[i] = f->argIsText[i] ? static_cast<void*>(&pointers[i]) : static_cast<void*>(&numbers[i]);
  }
  union {
    double number;
    void* text;
    ffi_arg word;
  } returned{};
  ffi_call(&shape->cif, FFI_FN(f->address), &returned, values);
  if (!f->returnsText) {
    result->SetReal(returned.number);
    return;
  }
  // The library keeps its text: it is copied, never freed.
  const char* text = static_cast<const char*>(returned.text);
  RValue::SetString(*result, text ? text : "");
}
