#include "runtime/files/ini/ini_builtins.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/ini/ini_file.h"

namespace {
// The one open INI file of the builtins (main thread only), and the number of its opening.
IniFile* g_openIni = nullptr;
int64_t g_openIniSerial = 0;

const char kReadError[] = "Trying to read from undefined INI file";
const char kWriteError[] = "Trying to write to undefined INI file";
const char kChangeError[] = "Trying to change undefined INI file";

// Writes the open file when it changed, then drops it.
void CloseOpen() {
  IniFile* ini = g_openIni;
  g_openIni = nullptr;
  if (!ini) return;
  if (ini->Dirty()) MM_FREE(ini->Write());
  delete ini;
}

// An INI file a game left open is written (when it changed) and closed as it ends, as ini_close
// would: the next game finds none open, and the changes are not lost.
const GameReset kNoIniOpen("open INI file", CloseOpen);

// Makes ini the open file. Without the memory to read it whole (ini null, or not whole) it is
// dropped and that is reported, and no file is open: written back from part of its text, it
// would lose the rest. A failed bounded run (a debugger's watch) drops, unwritten, the file it
// opened when it is still the open one.
void OpenIni(IniFile* ini, const char* who, const char* what) {
  if (!ini || !ini->Whole()) {
    delete ini;
    Error_Report("%s :: no memory to read %s", who, what);
    return;
  }
  g_openIni = ini;
  Metered_NoteCreated(
      [](int64_t serial) {
        if (!g_openIni || g_openIniSerial != serial) return;
        delete g_openIni;
        g_openIni = nullptr;
      },
      ++g_openIniSerial);
}

IniFile* Require(const char* message) {
  if (!g_openIni) Error_Report("%s", message);
  return g_openIni;
}

// The text form of a default value (integral numbers without decimals, others with two).
void SetDefaultText(RValue& result, RValue* args, int i) {
  if (args[i].Kind() == VALUE_STRING) {
    RValue::SetString(result, RValue::GetString(args[i]));
    return;
  }
  const ValueText text(&args[i], 0);
  RValue::SetString(result, text.Text());
}

void FormatReal(char (&buf)[256], double value) { snprintf(buf, sizeof buf, "%f", value); }

void F_IniOpenFromString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const RValue& v = args[0];
  bool none = v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_NULL || v.Kind() == VALUE_UNSET;
  Ini_OpenFromString(none ? "" : TdGS(args, 0));
}

void F_IniOpen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Ini_OpenDirect(TdGS(args, 0));
}

void F_IniClose(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue::SetString(result, "");
  IniFile* ini = g_openIni;
  if (!ini) return;
  g_openIni = nullptr;
  char* text = ini->Write();
  delete ini;
  if (!text) return;  // no memory for the text: the result stays ""
  RValue::SetString(result, text);
  MM_FREE(text);
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue::SetString(result, "");
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  IniFile* ini = Require(kReadError);
  if (!ini) return;
  if (IniEntry* e = ini->FindKey(section, key))
    RValue::SetString(result, e->value);
  else
    SetDefaultText(result, args, 2);
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.Free(result);
  result.ConstructFromDouble(0);
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  double def = TdGR(args, 2);
  result.val = Ini_ReadRealDirect(section, key, def);
}

void F_IniWriteString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  const char* value = TdGS(args, 2);
  if (IniFile* ini = Require(kWriteError)) ini->SetValue(section, key, value);
}

void F_IniWriteReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  Ini_WriteRealDirect(section, key, TdGR(args, 2));
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.Free(result);
  result.ConstructFromDouble(0);
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  if (IniFile* ini = Require(kReadError)) result.val = ini->FindKey(section, key) ? 1 : 0;
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.Free(result);
  result.ConstructFromDouble(0);
  const char* section = TdGS(args, 0);
  if (IniFile* ini = Require(kReadError)) result.val = ini->FindSection(section) ? 1 : 0;
}

void F_IniKeyDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* section = TdGS(args, 0);
  const char* key = TdGS(args, 1);
  if (IniFile* ini = Require(kChangeError)) ini->DeleteKey(section, key);
}

void F_IniSectionDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* section = TdGS(args, 0);
  if (IniFile* ini = Require(kChangeError)) ini->DeleteSection(section);
}
}  // namespace

IniFile* Ini_GetOpenFile() { return g_openIni; }

void Ini_ReportTables(MeteredTables& tables) { tables.Table("open INI files", g_openIni ? 1 : 0); }

void Ini_OpenDirect(const char* name) {
  if (!name || !*name) return;
  CloseOpen();
  OpenIni(new IniFile(name, true), "ini_open", name);
}

void Ini_OpenFromString(const char* text) {
  CloseOpen();
  IniFile* ini = new IniFile();
  if (ini) ini->SetText(text ? text : "");
  OpenIni(ini, "ini_open_from_string", "its text");
}

double Ini_ReadRealDirect(const char* section, const char* key, double def) {
  IniFile* ini = Require(kReadError);
  if (!ini) return def;
  IniEntry* e = ini->FindKey(section, key);
  // strtod in the "C" locale the process runs in: what atof gives.
  return e ? strtod(e->value, nullptr) : def;
}

void Ini_WriteRealDirect(const char* section, const char* key, double value) {
  IniFile* ini = Require(kWriteError);
  if (!ini) return;
  char buf[256];
  FormatReal(buf, value);
  ini->SetValue(section, key, buf);
}

const BuiltinFunctionEntry kIniBuiltins[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1},
    {"ini_open", F_IniOpen, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWriteString, 3},
    {"ini_write_real", F_IniWriteReal, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniKeyDelete, 2},
    {"ini_section_delete", F_IniSectionDelete, 1},
};

void Ini_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(kIniBuiltins);
}
