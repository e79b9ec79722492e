// The file builtins: they read script arguments, call the file engine (open_files.h,
// file_ops.h, file_find.h) and set the result.
#include "runtime/files/file_system/file_builtins.h"

#include <climits>
#include <cstdio>
#include <string>

#include "platform/fs/fs.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/arguments.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/files/file_system/file_find.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/ini/ini_builtins.h"
#include "runtime/files/file_system/load_save_file.h"
#include "runtime/files/file_system/open_files.h"
#include "runtime/files/path_utils.h"

namespace {
using Args = RValue*;

// A string result holding exactly these bytes (texts read from files may hold zeros).
void SetText(RValue& result, const std::string& s) {
  result.SetUndefined();
  result.pString = SharedString::Create(s.data(), s.size());
  result.flags = 0;
  result.kind = VALUE_STRING;
}

void SetTaken(RValue& result, char* text) {
  RValue::SetString(result, text ? text : "");
  MemoryManager_Free(text);
}

// ---- binary files ---------------------------------------------------------------------------

void F_FileBinOpen(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const char* name = TdGS(args, 0);
  result.SetReal(BinaryFile_Open(name, TdGI32(args, 1)));
}

void F_FileBinRewrite(RValue&, CInstance*, CInstance*, int, Args args) {
  BinaryFile_Rewrite(TdGI32(args, 0));
}

void F_FileBinClose(RValue&, CInstance*, CInstance*, int, Args args) {
  BinaryFile_Close(TdGI32(args, 0));
}

void F_FileBinPosition(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  if (LoadSaveFile* f = BinaryFile_Get(TdGI32(args, 0), nullptr)) result.SetReal(f->Position());
}

void F_FileBinSize(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  LoadSaveFile* f = BinaryFile_Get(TdGI32(args, 0), nullptr);
  if (!f) return;
  int32_t at = f->Position();
  result.SetReal(f->Seek(0, 2));
  f->Seek(at, 0);
}

void F_FileBinSeek(RValue&, CInstance*, CInstance*, int, Args args) {
  LoadSaveFile* f = BinaryFile_Get(TdGI32(args, 0), nullptr);
  if (f) f->Seek(TdGI32(args, 1), 0);
}

void F_FileBinReadByte(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  int32_t mode = 0;
  LoadSaveFile* f = BinaryFile_Get(TdGI32(args, 0), &mode);
  if (!f) return;
  if ((mode != eBinaryFile_Read && mode != eBinaryFile_ReadWrite) || f->AtEnd()) {
    Error_Report("Error reading byte.");
    return;
  }
  result.SetReal(f->ReadByte());
}

void F_FileBinWriteByte(RValue&, CInstance*, CInstance*, int, Args args) {
  int32_t mode = 0;
  LoadSaveFile* f = BinaryFile_Get(TdGI32(args, 0), &mode);
  if (!f) return;
  uint8_t b = uint8_t(TdGI32(args, 1));
  if (mode == eBinaryFile_Write || mode == eBinaryFile_ReadWrite) f->WriteBytes(&b, 1, 1);
}

// ---- text files -----------------------------------------------------------------------------

void F_FileTextOpenFromString(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const RValue& v = args[0];
  if (v.Kind() != VALUE_STRING) {
    OutputConsole().Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = v.pString ? v.pString->text : nullptr;
  int32_t length = v.pString && text ? v.pString->Length() : 0;
  result.SetReal(TextFile_OpenFromString(text ? text : "", length));
}

void F_FileTextOpenRead(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  result.SetReal(TextFile_OpenRead(TdGS(args, 0)));
}

void F_FileTextOpenWrite(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  result.SetReal(TextFile_OpenWrite(TdGS(args, 0)));
}

void F_FileTextOpenAppend(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  result.SetReal(TextFile_OpenAppend(TdGS(args, 0)));
}

void F_FileTextClose(RValue&, CInstance*, CInstance*, int, Args args) {
  TextFile_Close(TdGI32(args, 0));
}

void F_FileTextReadString(RValue& result, CInstance*, CInstance*, int, Args args) {
  RValue::SetString(result, "");
  if (LoadSaveFile* f = TextFile_ForReading(TdGI32(args, 0))) SetText(result, f->ReadToLineEnd());
}

void F_FileTextReadln(RValue& result, CInstance*, CInstance*, int, Args args) {
  RValue::SetString(result, "");
  if (LoadSaveFile* f = TextFile_ForReading(TdGI32(args, 0))) SetText(result, f->ReadLine());
}

void F_FileTextReadReal(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  LoadSaveFile* f = TextFile_ForReading(TdGI32(args, 0));
  double v = 0;
  if (f && f->ReadReal(&v) > 0) result.SetReal(v);
}

void F_FileTextEof(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  if (LoadSaveFile* f = TextFile_ForReading(TdGI32(args, 0))) result.SetReal(f->AtEnd() ? 1 : 0);
}

void F_FileTextEoln(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  if (LoadSaveFile* f = TextFile_ForReading(TdGI32(args, 0)))
    result.SetReal(f->AtLineEnd() ? 1 : 0);
}

void F_FileTextWriteString(RValue&, CInstance*, CInstance*, int, Args args) {
  LoadSaveFile* f = TextFile_ForWriting(TdGI32(args, 0));
  if (f) f->WriteText(TdGS(args, 1));
}

void F_FileTextWriteReal(RValue&, CInstance*, CInstance*, int, Args args) {
  LoadSaveFile* f = TextFile_ForWriting(TdGI32(args, 0));
  if (!f) return;
  char text[64];
  snprintf(text, sizeof text, "%g ", TdGR(args, 1));
  f->WriteText(text);
}

void F_FileTextWriteln(RValue&, CInstance*, CInstance*, int, Args args) {
  if (LoadSaveFile* f = TextFile_ForWriting(TdGI32(args, 0))) f->WriteText("\n");
}

// ---- the file system ------------------------------------------------------------------------

void F_FileExists(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  result.SetReal(File_Exists(TdGS(args, 0)) ? 1 : 0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  result.SetReal(File_Delete(TdGS(args, 0)));
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int, Args args) {
  const char* from = TdGS(args, 0);
  int32_t r = File_Rename(from, TdGS(args, 1));
  if (r >= 0) result.SetReal(r);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const char* from = TdGS(args, 0);
  result.SetReal(File_Copy(from, TdGS(args, 1)));
}

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  result.SetReal(Directory_Exists(TdGS(args, 0)) ? 1 : 0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  result.SetReal(Directory_Create(TdGS(args, 0)) ? 1 : 0);
}

void F_DirectoryDestroy(RValue&, CInstance*, CInstance*, int, Args args) {
  Directory_Destroy(TdGS(args, 0));
}

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int, Args args) {
  RValue::SetString(result, "");
  const char* mask = TdGS(args, 0);
  double attributes = TdGR(args, 1);
  int32_t a = attributes >= INT32_MIN && attributes <= INT32_MAX ? int32_t(attributes) : 0;
  RValue::SetString(result, FileFind_First(mask, a));
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int, Args) {
  RValue::SetString(result, FileFind_Next());
}

void F_FileFindClose(RValue&, CInstance*, CInstance*, int, Args) { FileFind_Close(); }

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  const char* name = TdGS(args, 0);
  uint32_t mask = uint32_t(TdGI32(args, 1));
  result.SetReal(double(File_Attributes(name) & mask));
}

void F_FilenameName(RValue& result, CInstance*, CInstance*, int, Args args) {
  SetTaken(result, FilePath_GetName(TdGS(args, 0)));
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int, Args args) {
  SetText(result, FileName_Path(TdGS(args, 0)));
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int, Args args) {
  SetText(result, FileName_Dir(TdGS(args, 0)));
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int, Args args) {
  SetTaken(result, FilePath_GetDrive(TdGS(args, 0)));
}

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int, Args args) {
  SetTaken(result, FilePath_GetExtension(TdGS(args, 0)));
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int, Args args) {
  const char* path = TdGS(args, 0);
  SetText(result, FileName_ChangeExt(path, TdGS(args, 1)));
}

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int, Args) {
  result.SetReal(Params_Count());
}

