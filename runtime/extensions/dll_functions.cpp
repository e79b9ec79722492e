#include "runtime/extensions/dll_functions.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_requests.h"

namespace {

std::vector<DLL_RFunction*> g_functions;
// The libraries DLL_Load loaded for definitions, one per resolved path, each holding the one
// reference this table takes on it: the definitions of a path all use its library, a later load
// of the path finds it here (also when the definition it was loaded for failed), and DLL_Free of
// the path lets that reference go, so that a definition after that loads what the file now holds.
// One file under two paths is one library, held once per path; while another path (or the
// system) still holds it, the file replaced meanwhile is refused rather than given as the old
// build, naming those paths.
struct LoadedLibrary {
  std::string path;
  void* module;
};
std::vector<LoadedLibrary> g_loaded;
DllSettings g_settings;
// The path last inspected after a failed load and what the inspection said, so that repeated
// failures of one file inspect it once.
std::string g_lastInspected;
std::string g_lastInspection;

constexpr size_t kPathBuffer = 1024;

// Windows' codes for the two ways a load fails, which the message keeps.
constexpr int kErrorModuleNotFound = 126;
constexpr int kErrorBadFormat = 193;

void CopyOut(char* out, size_t size, const std::string& text) {
  if (!out || size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = 0;
}

// A library names a file of the game's folder and nothing else.
bool IsBareLibraryName(const char* name) {
  return name && *name && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// The forms a library's name is retried under, from the part before its first '.'.
const char* const kRetryPatterns[] = {"%s.so",        "lib%s.so",     "%s_x64.so",      "lib%s_x64.so",
                                      "%s_arm.so",    "lib%s_arm.so", "%s_arm64.so",    "lib%s_arm64.so"};

// The library of the name, or of the first of its retried forms that loads; null when none does.
// A form whose library is refused for being still loaded from the file it replaced ends the
// search there, with that refusal and the form's path in *refused: the file at that name is the
// one the game meant, and another form must not stand in for it.
void* OpenWithRetries(const std::string& folder, const char* name, std::string* error,
                      plat::LibraryRefusal* refusal, std::string* refused) {
  const std::string full = folder + name;
  if (void* module = plat::Library_Open(full.c_str(), error, refusal)) return module;
  if (refusal->stillLoadedReplaced) {
    *refused = full;
    return nullptr;
  }
  const char* dot = strchr(name, '.');
  if (!dot) return nullptr;
  const std::string cut(name, size_t(dot - name));
  for (const char* pattern : kRetryPatterns) {
    char candidate[kPathBuffer];
    snprintf(candidate, sizeof candidate, pattern, cut.c_str());
    std::string ignored;
    plat::LibraryRefusal why;
    if (void* module = plat::Library_Open((folder + candidate).c_str(), &ignored, &why)) return module;
    if (why.stillLoadedReplaced) {
      *error = ignored;
      *refusal = why;
      *refused = folder + candidate;
      return nullptr;
    }
  }
  return nullptr;
}

LoadedLibrary* LoadedAt(const std::string& path) {
  for (LoadedLibrary& l : g_loaded)
    if (l.path == path) return &l;
  return nullptr;
}

// The C++ name of `void name(RValue&, CInstance*, CInstance*, int, RValue*)`.
std::string BuiltinSignatureName(const char* name) {
  return "_Z" + std::to_string(strlen(name)) + name + "R6RValueP9CInstanceS2_iPS_";
}

void CallRegisterCallbacks(void* address) {
  using Register = void (*)(void*, void*, void*, void*);
  reinterpret_cast<Register>(address)(reinterpret_cast<void*>(&AsyncEvent_Post),
                                      reinterpret_cast<void*>(&DSMap_CreateWithEntries),
                                      reinterpret_cast<void*>(&DSMap_AddRealLocked),
                                      reinterpret_cast<void*>(&DSMap_AddStringLocked));
}

}  // namespace

DllSettings& DLL_Settings() { return g_settings; }

int32_t DLL_Define(const char* file, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* argIsText, int32_t returnsText) {
  (void)convention;  // one native convention
  if (!function) function = "";
  if (argCount > kDllMaxArguments) {
    DebugConsole().Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", function,
                          argCount);
    return -1;
  }
  if (argCount < 0) argCount = 0;
  if (argCount > kDllMaxMixedArguments && argIsText) {
    for (int32_t i = 0; i < argCount; ++i) {
      if (argIsText[i]) {
        DebugConsole().Output(
            "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", function);
        return -1;
      }
    }
  }
  char resolved[kPathBuffer];
  void* module = DLL_Load(file, function, true, resolved, sizeof resolved);
  if (!module) return -1;
  int32_t index = -1;
  for (size_t i = g_functions.size(); i-- > 0;) {
    if (g_functions[i]->path == resolved && g_functions[i]->name == function) {
      index = int32_t(i);
      break;
    }
  }
  if (index >= 0 && !g_functions[size_t(index)]->module) {
    // Its library was freed since, and the one just loaded may be another build: the record takes
    // it, with the function found in it again (or the definition fails, as a new one would).
    DLL_RFunction* f = g_functions[size_t(index)];
    int32_t callKind = kDllCallPlain;
    void* address = DLL_FindFunction(module, resolved, function, &callKind, argCount, argIsText);
    if (!address) return -1;
    f->module = module;
    f->address = address;
    f->callKind = callKind;
  }
  if (index < 0) {
    int32_t callKind = kDllCallPlain;
    void* address = DLL_FindFunction(module, resolved, function, &callKind, argCount, argIsText);
    if (!address) return -1;
    auto* f = new DLL_RFunction;
    if (!f) {
      DebugConsole().Output("ERROR :: DLL_Define :: no memory for function %s\n", function);
      return -1;
    }
    f->module = module;
    f->path = resolved;
    f->name = function;
    f->callKind = callKind;
    f->address = address;
    index = int32_t(g_functions.size());
    g_functions.push_back(f);
    // A failed bounded run (a debugger's watch) takes back the definition it added when it is
    // still the last and the game holds no number equal to its index. (Its library stays
    // loaded: what a library's RegisterCallbacks was handed may be called from it.)
    Metered_NoteCreated(
        [](int64_t made) {
          if (int64_t(g_functions.size()) != made + 1) return;
          delete g_functions.back();
          g_functions.pop_back();
        },
        index, MeteredName::Number(METERED_EXTERNAL_FUNCTION, index));
  }
  DLL_RFunction* f = g_functions[size_t(index)];
  f->argCount = argCount;
  for (int32_t i = 0; i < kDllMaxArguments; ++i) f->argIsText[i] = i < argCount && argIsText ? argIsText[i] : 0;
  f->returnsText = returnsText;
  f->ForgetShape();
  if (strstr(function, "RegisterCallbacks") && f->address && f->callKind != kDllCallBuiltin)
    CallRegisterCallbacks(f->address);
  return index;
}

void* DLL_Load(const char* file, const char* function, bool reuse, char* resolved, size_t size) {
  CopyOut(resolved, size, "");
  if (!file) file = "";
  if (!function) function = "";
  if (Runner_StartupFlags().liveWallpaper) {
    OutputConsole().Output("Unable to load DLL %s in Live Wallpaper\n", file);
    return nullptr;
  }
  const std::string folder = LoadSave_GetBundleDirectory();
  if (!IsBareLibraryName(file) || folder.empty()) {
    OutputConsole().Output(
        "Unable to load DLL \"%s\" for function \"%s\": a library is named by its file name alone and loaded from "
        "the game's folder\n",
        file, function);
    return nullptr;
  }
  const std::string path = folder + file;
  CopyOut(resolved, size, path);
  if (reuse)
    if (const LoadedLibrary* loaded = LoadedAt(path)) return loaded->module;
  std::string error, refused;
  plat::LibraryRefusal refusal;
  if (void* module = OpenWithRetries(folder, file, &error, &refusal, &refused)) {
    if (reuse) g_loaded.push_back({path, module});
    return module;
  }
  if (refusal.stillLoadedReplaced) {
    // The old build is still loaded: under the other names of this table that hold it, or by the
    // system (another loaded library needs it, or it is never unloaded).
    std::string where;
    for (const LoadedLibrary& l : g_loaded)
      if (l.module == refusal.library) where += (where.empty() ? "under \"" : ", \"") + l.path + "\"";
    if (where.empty()) where = "(kept by the system: a loaded library needs it, or it is never unloaded)";
    OutputConsole().Output(
        "Unable to load DLL \"%s\" for function \"%s\": the file was replaced while its library stayed loaded %s; "
        "the file now there loads once nothing holds the old build\n",
        refused.c_str(), function, where.c_str());
    return nullptr;
  }
  if (path != g_lastInspected) {
    g_lastInspected = path;
    g_lastInspection = DLL_InspectFile(path.c_str());
  }
  // What is no regular file (a FIFO, a device, a folder) is refused as a missing library is.
  const bool missing = plat::Fs_Kind(path.c_str()) != plat::FsKind::File;
  OutputConsole().Output("LoadLibraryW(\"%s\") for function \"%s\" failed with error code %d (\"%s\")%s%s\n",
                         path.c_str(), function, missing ? kErrorModuleNotFound : kErrorBadFormat,
                         error.empty() ? "?" : error.c_str(), g_lastInspection.empty() ? "" : ". ",
                         g_lastInspection.c_str());
  return nullptr;
}

void* DLL_FindFunction(void* module, const char* path, const char* function, int32_t* callKind, int32_t argCount,
                       const int32_t* argIsText) {
  if (!function) return nullptr;
  if (void* a = plat::Library_Symbol(module, function)) {
    *callKind = kDllCallPlain;
    return a;
  }
  int32_t bytes = 0;
  for (int32_t i = 0; i < argCount; ++i) bytes += argIsText && argIsText[i] ? 4 : 8;
  std::string decorated = "_";
  decorated.append(function).append("@").append(std::to_string(bytes));
  if (void* a = plat::Library_Symbol(module, decorated.c_str())) {
    *callKind = kDllCallDecorated;
    return a;
  }
  if (void* a = plat::Library_Symbol(module, BuiltinSignatureName(function).c_str())) {
    *callKind = kDllCallBuiltin;
    return a;
  }
  if (!argIsText) return nullptr;
  std::string kinds;
  for (int32_t i = 0; i < argCount; ++i) {
    if (i) kinds += ", ";
    kinds += std::to_string(argIsText[i]);
  }
  OutputConsole().Output("Could not find function \"%s\" in \"%s\" with argument types [%s].\n", function,
                         path ? path : "", kinds.c_str());
  return nullptr;
}

void DLL_Free(const char* path) {
  if (!path) return;
  for (size_t i = 0; i < g_loaded.size(); ++i) {
    if (g_loaded[i].path != path) continue;
    plat::Library_Close(g_loaded[i].module);
    g_loaded.erase(g_loaded.begin() + ptrdiff_t(i));
    break;
  }
  for (DLL_RFunction* f : g_functions)
    if (f->path == path) f->module = nullptr;
}

void DLL_FreeNamed(const char* name) {
  if (!name) return;
  if (LoadedAt(name)) {
    DLL_Free(name);
    return;
  }
  for (const DLL_RFunction* f : g_functions) {
    if (f->path == name) {
      DLL_Free(name);
      return;
    }
  }
  if (IsBareLibraryName(name)) DLL_Free((std::string(LoadSave_GetBundleDirectory()) + name).c_str());
}

DLL_RFunction* DLL_GetFunction(int32_t index) {
  return index >= 0 && size_t(index) < g_functions.size() ? g_functions[size_t(index)] : nullptr;
}

int32_t DLL_FunctionCount() { return int32_t(g_functions.size()); }

void DLL_ReportTables(MeteredTables& tables) { tables.Table("external functions", g_functions.size()); }

void DLL_Reset() {
  for (DLL_RFunction* f : g_functions) delete f;
  g_functions.clear();
  for (const LoadedLibrary& l : g_loaded) plat::Library_Close(l.module);
  g_loaded.clear();
  g_lastInspected.clear();
  g_lastInspection.clear();
  g_settings = DllSettings{};
}

namespace {
// The next game of the process defines its functions from an empty table, as a new process's
// first game does; the libraries the ended game's definitions loaded are let go with them.
const GameReset kNoDefinitions("external functions and their libraries", DLL_Reset);
}  // namespace

bool Extension_PreGraphicsInit(const std::vector<std::string>& files, const char* function, const char* argument) {
  for (const std::string& file : files) {
    if (plat::Fs_Kind(file.c_str()) != plat::FsKind::File) continue;
    std::string error;
    void* module = plat::Library_Open(file.c_str(), &error);
    if (!module) {
      OutputConsole().Output("LoadLibraryW(\"%s\") for function \"%s\" failed with error code %d (\"%s\")\n",
                             file.c_str(), function, kErrorBadFormat, error.empty() ? "?" : error.c_str());
      return true;
    }
    int32_t callKind = kDllCallPlain;
    const int32_t text[1] = {1};
    void* address = DLL_FindFunction(module, file.c_str(), function, &callKind, 1, text);
    if (address && callKind != kDllCallBuiltin) reinterpret_cast<void (*)(const char*)>(address)(argument ? argument : "");
    return true;
  }
  std::string list;
  for (const std::string& file : files) list += (list.empty() ? "" : "|") + file;
  DebugConsole().Output("Failed to initialized extension, tried files: %s.\n", list.c_str());
  return false;
}
