// Asynchronous buffer saves and loads: the requests, the script group and the work the
// asynchronous pass does for them.
#include "runtime/net/save_load/async_save_load.h"

#include <cstring>
#include <utility>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_async_options.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"

namespace {

// The open script group: its name (empty optional: none open) and what waits in it.
struct Group {
  bool open = false;
  std::string name;
  std::vector<AsyncSaveLoadFile> loads, saves;
  uint64_t opened = 0;  // which opening this is, for a take-back
};
Group g_group;
uint64_t g_lastQueuing = 0;  // numbers the group's openings and its files' queuings

// The take-back of a file a failed bounded run queued in the open group: it leaves the group as
// if never queued, and a load gives its buffer's reference back. (Gone already when the group's
// end took it into a request, which its own take-back drops.)
void Unqueue(int64_t queuing) {
  for (std::vector<AsyncSaveLoadFile>* files : {&g_group.loads, &g_group.saves})
    for (auto f = files->begin(); f != files->end(); ++f) {
      if (f->queued != uint64_t(queuing)) continue;
      if (files == &g_group.loads)
        if (IBuffer* b = Buffer_Get(f->buffer); b && b->refCount > 0) --b->refCount;
      files->erase(f);
      return;
    }
}

// The groups with nothing in them that metered code ended, newest last, for a failed run's
// take-back to open again (kept in the system heap, outside the meter; a run that succeeds
// leaves its entry behind, and only the last few are kept).
struct EndedEmpty {
  uint64_t opened;
  std::string name;
  int32_t accountIndex;
};
std::vector<EndedEmpty>& EmptyGroupsEnded() {
  static std::vector<EndedEmpty>* ended = new std::vector<EndedEmpty>;  // lives for the process
  if (ended->size() > 16) ended->erase(ended->begin(), ended->end() - 16);
  return *ended;
}
void ReopenEmpty(int64_t opened) {
  std::vector<EndedEmpty>& ended = EmptyGroupsEnded();
  for (auto e = ended.begin(); e != ended.end(); ++e) {
    if (e->opened != uint64_t(opened)) continue;
    if (!g_group.open) {
      g_group.open = true;
      g_group.name = e->name;
      g_group.opened = e->opened;
      BufferAsync_Options().accountIndex = e->accountIndex;
    }
    ended.erase(e);
    return;
  }
}

bool IsAbsolute(const std::string& name) {
  const size_t n = name.size();
  if (n > 2 && name[1] == ':' && (name[2] == '\\' || name[2] == '/')) return true;
  return n > 0 && (name[0] == '\\' || name[0] == '/');
}

std::string PathOf(const std::string& folder, const std::string& name, bool noFolder) {
  if (noFolder || folder.empty() || IsAbsolute(name)) return name;
  return folder + "/" + name;
}

// Copies the file's bytes into the buffer at the offset: a grow buffer grows to hold them, any
// other keeps its size and takes what fits.
void CopyIn(IBuffer* b, const uint8_t* data, int32_t length, int32_t count, int32_t offset) {
  if (count < 0 || count > length) count = length;
  if (offset < 0) offset = 0;
  const int64_t end = int64_t(offset) + count;
  if (b->Type() == eBuffer_Grow && end > b->Size() && (end > INT32_MAX || b->Resize(int32_t(end)) < 0)) return;
  if (offset >= b->Size()) return;
  if (end > b->Size()) count = b->Size() - offset;
  if (count <= 0) return;
  std::memcpy(b->Data() + offset, data, size_t(count));
  b->RaiseUsedSize(int64_t(offset) + count);
}

uint8_t* ReadFromEitherArea(const std::string& path, int32_t* length) {
  if (LoadSave_SaveFileExists(path.c_str())) return LoadSave_ReadSaveFile(path.c_str(), length, 0);
  return LoadSave_ReadBundleFile(path.c_str(), length);
}

// The asynchronous pass's step for a request: every file, then the request is finished.
void Process(HttpRequest* base) {
  auto* r = static_cast<AsyncSaveLoadRequest*>(base);
  std::string folder = r->group;
  if (r->isSave && !r->group.empty()) {
    char path[1024];
    folder = LoadSave_ResolveSavePath(path, sizeof path, r->group.c_str()) == 0 ? path : "";
    // A group name the save area refuses writes nothing.
    if (folder.empty()) r->status = 0;
  }
  for (AsyncSaveLoadFile& f : r->files) {
    if (r->isSave) {
      if (!r->noFolder && folder.empty()) continue;
      const std::string path = PathOf(folder, f.name, r->noFolder);
      if (!LoadSave_WriteSaveFile(path.c_str(), f.data.data(), int32_t(f.data.size()))) r->status = 0;
      continue;
    }
    int32_t length = 0;
    uint8_t* data = ReadFromEitherArea(PathOf(folder, f.name, r->noFolder), &length);
    if (!data) data = ReadFromEitherArea(f.name, &length);
    if (!data) {
      r->status = 0;
      continue;
    }
    if (IBuffer* b = Buffer_Get(f.buffer)) CopyIn(b, data, length, f.size, f.offset);
    MM_FREE(data);
  }
  r->state = HTTP_STATE_FINISHED;
}

int32_t Deliver(HttpRequest* base, void*, int32_t* asyncLoad) {
  auto* r = static_cast<AsyncSaveLoadRequest*>(base);
  r->completed = true;
  return r->completion(r, asyncLoad);
}

// The cleanup of a request: one that goes uncompleted gives back what it holds.
void Abandon(HttpRequest* base) {
  auto* r = static_cast<AsyncSaveLoadRequest*>(base);
  if (r->completed) return;
  r->ReleaseReferences();
  if (r->onDrop) r->onDrop(r);
}

void ReleaseLoadReference(int32_t index) {
  if (index < 0 || index >= Buffer_TableLength()) {
    OutputConsole().Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
    return;
  }
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    OutputConsole().Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
    return;
  }
  if (--b->refCount < 0) {
    OutputConsole().Output("Decrementing buffer ref count to less than zero\n");
    b->refCount = 0;
  }
}

