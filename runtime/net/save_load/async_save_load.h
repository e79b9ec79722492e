// Asynchronous buffer saves and loads: a request saves buffers' bytes to files, or loads files
// into buffers, and its outcome arrives later as a "Save-Load" event (Other 72) whose async_load
// map holds "id", "status" (1 every file done, 0 some failed) and "error" (always 0).
//
// A request is a record of the asynchronous request list (runtime/net/http_requests.h) and shares
// its id counter with the HTTP requests; the asynchronous pass of the next step does its file
// work (on the main thread), runs its completion and fires the event. Scripts gather several
// saves, or several loads, into one request between buffer_async_group_begin and
// buffer_async_group_end: the group's name is the folder, inside the save area, of its files
// ("default" outside a group). Archive code starts requests of its own with a completion routine
// (no folder, not grouped).
//
// A save copies the bytes when it is asked for, so later changes to the buffer do not reach the
// file; a load keeps one reference on its buffer until its completion, so buffer_delete refuses
// to free it meanwhile. Files are written through the save area's atomic write and read from the
// save area first, then the bundle. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/net/http_requests.h"

constexpr int32_t kAsyncSaveLoadEvent = 72;

// One file of a request.
struct AsyncSaveLoadFile {
  int32_t buffer = -1;
  std::string name;
  std::vector<uint8_t> data;  // a save's bytes, copied at the request
  int32_t size = -1;          // load: bytes to copy from the file (negative: all)
  int32_t offset = 0;         // save: where the bytes came from; load: where they go
  void* owner = nullptr;      // the caller's completion data (archive requests)
  uint64_t queued = 0;        // while it waits in the open group: which queuing put it there
};

struct AsyncSaveLoadRequest;
// Called once the request's files were processed: writes the event map's index to *asyncLoad
// and returns the Other event subtype to fire (below 60: none).
typedef int32_t (*AsyncSaveLoadCompletion)(AsyncSaveLoadRequest* request, int32_t* asyncLoad);
// Called instead for a request that goes before it was completed (a failed bounded run made it,
// or the game ends first): it frees what the completion would have (the owners); no event comes.
typedef void (*AsyncSaveLoadDropped)(AsyncSaveLoadRequest* request);

struct AsyncSaveLoadRequest : HttpRequest {
  // The record's cleanup, for a request that goes before its completion ran, gives back the
  // load references on the buffers still there and runs onDrop.
  AsyncSaveLoadRequest(std::vector<AsyncSaveLoadFile> files, const char* group, bool isSave,
                       AsyncSaveLoadCompletion completion, AsyncSaveLoadDropped onDrop);
  // Gives back the references a load holds on its buffers (those still there).
  void ReleaseReferences();
  // The take-back of a request a failed bounded run made. One that ended a group the run did not
  // open (the game's) opens it again as it was, with its files and their references: the game's
  // own end of it then finds it, where the group and what waited in it went with the request.
  void Drop() override;
  std::vector<AsyncSaveLoadFile> files;
  std::string group;  // "default" for scripts outside a group; "" for archive requests
  bool isSave;
  int32_t status = 1;  // 0 once a file failed
  int32_t error = 0;
  bool noFolder;       // the group name is empty: file names are used as they are
  AsyncSaveLoadCompletion completion;
  AsyncSaveLoadDropped onDrop;
  bool completed = false;  // the completion ran (it owns what the owners hold from then on)
  // Made by a group's end: which opening of the group it was (0: none) and the group's account
  // index, for Drop to open it again.
  uint64_t endedGroup = 0;
  int32_t groupAccountIndex = -1;
};

// A save of the buffer's [offset, offset + size) (clamped to its used bytes; size < 0 to the
// end). Grouped requests wait in the open group (-1), or start at once in the folder "default"
// when no group is open; ungrouped ones start a request of their own (with onDrop). The request
// id, or -1 (also when no memory could be had for the request).
// Runtime errors: "mixing async save and loads in the same group", "Illegal Buffer Index %d".
int32_t AsyncSaveLoad_Save(int32_t buffer, const char* file, int32_t offset, int32_t size,
                           AsyncSaveLoadCompletion completion, void* owner, bool grouped, const char* group,
                           AsyncSaveLoadDropped onDrop = nullptr);
// A load of the file into the buffer at offset (size < 0: the whole file); the same rules.
int32_t AsyncSaveLoad_Load(int32_t buffer, const char* file, int32_t offset, int32_t size,
                           AsyncSaveLoadCompletion completion, void* owner, bool grouped, const char* group,
                           AsyncSaveLoadDropped onDrop = nullptr);
// The default completion: load references released, the map {"id", "status", "error"}, 72.
int32_t AsyncSaveLoad_Complete(AsyncSaveLoadRequest* request, int32_t* asyncLoad);

// The script group: open between buffer_async_group_begin and buffer_async_group_end. What a
// failed bounded run (a debugger's watch) did to it is taken back with the run's creations: a
// file it queued leaves the group (a load's reference given back), a group it opened closes,
// and a group it ended opens again as it was (its name and files), as if none had been asked
// for.
bool Buffer_AsyncGroupActive();
// Runtime errors: "only one buffer group at a time", "Group name should not contain whitespace
// or slash characters.".
void AsyncSaveLoad_GroupBegin(const char* name);
// Starts the group's request; its id or -1. Runtime errors: "no matching buffer_group_begin",
// "no content in group to save", "Do not mix buffer loads from bundle and savedata in one
// group.". The group is closed whatever the outcome.
int32_t AsyncSaveLoad_GroupEnd();
// Drops an open group and what waits in it (game end).
void AsyncSaveLoad_ResetGroup();
