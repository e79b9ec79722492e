#include "runtime/extensions/extension_binding.h"

#include <cstring>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/script_registry.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/extensions/extension_packages.h"
#include "runtime/extensions/runner_interface.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"

namespace {

// Per extension function id, 0..maxId.
struct BindingTables {
  std::vector<int32_t> kind;      // 0 bound as a library function, -1 not
  std::vector<int32_t> dllIndex;  // DLL_Define's result (-1 when the definition failed)
  std::vector<CExtensionFunction*> function;
  int32_t maxId = 0;
};
BindingTables g_tables;

constexpr const char* kMakersTag = "Tandem";
// Ids past this are not bound: the tables are sized by the highest id, and a damaged chunk must
// not size them by an id it made up.
constexpr int32_t kMaxBoundFunctionId = 1 << 20;

bool Bindable(const CExtensionPackage* p) { return p && p->tag != kMakersTag; }

// Script files carry the game's scripts: the text after the file name's last '.' begins "bdl".
bool IsScriptFile(const CExtensionFile* f) {
  const size_t dot = f->fileName.rfind('.');
  return dot != std::string::npos && f->fileName.compare(dot + 1, 3, "bdl") == 0;
}

void BindFile(CExtensionPackage* package, CExtensionFile* file) {
  for (CExtensionFunction* f : file->functions) {
    f->package = package;
    if (f->id < 0 || f->id > g_tables.maxId) {
      DebugConsole().Output("Extension function %s has id %d, outside the ids 0 to %d that are bound\n", f->name.c_str(),
                            f->id, kMaxBoundFunctionId);
      continue;
    }
    g_tables.function[size_t(f->id)] = f;
    int32_t flags[kDllMaxArguments];
    for (int32_t i = 0; i < kDllMaxArguments; ++i) flags[i] = f->argTypes[i] == kExtensionTypeText ? 1 : 0;
    const int32_t index = DLL_Define(file->fileName.c_str(), f->externalName.c_str(), f->kind == 12 ? 0 : 1,
                                     f->argCount, flags, f->returnType == kExtensionTypeText ? 1 : 0);
    g_tables.dllIndex[size_t(f->id)] = index;
    g_tables.kind[size_t(f->id)] = 0;
  }
  // A library exporting the initialisation gets the runner interface table, filled anew for it.
  // The lookup passes no argument kinds, so a library without the export is bound silently.
  const int32_t init = DLL_Define(file->fileName.c_str(), kExtensionInitialiseExport, 0, 0, nullptr, 0);
  DLL_RFunction* record = DLL_GetFunction(init);
  if (!record || !record->address) return;
  TdRunnerInterface table;
  RunnerInterface_Fill(&table);
  using Initialise = void (*)(const TdRunnerInterface*, unsigned long);
  reinterpret_cast<Initialise>(record->address)(&table, sizeof table);
}

// Runs one file's initialisation or finalisation function; false when it could not be found (the
// error raised) or failed.
bool RunFileFunction(CExtensionPackage* package, const std::string& name, bool initialising) {
  CInstance* self = new CInstance(0, 0, 0, initialising ? Object_GetInternalIndex() : 0);
  struct Release {
    CInstance* self;
    bool destroy;
    ~Release() {
      // The collector frees it once nothing holds it; without the collector it goes now.
      if (destroy && !g_GCEnabled) delete self;
    }
  } release{self, !initialising};
  RValue args[16];
  for (RValue& a : args) a.ConstructUndefined();
  RValue result;
  result.ConstructUndefined();
  struct Values {
    RValue* args;
    RValue* result;
    ~Values() {
      for (int i = 0; i < 16; ++i) RValue::FreeIfOwningNoThrow(args[i]);
      RValue::FreeIfOwningNoThrow(*result);
    }
  } values{args, &result};
  const int32_t script = Script_FindIdByName(name.c_str());
  if (script >= 0) return Script_Execute(script, self, self, 0, &result, args);
  CExtensionFunction* f = package->FindFunction(name.c_str());
  if (!f) {
    Error_Report(initialising ? "Could not locate initialization function %s" : "Could not locate finalization function %s",
                 name.c_str());
    return false;
  }
  if (Extension_FunctionKind(f->id) == 0) DLL_Call(self, self, g_tables.dllIndex[size_t(f->id)], 0, args, &result);
  return true;
}

bool RunFileFunctions(bool initialising) {
  for (int32_t p = 0; p < Extension_PackageCount(); ++p) {
    CExtensionPackage* package = Extension_Package(p);
    if (!package) continue;
    for (CExtensionFile* file : package->files) {
      const std::string& name = initialising ? file->initName : file->finalName;
      if (name.empty()) continue;
      if (!RunFileFunction(package, name, initialising)) return false;
    }
  }
  return true;
}

}  // namespace

void Extension_BindFunctions() {
  Extension_ResetBinding();
  int32_t maxId = 0;
  for (int32_t p = 0; p < Extension_PackageCount(); ++p) {
    const CExtensionPackage* package = Extension_Package(p);
    if (!Bindable(package)) continue;
    for (const CExtensionFile* file : package->files)
      for (const CExtensionFunction* f : file->functions)
        if (f->id > maxId && f->id <= kMaxBoundFunctionId) maxId = f->id;
  }
  g_tables.maxId = maxId;
  g_tables.kind.assign(size_t(maxId) + 1, -1);
  g_tables.dllIndex.assign(size_t(maxId) + 1, -1);
  g_tables.function.assign(size_t(maxId) + 1, nullptr);
  for (int32_t p = 0; p < Extension_PackageCount(); ++p) {
    CExtensionPackage* package = Extension_Package(p);
    if (!Bindable(package)) continue;
    for (CExtensionFile* file : package->files)
      if (!IsScriptFile(file)) BindFile(package, file);
  }
}

bool Extension_Initialize() { return RunFileFunctions(true); }
bool Extension_RunFinalFunctions() { return RunFileFunctions(false); }

bool Extension_CallFunction(CInstance* self, CInstance* other, int32_t id, int32_t argc, RValue* args, RValue* result) {
  if (Extension_FunctionKind(id) != 0) return false;
  DLL_Call(self, other, g_tables.dllIndex[size_t(id)], argc, args, result);
  return true;
}

int32_t Extension_FindFunctionId(const char* name) {
  for (int32_t p = 0; p < Extension_PackageCount(); ++p) {
    const CExtensionPackage* package = Extension_Package(p);
    if (!package) continue;
    if (const CExtensionFunction* f = package->FindFunction(name); f && f->id >= 0) return f->id;
  }
  return -1;
}

int32_t Extension_MaxFunctionId() { return g_tables.maxId; }
int32_t Extension_FunctionKind(int32_t id) {
  return id >= 0 && size_t(id) < g_tables.kind.size() ? g_tables.kind[size_t(id)] : -1;
}
int32_t Extension_FunctionDllIndex(int32_t id) {
  return id >= 0 && size_t(id) < g_tables.dllIndex.size() ? g_tables.dllIndex[size_t(id)] : -1;
}
CExtensionFunction* Extension_FunctionRecord(int32_t id) {
  return id >= 0 && size_t(id) < g_tables.function.size() ? g_tables.function[size_t(id)] : nullptr;
}

void Extension_ResetBinding() { g_tables = BindingTables{}; }