// The group a request ends, for the take-back of one a failed bounded run made (opened 0: none).
struct EndedGroup {
  uint64_t opened = 0;
  int32_t accountIndex = -1;
};

int32_t Start(bool isSave, std::vector<AsyncSaveLoadFile> files, const char* group,
              AsyncSaveLoadCompletion completion, AsyncSaveLoadDropped onDrop, EndedGroup ended = {}) {
  if (!isSave) {
    const size_t n = files.size();
    bool bundle = false;
    if (n > 1)
      for (const AsyncSaveLoadFile& f : files) {
        OutputConsole().Output("LOAD: checking file %s\n", f.name.c_str());
        bundle |= LoadSave_FileExists(f.name.c_str());
      }
    OutputConsole().Output("LOAD: numFiles %d, numBundleFiles %d\n", int32_t(n), bundle ? 1 : 0);
    if (bundle) {
      for (const AsyncSaveLoadFile& f : files) ReleaseLoadReference(f.buffer);
      Error_Report("Do not mix buffer loads from bundle and savedata in one group.");
      return -1;
    }
  }
  auto* r = new AsyncSaveLoadRequest(std::move(files), group, isSave, completion ? completion : AsyncSaveLoad_Complete,
                                     onDrop);
  if (!r) {
    // (A new-expression that got no block evaluated none of its arguments: the files are here.)
    if (!isSave)
      for (const AsyncSaveLoadFile& f : files) ReleaseLoadReference(f.buffer);
    return -1;
  }
  r->endedGroup = ended.opened;
  r->groupAccountIndex = ended.accountIndex;
  if (!Http_Link(r, true)) {
    r->ReleaseReferences();
    delete r;
    return -1;
  }
  return r->id;
}

bool CheckBuffer(int32_t index) {
  if (Buffer_Get(index)) return true;
  Error_Report("Illegal Buffer Index %d", index);
  return false;
}

int32_t Queue(bool isSave, AsyncSaveLoadFile file, AsyncSaveLoadCompletion completion, bool grouped,
              const char* group, AsyncSaveLoadDropped onDrop) {
  if (!grouped) {
    std::vector<AsyncSaveLoadFile> one;
    one.push_back(std::move(file));
    return Start(isSave, std::move(one), group ? group : "", completion, onDrop);
  }
  std::vector<AsyncSaveLoadFile>& waiting = isSave ? g_group.saves : g_group.loads;
  file.queued = ++g_lastQueuing;
  const uint64_t queuing = file.queued;
  waiting.insert(waiting.begin(), std::move(file));
  if (g_group.open) {
    Metered_NoteCreated(Unqueue, int64_t(queuing));
    return -1;
  }
  std::vector<AsyncSaveLoadFile> files = std::move(waiting);
  g_group.loads.clear();
  g_group.saves.clear();
  return Start(isSave, std::move(files), group ? group : "default", completion, nullptr);
}

}  // namespace

AsyncSaveLoadRequest::AsyncSaveLoadRequest(std::vector<AsyncSaveLoadFile> requestFiles, const char* groupName,
                                           bool save, AsyncSaveLoadCompletion done, AsyncSaveLoadDropped dropped)
    : HttpRequest(nullptr, 0, Deliver, Abandon, nullptr),
      files(std::move(requestFiles)),
      group(groupName ? groupName : ""),
      isSave(save),
      noFolder(group.empty()),
      completion(done),
      onDrop(dropped) {
  step = Process;
}

void AsyncSaveLoadRequest::Drop() {
  // (A group is open again only when the run opened another after it ended this one and that
  // one is not closed yet: newer, its take-back has closed it by now.)
  if (!endedGroup || g_group.open) return HttpRequest::Drop();
  Http_Unlink(this);
  g_group.open = true;
  g_group.name = group;
  g_group.opened = endedGroup;
  // (The files keep the load references they hold: the group holds them again.)
  (isSave ? g_group.saves : g_group.loads) = std::move(files);
  BufferAsync_Options().accountIndex = groupAccountIndex;
  delete this;
}

