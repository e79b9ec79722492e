// The zip builtins: the zip object, the steps of a zip save and of an asynchronous unzip, and
// the direct unzip.
#include "runtime/net/save_load/zip_builtins.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/files/zip/unzip.h"
#include "runtime/files/zip/zip_archive.h"
#include "runtime/net/save_load/async_save_load.h"

namespace {
using Args = RValue*;

// ---- the zip object ---------------------------------------------------------------------------

struct ZipEntrySource {
  std::string name;    // in the archive
  std::string source;  // the file it is made from
  int32_t option = 0;  // zip_add_file's fourth argument, kept without further effect
  int32_t buffer = -1; // the loaded source while a save runs
};

class TdZipFile : public TdObjectBase {
 public:
  TdZipFile() : TdObjectBase(0, VALUE_UNSET) {
    GC_RegisterNewObject(this);
    objectKind = OBJECT_KIND_ZIP;
    className = "ZipFile";
  }
  ~TdZipFile() override { DropEntryBuffers(); }
  void Free(bool recycle) override {
    FreeMembers(recycle, nullptr);
    delete this;
  }
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override {
    FreeMembers(recycle, list);
    delete this;
  }
  void DropEntryBuffers() {
    for (ZipEntrySource& e : entries) {
      if (e.buffer >= 0) Buffer_Delete(e.buffer);
      e.buffer = -1;
    }
  }

