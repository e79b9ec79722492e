// The extension and external-function builtins: the game's packages (presence, version, options)
// and the functions game code defines, calls and releases itself in libraries of its folder.
#include "runtime/extensions/extension_builtins.h"

#include <iterator>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/data/load_game.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/extensions/extension_packages.h"

namespace {
using Args = RValue*;

// A live wallpaper calls no native code.
bool RefusedInWallpaper(const char* name) {
  // Each caller sets its result before asking, so a refused external_define or external_call gives
  // -1 and a refused external_free gives 0.
  if (!Runner_StartupFlags().liveWallpaper) return false;
  Error_Report("Error :: %s invalid in a Live Wallpaper\n", name);
  return true;
}

// The count must match exactly. The message goes through "%s", so a '%' in it would be printed and
// not read as a format. On false the caller returns at once, before it reads an argument.
bool HasArguments(int argc, int wanted, const char* message) {
  if (argc == wanted) return true;
  Error_Report("%s", message);
  return false;
}

// A negative index means no package has that name. Only extension_exists tests for it here; the
// other builtins pass the index on as it is.
int32_t PackageArg(Args args) { return Extension_FindByName(TdGS(args, 0)); }

void F_ExtensionExists(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  // Set before the count check, so a call with the wrong number of arguments still leaves 0.
  Builtin_ResultReal(result, 0);
  if (!HasArguments(argc, 1, "extension_exists() - requires one argument to be passed in")) return;
  Builtin_ResultReal(result, PackageArg(args) >= 0 ? 1 : 0);
}

void F_ExtensionGetVersion(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  if (!HasArguments(argc, 1, "extension_get_version() - requires one argument to be passed in")) return;
  Extension_GetVersion(PackageArg(args), &result);
}

void F_ExtensionGetOptions(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  if (!HasArguments(argc, 1, "extension_get_options() - requires one argument to be passed in")) return;
  Extension_GetOptions(PackageArg(args), &result);
}

void F_ExtensionGetOptionCount(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  if (!HasArguments(argc, 1, "extension_get_option_count() - requires one argument to be passed in")) return;
  Extension_GetOptionCount(PackageArg(args), &result);
}

void F_ExtensionGetOptionNames(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  if (!HasArguments(argc, 1, "extension_get_option_names() - requires one argument to be passed in")) return;
  Extension_GetOptionNames(PackageArg(args), &result);
}

void F_ExtensionGetOptionValue(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  if (!HasArguments(argc, 2, "extension_get_option_value() - requires two arguments to be passed in")) return;
  Extension_GetOptionValue(PackageArg(args), TdGS(args, 1), &result);
}

// (dll, function, calltype, restype, argnumb, argtype...)
void F_ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  // Every early return below leaves this -1, which external_call ignores as a handle.
  Builtin_ResultReal(result, -1);
  if (RefusedInWallpaper("external_define")) return;
  // The first test keeps argument 4 from being read when it was not passed. Five fixed arguments
  // precede the types, so a function of two arguments needs argc 7. Passing both tests also means
  // the count is not negative.
  if (argc <= 4 || argc != TdGI32(args, 4) + 5) {
    Error_Report("Wrong number of arguments to external_define()");
    return;
  }
  const int32_t count = TdGI32(args, 4);
  // Must come before the loop below, which writes one flag per argument into an array of
  // kDllMaxArguments.
  if (count > kDllMaxArguments) {
    Error_Report("DLL functions can have at most 16 arguments");
    return;
  }
  int32_t flags[kDllMaxArguments] = {};
  for (int32_t i = 0; i < count; ++i) flags[i] = TdGI32(args, 5 + i) == 1 ? 1 : 0;
  if (count > kDllMaxMixedArguments) {
    // This tests the declared type itself, not the flag: type 2 counts as a number among four
    // arguments but is refused among five.
    for (int32_t i = 0; i < count; ++i) {
      if (TdGI32(args, 5 + i) != 0) {
        Error_Report("DLL functions with more than 4 arguments cannot have string arguments");
        return;
      }
    }
  }
  const int32_t id = DLL_Define(TdGS(args, 0), TdGS(args, 1), TdGI32(args, 2), count, flags, TdGI32(args, 3) == 1 ? 1 : 0);
  if (id == -1) {
    Error_Report("Error defining an external function.");
    return;
  }
  Builtin_ResultReal(result, id);
}

// (id, argument...)
void F_ExternalCall(RValue& result, CInstance* self, CInstance* other, int argc, Args args) {
  // Stays only for a refused call or a negative id. Past those, DLL_Call sets the result to 0
  // first, so an index with no record gives 0.
  Builtin_ResultReal(result, -1);
  if (RefusedInWallpaper("external_call")) return;
  const int32_t id = TdGI32(args, 0);
  if (id < 0) return;
  // The handle is dropped from the arguments: external_call(id, 5, 7) has argc 3 and passes 2
  // values starting at args + 1. With the handle alone, the count is 0 and the pointer null.
  DLL_Call(self, other, id, argc > 0 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr, &result);
}

// (dll)
void F_ExternalFree(RValue& result, CInstance*, CInstance*, int, Args args) {
  Builtin_ResultReal(result, 0);
  if (RefusedInWallpaper("external_free")) return;
  // Handles defined from this library stay valid indexes, but calling them does nothing until the
  // same function is defined again.
  DLL_FreeNamed(TdGS(args, 0));
}

// The last column is the argument count, -1 where it varies with the call.
const BuiltinFunctionEntry kExternalCalls[] = {
    {"external_define", F_ExternalDefine, -1},
    {"external_call", F_ExternalCall, -1},
    {"external_free", F_ExternalFree, 1},
};

const BuiltinFunctionEntry kExtensions[] = {
    {"extension_exists", F_ExtensionExists, 1},
    {"extension_get_version", F_ExtensionGetVersion, 1},
    {"extension_get_option_count", F_ExtensionGetOptionCount, 1},
    {"extension_get_option_names", F_ExtensionGetOptionNames, 1},
    {"extension_get_options", F_ExtensionGetOptions, 1},
    {"extension_get_option_value", F_ExtensionGetOptionValue, 2},
};

}  // namespace

// The external calls have a table of their own, so they can be registered apart from the package
// builtins.
void Extension_RegisterExternalCallBuiltins() { BuiltinFunction_RegisterTable(kExternalCalls); }
void Extension_RegisterBuiltins() { BuiltinFunction_RegisterTable(kExtensions); }