void AsyncSaveLoadRequest::ReleaseReferences() {
  if (isSave) return;
  for (const AsyncSaveLoadFile& f : files)
    if (IBuffer* b = Buffer_Get(f.buffer); b && b->refCount > 0) --b->refCount;
}

int32_t AsyncSaveLoad_Save(int32_t buffer, const char* file, int32_t offset, int32_t size,
                           AsyncSaveLoadCompletion completion, void* owner, bool grouped, const char* group,
                           AsyncSaveLoadDropped onDrop) {
  if (grouped && !g_group.loads.empty()) {
    Error_Report("mixing async save and loads in the same group");
    return -1;
  }
  if (!CheckBuffer(buffer)) return -1;
  IBuffer* b = Buffer_Get(buffer);
  const int32_t used = b->UsedSize();
  const int32_t at = offset < 0 ? 0 : (offset > used ? used : offset);
  const int32_t count = size < 0 || int64_t(at) + size > used ? used - at : size;
  AsyncSaveLoadFile f;
  f.buffer = buffer;
  f.name = file ? file : "";
  f.data.assign(b->Data() + at, b->Data() + at + count);
  f.size = count;
  f.offset = at;
  f.owner = owner;
  return Queue(true, std::move(f), completion, grouped, group, onDrop);
}

int32_t AsyncSaveLoad_Load(int32_t buffer, const char* file, int32_t offset, int32_t size,
                           AsyncSaveLoadCompletion completion, void* owner, bool grouped, const char* group,
                           AsyncSaveLoadDropped onDrop) {
  if (grouped && !g_group.saves.empty()) {
    Error_Report("mixing async save and loads in the same group");
    return -1;
  }
  if (!CheckBuffer(buffer)) return -1;
  ++Buffer_Get(buffer)->refCount;
  AsyncSaveLoadFile f;
  f.buffer = buffer;
  f.name = file ? file : "";
  f.size = size;
  f.offset = offset;
  f.owner = owner;
  return Queue(false, std::move(f), completion, grouped, group, onDrop);
}

int32_t AsyncSaveLoad_Complete(AsyncSaveLoadRequest* r, int32_t* asyncLoad) {
  if (!r->isSave)
    for (const AsyncSaveLoadFile& f : r->files) ReleaseLoadReference(f.buffer);
  *asyncLoad = DSMap_CreateWithEntries(3, "id", double(r->id), nullptr, "status", double(r->status), nullptr,
                                       "error", double(r->error), nullptr);
  return kAsyncSaveLoadEvent;
}

bool Buffer_AsyncGroupActive() { return g_group.open; }

void AsyncSaveLoad_GroupBegin(const char* name) {
  if (g_group.open) {
    Error_Report("only one buffer group at a time");
    return;
  }
  if (!name || strpbrk(name, " \t\r\n\\/")) {
    Error_Report("Group name should not contain whitespace or slash characters.");
    return;
  }
  g_group.open = true;
  g_group.name = name;
  g_group.opened = ++g_lastQueuing;
  // (What a failed run queued in the group it opened has left it by then: newer, taken back first.)
  Metered_NoteCreated(
      [](int64_t opened) {
        if (g_group.open && g_group.opened == uint64_t(opened)) AsyncSaveLoad_ResetGroup();
      },
      int64_t(g_group.opened));
}

int32_t AsyncSaveLoad_GroupEnd() {
  if (!g_group.open) {
    Error_Report("no matching buffer_group_begin");
    return -1;
  }
  // The group closes whatever happens below (a refused start raises its error afterwards).
  Group group = std::move(g_group);
  g_group = Group{};
  const int32_t accountIndex = BufferAsync_Options().accountIndex;
  BufferAsync_Options().accountIndex = -1;
  const bool isSave = group.loads.empty();
  std::vector<AsyncSaveLoadFile>& files = isSave ? group.saves : group.loads;
  if (files.empty()) {
    // A failed bounded run that ended a group with nothing in it leaves it open again, as it was.
    if (MemoryManager_MeterOn()) {
      EmptyGroupsEnded().push_back(EndedEmpty{group.opened, group.name, accountIndex});
      Metered_NoteCreated(ReopenEmpty, int64_t(group.opened));
    }
    Error_Report("no content in group to save");
    return -1;
  }
  return Start(isSave, std::move(files), group.name.c_str(), nullptr, nullptr, EndedGroup{group.opened, accountIndex});
}

void AsyncSaveLoad_ResetGroup() {
  for (const AsyncSaveLoadFile& f : g_group.loads) ReleaseLoadReference(f.buffer);
  g_group = Group{};
}

namespace {
// A group a game began and never ended goes with it (the frame loop's game end drops it too, but
// a headless game is unloaded without one).
const GameReset kNoOpenGroup("open buffer group", AsyncSaveLoad_ResetGroup);
}  // namespace