void F_ParameterString(RValue& result, CInstance*, CInstance*, int, Args args) {
  char* word = nullptr;
  Params_Get(&word, TdGI32(args, 0));
  SetTaken(result, word);
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int, Args args) {
  const char* value = plat::Fs_GetEnv(TdGS(args, 0));
  RValue::SetString(result, value ? value : "");
}

const BuiltinFunctionEntry kFileBuiltins[] = {
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1},
    {"file_text_open_read", F_FileTextOpenRead, 1},
    {"file_text_open_write", F_FileTextOpenWrite, 1},
    {"file_text_open_append", F_FileTextOpenAppend, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_FileTextReadString, 1},
    {"file_text_read_real", F_FileTextReadReal, 1},
    {"file_text_readln", F_FileTextReadln, 1},
    {"file_text_eof", F_FileTextEof, 1},
    {"file_text_eoln", F_FileTextEoln, 1},
    {"file_text_write_string", F_FileTextWriteString, 2},
    {"file_text_write_real", F_FileTextWriteReal, 2},
    {"file_text_writeln", F_FileTextWriteln, 1},
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"directory_destroy", F_DirectoryDestroy, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"file_attributes", F_FileAttributes, 2},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
};
}  // namespace

void File_RegisterBuiltins() {
  File_ResetTables();
  for (const BuiltinFunctionEntry& e : kFileBuiltins)
    BuiltinFunction_Register(e.name, e.routine, e.argc, 0);
  Ini_RegisterBuiltins();
}