  int32_t id = -1;
  int32_t level = 0;
  std::vector<ZipEntrySource> entries;
  std::atomic<int32_t> pendingLoads{0};
  std::atomic<bool> saving{false};
  std::string outputPath;
  int32_t status = 0;
};

TdZipFile* ZipArg(Args args, int i) {
  if (args[i].Kind() != VALUE_OBJECT || !args[i].pObj || args[i].pObj->objectKind != OBJECT_KIND_ZIP) return nullptr;
  return static_cast<TdZipFile*>(args[i].pObj);
}

int32_t EventMap(int32_t id, int32_t status) {
  return DSMap_CreateWithEntries(2, "id", double(id), nullptr, "status", double(status), nullptr);
}

// A routine run on the main thread by the next asynchronous pass: how a worker hands its result
// back (the request list is the one queue both sides share).
struct MainThreadStep : HttpRequest {
  MainThreadStep(void (*routine)(void*), void* argument)
      : HttpRequest(nullptr, 0, Run, nullptr, nullptr), run(routine), arg(argument) {
    state = HTTP_STATE_FINISHED;
  }
  // Queues routine(argument) for the next pass; false (nothing queued) without memory for it.
  static bool Queue(void (*routine)(void*), void* argument) {
    auto* s = new MainThreadStep(routine, argument);
    if (s && Http_Link(s, true)) return true;
    delete s;
    return false;
  }
  static int32_t Run(HttpRequest* r, void*, int32_t* asyncLoad) {
    auto* s = static_cast<MainThreadStep*>(r);
    s->run(s->arg);
    *asyncLoad = -1;
    return -1;
  }
  void (*run)(void*);
  void* arg;
};

// A worker job, or the routine at once when the job system is not running.
void RunOnWorker(void (*routine)(void*), void* argument) {
  if (g_pJobManager && g_pJobManager->PushJob(routine, 0, argument, -1, nullptr, 0, false) >= 0) return;
  routine(argument);
}

// The bytes a finished load left in its buffer (which is then deleted); false when it is gone.
bool TakeLoadedBytes(int32_t index, std::vector<uint8_t>* out) {
  IBuffer* b = Buffer_Get(index);
  if (!b) return false;
  out->assign(b->Data(), b->Data() + b->UsedSize());
  if (--b->refCount <= 0) Buffer_Delete(index);
  return true;
}

// ---- zip_save ---------------------------------------------------------------------------------

// What the building worker owns: the entries' bytes, and afterwards the archive.
struct ZipBuild {
  TdZipFile* zip;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::vector<uint8_t> archive;
  bool built = false;
};

void EndSave(TdZipFile* zip) {
  zip->DropEntryBuffers();
  zip->saving = false;
  GCObjectContainer_Remove(zip);
}

int32_t ZipSave_Written(AsyncSaveLoadRequest* r, int32_t* asyncLoad) {
  auto* zip = static_cast<TdZipFile*>(r->files[0].owner);
  if (r->status <= 0) {
    OutputConsole().Output("Couldn't write file: %s\n", r->files[0].name.c_str());
    zip->status = -1;
  }
  *asyncLoad = EventMap(zip->id, zip->status);
  EndSave(zip);
  return kAsyncSaveLoadEvent;
}

void ZipSave_Write(void* argument) {
  std::unique_ptr<ZipBuild> build(static_cast<ZipBuild*>(argument));
  TdZipFile* zip = build->zip;
  const int32_t buffer = build->built ? Buffer_Create(int32_t(build->archive.size()), eBuffer_Grow, 1) : -1;
  if (IBuffer* b = Buffer_Get(buffer)) {
    b->WriteBytes(build->archive.data(), int32_t(build->archive.size()), 1);
    // The save copies the bytes at once, so the buffer is not needed afterwards.
    const int32_t id = AsyncSaveLoad_Save(buffer, zip->outputPath.c_str(), 0, -1, ZipSave_Written, zip, false, "");
    Buffer_Delete(buffer);
    if (id >= 0) return;
  }
  AsyncEvent_Post(EventMap(zip->id, -1), kAsyncSaveLoadEvent);
  EndSave(zip);
}

void ZipSave_Build(void* argument) {
  auto* build = static_cast<ZipBuild*>(argument);
  ZipWriter writer;
  int error = 0;
  for (auto& [name, bytes] : build->files)
    if (!writer.Add(name.c_str(), bytes.data(), bytes.size(), &error))
      OutputConsole().Output("Couldn't add %s to zip %s (%s)\n", name.c_str(), build->zip->outputPath.c_str(),
                             Zip_ErrorText(error).c_str());
  build->files.clear();
  build->built = writer.Finish(&build->archive, &error);
  if (!build->built)
    OutputConsole().Output("Couldn't finish creation of zip: %s\n", build->zip->outputPath.c_str());
  // (Without memory for the step nothing will answer: the heap is exhausted, as no bound refuses a
  // worker's requests.)
  MainThreadStep::Queue(ZipSave_Write, build);
}

// One source's load taken back (with the save that started it): the save ends with the last.
void ZipSave_LoadDropped(AsyncSaveLoadRequest* r) {
  auto* zip = static_cast<TdZipFile*>(r->files[0].owner);
  if (--zip->pendingLoads <= 0) EndSave(zip);
}

int32_t ZipSave_FileLoaded(AsyncSaveLoadRequest* r, int32_t* asyncLoad) {
  *asyncLoad = -1;
  const AsyncSaveLoadFile& f = r->files[0];
  auto* zip = static_cast<TdZipFile*>(f.owner);
  if (r->status <= 0) {
    OutputConsole().Output("Couldn't load file: %s to add to zip: %s\n", f.name.c_str(), zip->outputPath.c_str());
    zip->status = -1;
  }
  if (--zip->pendingLoads > 0) return -1;
  if (zip->status < 0) {
    *asyncLoad = EventMap(zip->id, -1);
    EndSave(zip);
    return kAsyncSaveLoadEvent;
  }
  // Every source is in: the worker gets the bytes (the buffers go now) and builds the archive.
  auto* build = new ZipBuild{zip, {}, {}, false};
  for (ZipEntrySource& e : zip->entries) {
    std::vector<uint8_t> bytes;
    if (e.buffer >= 0 && TakeLoadedBytes(e.buffer, &bytes)) build->files.emplace_back(e.name, std::move(bytes));
    e.buffer = -1;
  }
  RunOnWorker(ZipSave_Build, build);
  return -1;
}

// ---- zip_unzip_async --------------------------------------------------------------------------

struct UnzipRequest {
  int32_t id = -1;
  std::string archivePath, target;
  std::vector<uint8_t> archive;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> items;
  std::atomic<int32_t> pendingWrites{0};
  int32_t status = 0;
  bool opened = false;
};

int32_t Unzip_FileWritten(AsyncSaveLoadRequest* r, int32_t* asyncLoad) {
  *asyncLoad = -1;
  auto* u = static_cast<UnzipRequest*>(r->files[0].owner);
  if (r->status <= 0) {
    OutputConsole().Output("Couldn't write file: %s\n", r->files[0].name.c_str());
    u->status = -1;
  }
  if (--u->pendingWrites > 0) return -1;
  *asyncLoad = EventMap(u->id, u->status);
  delete u;
  return kAsyncSaveLoadEvent;
}

void Unzip_WriteFiles(void* argument) {
  auto* u = static_cast<UnzipRequest*>(argument);
  if (!u->opened || u->items.empty()) {
    AsyncEvent_Post(EventMap(u->id, u->opened ? u->status : -1), kAsyncSaveLoadEvent);
    delete u;
    return;
  }
  u->pendingWrites = int32_t(u->items.size());
  auto items = std::move(u->items);
  for (auto& [path, bytes] : items) {
    const int32_t buffer = Buffer_CreateFromMemory(bytes.data(), int32_t(bytes.size()), false, eBuffer_Fixed, 1);
    const int32_t id = Buffer_Get(buffer)
                           ? AsyncSaveLoad_Save(buffer, path.c_str(), 0, -1, Unzip_FileWritten, u, false, "")
                           : -1;
    Buffer_Delete(buffer);  // the save has its own copy of the bytes
    if (id >= 0) continue;
    u->status = -1;
    if (--u->pendingWrites == 0) {
      AsyncEvent_Post(EventMap(u->id, u->status), kAsyncSaveLoadEvent);
      delete u;
      return;
    }
  }
}

void Unzip_Extract(void* argument) {
  auto* u = static_cast<UnzipRequest*>(argument);
  int error = 0;
  std::unique_ptr<ZipReader> archive = ZipReader::OpenBytes(u->archive.data(), u->archive.size(), &error);
  u->archive.clear();
  u->archive.shrink_to_fit();
  u->opened = archive != nullptr;
  if (!archive) OutputConsole().Output("Unable to open %s for decompression\n", u->archivePath.c_str());
  else
    Unzip_Entries(*archive, u->target, [u](const std::string& path, std::vector<uint8_t>& bytes) {
      u->items.emplace_back(path, std::move(bytes));
      return true;
    });
  MainThreadStep::Queue(Unzip_WriteFiles, u);  // (as the zip save's step)
}

// The unzip taken back before its archive was loaded: the archive's buffer and the unzip go.
void Unzip_Dropped(AsyncSaveLoadRequest* r) {
  Buffer_Delete(r->files[0].buffer);
  delete static_cast<UnzipRequest*>(r->files[0].owner);
}

int32_t Unzip_ZipLoaded(AsyncSaveLoadRequest* r, int32_t* asyncLoad) {
  *asyncLoad = -1;
  auto* u = static_cast<UnzipRequest*>(r->files[0].owner);
  u->id = r->id;
  if (r->status <= 0 || !TakeLoadedBytes(r->files[0].buffer, &u->archive)) {
    OutputConsole().Output("Couldn't load zip file: %s\n", u->archivePath.c_str());
    if (IBuffer* b = Buffer_Get(r->files[0].buffer); b && --b->refCount <= 0) Buffer_Delete(r->files[0].buffer);
    *asyncLoad = EventMap(u->id, -1);
    delete u;
    return kAsyncSaveLoadEvent;
  }
  RunOnWorker(Unzip_Extract, u);
  return -1;
}

// ---- names ------------------------------------------------------------------------------------

// An archive's full path: the save area's file when it exists there, else the bundle's when it
// exists there, else the save area's place for it. Empty when the sandbox refuses the name.
std::string ArchivePath(const char* name) {
  char path[1024] = "";
  if (LoadSave_SaveFileExists(name) || !LoadSave_FileExists(name)) LoadSave_ResolveSavePath(path, sizeof path, name);
  else LoadSave_ResolveBundlePath(path, sizeof path, name);
  return path;
}

std::string TargetPath(const char* name) {
  char path[1024] = "";
  LoadSave_ResolveSavePath(path, sizeof path, name);
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  return target;
}

// ---- builtins ---------------------------------------------------------------------------------

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  const std::string archive = ArchivePath(TdGS(args, 0));
  const std::string target = TargetPath(TdGS(args, 1));
  if (target.empty()) {
    OutputConsole().Output("Unable to open %s for decompression\n", archive.c_str());
    return;
  }
  result.SetReal(Unzip_File(archive.c_str(), target.c_str()));
}

void F_ZipUnzipAsync(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  if (Buffer_AsyncGroupActive()) {
    Error_Report(
        "zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
    return;
  }
  // Held until the request owns it: the arguments' texts and the buffer report when memory runs
  // out, and the report unwinds through here.
  auto u = std::make_unique<UnzipRequest>();
  u->archivePath = ArchivePath(TdGS(args, 0));
  u->target = TargetPath(TdGS(args, 1));
  if (u->target.empty()) return;
  const int32_t buffer = Buffer_Create(0, eBuffer_Grow, 1);
  const int32_t id = AsyncSaveLoad_Load(buffer, u->archivePath.c_str(), 0, -1, Unzip_ZipLoaded, u.get(), false, "",
                                        Unzip_Dropped);
  if (id < 0) {
    Buffer_Delete(buffer);
    return;
  }
  u.release();  // the request's now
  result.SetReal(id);
}

void F_ZipCreate(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  int32_t level = 0;
  if (argc > 0) {
    level = TdGI32(args, 0);
    if (level < 0 || level > 9) {
      OutputConsole().Output(
          "zip_create() - compression level must be between 0 and 9 but specified value was %d - reverting to "
          "default\n",
          level);
      level = 0;
    }
  }
  auto* zip = new TdZipFile;
  if (!zip) return Error_Report("zip_create() - no memory for the archive");
  zip->level = level;
  Builtin_ResultObject(result, zip);
}

void F_ZipAddFile(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  result.SetReal(-1);
  if (argc < 3) return Error_Report("zip_add_file() - wrong number of arguments passed to function");
  TdZipFile* zip = ZipArg(args, 0);
  if (!zip) return Error_Report("zip_add_file() - first argument should be zip file object");
  if (args[1].Kind() != VALUE_STRING)
    return Error_Report("zip_add_file() - second argument should be path to destination location in zip file");
  if (args[2].Kind() != VALUE_STRING)
    return Error_Report("zip_add_file() - third argument should be path to source file");
  if (zip->saving)
    return Error_Report("zip_add_file() - can't add new file as specified zip file is currently being saved");
  // The entry and its names live in standard containers: charged first (with the list's growth).
  const char* name = TdGS(args, 1);
  const char* source = TdGS(args, 2);
  const uint64_t grown = zip->entries.size() == zip->entries.capacity() ? 2 * zip->entries.capacity() + 1 : 0;
  if (!MemoryManager_ChargeMeter(grown * sizeof(ZipEntrySource) + strlen(name) + strlen(source) + 2)) return;
  ZipEntrySource e;
  e.name = name;
  e.source = source;
  e.option = argc > 3 ? TdGI32(args, 3) : 0;
  zip->entries.push_back(std::move(e));
  result.SetReal(0);
}

void F_ZipSave(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  result.SetReal(-1);
  if (Buffer_AsyncGroupActive())
    return Error_Report("zip_save() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
  if (argc != 2) return Error_Report("zip_save() - wrong number of arguments passed to function");
  TdZipFile* zip = ZipArg(args, 0);
  if (!zip) return Error_Report("zip_save() - first argument should be zip file object");
  if (args[1].Kind() != VALUE_STRING) return Error_Report("zip_save() - second argument should be output path");
  if (zip->saving)
    return Error_Report("zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
  GC_KeepAlive(zip);
  zip->outputPath = TdGS(args, 1);
  zip->saving = true;
  zip->status = 0;
  zip->id = -1;
  zip->DropEntryBuffers();
  zip->pendingLoads = int32_t(zip->entries.size());
  bool started = false;
  for (ZipEntrySource& e : zip->entries) {
    e.buffer = Buffer_Create(0, eBuffer_Grow, 1);
    const int32_t id =
        AsyncSaveLoad_Load(e.buffer, e.source.c_str(), 0, -1, ZipSave_FileLoaded, zip, false, "", ZipSave_LoadDropped);
    if (id < 0) {
      --zip->pendingLoads;
      Buffer_Delete(e.buffer);
      e.buffer = -1;
      zip->status = -1;
      continue;
    }
    if (!started) zip->id = id;
    started = true;
  }
  if (!started) {
    EndSave(zip);
    return;
  }
  result.SetReal(zip->id);
}

const BuiltinFunctionEntry kZipBuiltins[] = {
    {"zip_unzip", F_ZipUnzip, 2},
    {"zip_unzip_async", F_ZipUnzipAsync, 2},
    {"zip_create", F_ZipCreate, -1},
    {"zip_add_file", F_ZipAddFile, 3},
    {"zip_save", F_ZipSave, 2},
};

}  // namespace

void Zip_RegisterBuiltins() { BuiltinFunction_RegisterTable(BuiltinTable_Of(kZipBuiltins)); }
