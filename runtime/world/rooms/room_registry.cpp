// The room assets: the ROOM chunk reader (every offset and count checked against the file), the
// registry with its names and the room order, the live-room slots, and the rooms scripts add,
// duplicate and assign at run time.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/process_object.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/sprites/background.h"

namespace {

struct Registry {
  std::vector<CRoom*> assets;
  std::vector<char*> names;
  std::vector<CRoom*> live;
  std::vector<int32_t> order;
  int32_t lastInstanceId = 100000;
  int32_t lastTileId = 10000000;
};
// Made once and never destroyed: rooms still in it at exit stay reachable.
Registry& R() {
  static ProcessObject<Registry> r;
  return *r;
}

bool Valid(int32_t index) {
  return index >= 0 && index < int32_t(R().assets.size()) && R().assets[size_t(index)] != nullptr;
}

// ---- reading the chunk ----

// Reads at absolute offsets of the image; every read is checked.
struct ImageReader {
  const DataChunk& c;
  bool U32(uint32_t at, uint32_t* out) const { return c.Word(at, out); }
  int32_t I32(uint32_t at, bool* ok) const {
    uint32_t v = 0;
    if (!U32(at, &v)) *ok = false;
    return int32_t(v);
  }
  float F32(uint32_t at, bool* ok) const {
    uint32_t v = 0;
    if (!U32(at, &v)) *ok = false;
    float f;
    memcpy(&f, &v, 4);
    return f;
  }
  // A list at `at`: its count (checked to fit) and where its offsets begin. A zero offset is an
  // empty list.
  bool List(uint32_t at, uint32_t* count, uint32_t* first) const {
    *count = 0;
    *first = 0;
    if (at == 0) return true;
    if (!U32(at, count)) return false;
    if (*count > (c.ImageSize() - at - 4) / 4) return false;
    *first = at + 4;
    return true;
  }
};

CCode* CodeUnit(int32_t index) {
  if (index < 0) return nullptr;
  return Code_GetCode(Code_AddCode(index, 0));
}

// Whether a float converts to int32_t (truncated) within range; false for NaN.
bool FitsInt32(float v) { return v > -2147483904.0f && v < 2147483648.0f; }

// ReadEntry's answer for a code index of the wrong kind, whose error is recorded already.
const char kCodeKindRecorded[] = "";

const char* ReadEntry(CRoom* room, const DataChunk& c, uint32_t at, uint32_t index) {
  ImageReader in{c};
  bool ok = c.InImage(at, 88);
  if (!ok) return "its record lies outside the file";
  uint32_t nameAt = 0, captionAt = 0;
  in.U32(at, &nameAt);
  in.U32(at + 4, &captionAt);
  bool textOk = true;
  const char* name = c.String(nameAt, &textOk);
  if (!textOk) return "its name lies outside the file";
  const char* caption = c.String(captionAt, &textOk);
  if (!textOk) return "its caption lies outside the file";
  room->name = MemoryManager_StrDup(name ? name : "");
  room->caption = caption ? MemoryManager_StrDup(caption) : nullptr;
  room->width = in.I32(at + 8, &ok);
  room->height = in.I32(at + 12, &ok);
  room->speed = in.I32(at + 16, &ok);
  room->persistent = in.I32(at + 20, &ok) != 0;
  room->colour = in.I32(at + 24, &ok);
  room->showColour = in.I32(at + 28, &ok) != 0;
  const int32_t codeIndex = in.I32(at + 32, &ok);
  uint32_t word = 0;
  in.U32(at + 36, &word);
  const uint16_t flags = uint16_t(word & 0xFFFF);
  const int16_t roomVersion = int16_t(word >> 16);
  room->viewsEnabled = (flags & 1) != 0;
  room->clearViewBackground = (flags & 2) != 0;
  room->clearDisplayBuffer = (flags & 4) != 0;
  if (!ok) return "a field lies outside the file";
  if (!LoadGame_CheckCodeIndex(c, codeIndex, RoutineKind::RoomCreation, "room %u (%s): creation code", index,
                               room->name))
    return kCodeKindRecorded;
  if (LoadGame_State().codePresent || Code_GeneratedFunctionCount() > 0) {
    room->creationCodeText = MemoryManager_StrDup("");
    room->creationCode = CodeUnit(codeIndex);
  }
  const bool newer = GeneralInfo_Get().newerBehaviour;
  if (GeneralInfo_Get().formatVersion >= 6) {
    room->physicsEnabled = in.I32(at + 56, &ok) != 0;
    const float gravityX = in.F32(at + 76, &ok), gravityY = in.F32(at + 80, &ok);
    room->pixelsToMetres = in.F32(at + 84, &ok);
    // Gravity is kept in whole units, so it must convert to int; a physics room's scale
    // multiplies every position its world is given.
    if (!FitsInt32(gravityX) || !FitsInt32(gravityY)) return "its gravity is not a number within the range of whole numbers";
    room->gravityX = int32_t(gravityX);
    room->gravityY = int32_t(gravityY);
    if (room->physicsEnabled && !(std::isfinite(room->pixelsToMetres) && room->pixelsToMetres > 0))
      return "its pixels-to-metres scale is not a positive finite number";
  }

  // Backgrounds.
  uint32_t count = 0, first = 0;
  if (!in.List(in.I32(at + 40, &ok), &count, &first)) return "its background list lies outside the file";
  for (uint32_t i = 0; i < count && i < uint32_t(kRoomBackgroundSlots); ++i) {
    const uint32_t rec = uint32_t(in.I32(first + 4 * i, &ok));
    if (!c.InImage(rec, 40) || !LoadGame_ChargeRecord(c, 40, "room background", i))
      return "a background record lies outside the file";
    RoomBackground& b = room->backgrounds[i];
    b.visible = in.I32(rec, &ok) != 0;
    b.foreground = in.I32(rec + 4, &ok) != 0;
    b.index = in.I32(rec + 8, &ok);
    b.x = float(in.I32(rec + 12, &ok));
    b.y = float(in.I32(rec + 16, &ok));
    b.htiled = in.I32(rec + 20, &ok) != 0;
    b.vtiled = in.I32(rec + 24, &ok) != 0;
    b.hspeed = float(in.I32(rec + 28, &ok));
    b.vspeed = float(in.I32(rec + 32, &ok));
    b.blend = 0xFFFFFF;
    b.alpha = 1;
    if (in.I32(rec + 36, &ok) != 0)
      if (const CBackground* bg = Background_Get(b.index)) {
        if (bg->GetWidth() > 0) b.xscale = float(room->width) / float(bg->GetWidth());
        if (bg->GetHeight() > 0) b.yscale = float(room->height) / float(bg->GetHeight());
      }
  }

  // Views (and, in the newer behaviour, their cameras).
  if (!in.List(in.I32(at + 44, &ok), &count, &first)) return "its view list lies outside the file";
  for (uint32_t i = 0; i < count && i < uint32_t(kRoomViews); ++i) {
    const uint32_t rec = uint32_t(in.I32(first + 4 * i, &ok));
    if (!c.InImage(rec, 56) || !LoadGame_ChargeRecord(c, 56, "room view", i))
      return "a view record lies outside the file";
    RoomView& v = room->views[i];
    v.visible = in.I32(rec, &ok) != 0;
    v.xview = float(in.I32(rec + 4, &ok));
    v.yview = float(in.I32(rec + 8, &ok));
    v.wview = float(in.I32(rec + 12, &ok));
    v.hview = float(in.I32(rec + 16, &ok));
    v.xport = in.I32(rec + 20, &ok);
    v.yport = in.I32(rec + 24, &ok);
    v.wport = in.I32(rec + 28, &ok);
    v.hport = in.I32(rec + 32, &ok);
    v.hborder = in.I32(rec + 36, &ok);
    v.vborder = in.I32(rec + 40, &ok);
    v.hspeed = in.I32(rec + 44, &ok);
    v.vspeed = in.I32(rec + 48, &ok);
    v.object = in.I32(rec + 52, &ok);
    v.angle = 0;
    if (newer) {
      const CCamera* camera = CCameraManager::CreateFromViewRecord(&v);
      if (!camera) return "there is no memory for a view's camera";
      v.camera = camera->id;
    }
  }

  // Placed instances and legacy tiles.
  room->data = new RoomData;
  if (!room->data) return "there is no memory for its records";
  room->data->speed = room->speed;
  if (!in.List(in.I32(at + 48, &ok), &count, &first)) return "its instance list lies outside the file";
  room->data->instances.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t rec = uint32_t(in.I32(first + 4 * i, &ok));
    if (!c.InImage(rec, 48) || !LoadGame_ChargeRecord(c, 48, "placed instance", i))
      return "a placed instance record lies outside the file";
    RoomInstanceRecord r;
    r.x = in.I32(rec, &ok);
    r.y = in.I32(rec + 4, &ok);
    r.object = in.I32(rec + 8, &ok);
    r.id = in.I32(rec + 12, &ok);
    const int32_t creation = in.I32(rec + 16, &ok), preCreate = in.I32(rec + 44, &ok);
    if (!LoadGame_CheckCodeIndex(c, creation, RoutineKind::InstanceCreation,
                                 "room %u (%s): placed instance %u: creation code", index, room->name, i) ||
        !LoadGame_CheckCodeIndex(c, preCreate, RoutineKind::InstanceCreation,
                                 "room %u (%s): placed instance %u: pre-creation code", index, room->name, i))
      return kCodeKindRecorded;
    r.creationCode = CodeUnit(creation);
    r.xscale = in.F32(rec + 20, &ok);
    r.yscale = in.F32(rec + 24, &ok);
    r.imageSpeed = in.F32(rec + 28, &ok);
    r.imageIndex = in.I32(rec + 32, &ok);
    r.colour = uint32_t(in.I32(rec + 36, &ok));
    r.angle = in.F32(rec + 40, &ok);
    r.preCreateCode = CodeUnit(preCreate);
    if (!std::isfinite(r.xscale) || !std::isfinite(r.yscale) || !std::isfinite(r.angle))
      return "a placed instance's scale or angle is not a finite number";
    room->data->instances.push_back(r);
  }
  if (!in.List(in.I32(at + 52, &ok), &count, &first)) return "its tile list lies outside the file";
  room->data->tiles.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t rec = uint32_t(in.I32(first + 4 * i, &ok));
    if (!c.InImage(rec, 48) || !LoadGame_ChargeRecord(c, 48, "legacy tile", i))
      return "a tile record lies outside the file";
    RoomTileRecord t;
    t.x = in.I32(rec, &ok);
    t.y = in.I32(rec + 4, &ok);
    t.background = in.I32(rec + 8, &ok);
    t.left = in.I32(rec + 12, &ok);
    t.top = in.I32(rec + 16, &ok);
    t.width = in.I32(rec + 20, &ok);
    t.height = in.I32(rec + 24, &ok);
    t.depth = in.I32(rec + 28, &ok);
    t.id = in.I32(rec + 32, &ok);
    t.xscale = in.F32(rec + 36, &ok);
    t.yscale = in.F32(rec + 40, &ok);
    t.colour = uint32_t(in.I32(rec + 44, &ok));
    room->data->tiles.push_back(t);
  }

  if (roomVersion >= 2) {
    uint32_t layers = 0;
    if (!in.U32(at + 88, &layers)) return "its layer list lies outside the file";
    const char* error = nullptr;
    if (layers && !Layer_BuildFromRoomData(room, c, layers, &error)) return error;
  }
  if (roomVersion >= 3) {
    uint32_t sequences = 0;
    if (!c.InImage(at, 96) || !in.U32(at + 92, &sequences))
      return "its sequence list lies outside the file";
    if (!in.List(sequences, &count, &first)) return "its sequence list lies outside the file";
    // The list holds sequence indices (the sequence chunk comes before the rooms); the layer gets
    // an element for each one that names a sequence, instantiated when the room starts.
    std::vector<int32_t> indices(count);
    for (uint32_t i = 0; i < count; ++i) indices[i] = in.I32(first + 4 * i, &ok);
    Layer_AddRoomSequences(room, indices.data(), count);
  }
  return ok ? nullptr : "a field lies outside the file";
}

void FreeNames() {
  for (char* n : R().names) MM_FREE(n);
  R().names.clear();
}

}  // namespace

// ---- the registry ----

CRoom* Room_GetByIndex(int32_t index) { return Valid(index) ? R().assets[size_t(index)] : nullptr; }
bool Room_Exists(int32_t index) { return Valid(index); }
int32_t Room_GetCount() { return int32_t(R().assets.size()); }
int32_t Room_CountExisting() {
  int32_t n = 0;
  for (CRoom* r : R().assets) n += r != nullptr;
  return n;
}
void Room_ReportTables(MeteredTables& tables) { tables.Table("rooms", size_t(Room_CountExisting())); }
const char* Room_GetName(int32_t index) {
  return Valid(index) && R().names[size_t(index)] ? R().names[size_t(index)] : "<undefined>";
}
int32_t Room_FindByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < R().assets.size(); ++i)
    if (R().assets[i] && R().names[i] && strcmp(R().names[i], name) == 0) return int32_t(i);
  return -1;
}
void Room_ListIndices(std::vector<int32_t>& out) {
  for (size_t i = 0; i < R().assets.size(); ++i)
    if (R().assets[i]) out.push_back(int32_t(i));
}

int32_t Room_First() { return R().order.empty() ? -1 : R().order.front(); }
int32_t Room_Last() { return R().order.empty() ? -1 : R().order.back(); }
int32_t Room_Next(int32_t room) {
  const std::vector<int32_t>& o = R().order;
  for (int32_t i = int32_t(o.size()) - 2; i >= 0; --i)
    if (o[size_t(i)] == room) return o[size_t(i) + 1];
  return -1;
}
int32_t Room_Previous(int32_t room) {
  const std::vector<int32_t>& o = R().order;
  for (size_t i = 1; i < o.size(); ++i)
    if (o[i] == room) return o[i - 1];
  return -1;
}
void Room_SetOrder(const std::vector<int32_t>& order) { R().order = order; }

void Room_SetLastInstanceId(int32_t n) { R().lastInstanceId = n; }
void Room_SetLastTileId(int32_t n) { R().lastTileId = n; }
int32_t Room_LastInstanceId() { return R().lastInstanceId; }
int32_t Room_LastTileId() { return R().lastTileId; }
int32_t Room_NextInstanceId() {
  // A saved game may hold the counter at the end of its range; the data file's is refused there.
  if (R().lastInstanceId == INT32_MAX) {
    Error_Report("No instance id is left for a new instance");
    return INT32_MAX;
  }
  return ++R().lastInstanceId;
}

void Room_Init() {
  for (CRoom*& r : R().assets) {
    Room_Delete(r);
    r = nullptr;
  }
  R().assets.clear();
  FreeNames();
  R().order.clear();
  Layer_ResetState();
  CCameraManager::FreeAll();
  if (GeneralInfo_Get().newerBehaviour) Camera_CreateDefault();
}

bool Room_Load(const DataChunk& c) {
  uint32_t count = 0;
  if (!c.ReadU32(0, &count) || count > (c.length - 4) / 4) {
    LoadGame_ChunkError(c, "room count %u does not fit in the chunk", count);
    return false;
  }
  for (CRoom*& r : R().assets) Room_Delete(r);
  FreeNames();
  R().assets.assign(count, nullptr);
  R().names.assign(count, nullptr);
  // The room order and the id counters come with the general information, read before.
  const GeneralInfo& gi = GeneralInfo_Get();
  // New instances take ids past the last one: a last id at or past the end of the int32 range
  // would leave them none.
  if (gi.lastInstanceId >= uint32_t(INT32_MAX)) {
    LoadGame_ChunkError(c, "the last instance id %u leaves no id for the instances made at run time", gi.lastInstanceId);
    return false;
  }
  R().order = gi.roomOrder;
  R().lastInstanceId = int32_t(gi.lastInstanceId);
  R().lastTileId = int32_t(gi.lastTileId);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    c.ReadU32(4 + 4 * i, &at);
    if (at == 0) continue;
    CRoom* room = Room_New();
    const char* error = LoadGame_ChargeRecord(c, 96, "room", i) ? ReadEntry(room, c, at, i) : "the load budget is spent";
    if (error) {
      Room_Delete(room);
      if (error != kCodeKindRecorded) LoadGame_ChunkError(c, "room %u at offset %u: %s", i, at, error);
      return false;
    }
    R().assets[i] = room;
    R().names[i] = MemoryManager_StrDup(room->name);
  }
  CCameraManager::SetSearchStartToLast();
  return true;
}

bool Room_Prepare() { return true; }

void Room_FreeLiveRooms() {
  for (CRoom*& r : R().live) {
    if (r == g_RunRoom) Room_SetCurrent(nullptr, -1);
    Room_Delete(r);
    r = nullptr;
  }
  R().live.clear();
}

void Room_FreeAll() {
  Room_FreeLiveRooms();
  for (CRoom*& r : R().assets) Room_Delete(r);
  R().assets.clear();
  FreeNames();
  R().order.clear();
  CCameraManager::FreeAll();
}

CRoom* Room_GetLive(int32_t index) {
  return index >= 0 && index < int32_t(R().live.size()) ? R().live[size_t(index)] : nullptr;
}
CRoom* Room_TakeLive(int32_t index) {
  CRoom* r = Room_GetLive(index);
  if (r) R().live[size_t(index)] = nullptr;
  return r;
}
void Room_SetLive(int32_t index, CRoom* room) {
  if (index < 0) return;
  if (index >= int32_t(R().live.size())) R().live.resize(size_t(index) + 1, nullptr);
  R().live[size_t(index)] = room;
}
int32_t Room_LiveSlotCount() { return int32_t(R().live.size()); }

// ---- rooms made at run time ----

namespace {
// Frees a room made here that is not to be kept, with the cameras copied for its views.
void Discard(CRoom* room) {
  if (GeneralInfo_Get().newerBehaviour)
    for (const RoomView& v : room->views) CCameraManager::Release(v.camera);
  Room_Delete(room);
}

// Takes back a room a failed bounded run (a debugger's watch) added: the slot is given up when
// it is the last (the next room takes its number again), else left empty.
void TakeBackAdded(int64_t what) {
  const int32_t index = int32_t(what);
  if (!Valid(index)) return;  // deleted already
  Discard(R().assets[size_t(index)]);
  MM_FREE(R().names[size_t(index)]);
  R().assets[size_t(index)] = nullptr;
  R().names[size_t(index)] = nullptr;
  if (size_t(index) + 1 == R().assets.size()) {
    R().assets.pop_back();
    R().names.pop_back();
  }
}

// The room in a new slot under its own name; -1, with the room freed, without memory for it.
int32_t Append(CRoom* room) {
  const int32_t index = int32_t(R().assets.size());
  char name[32];
  snprintf(name, sizeof name, "__newroom%d", index);
  MM_FREE(room->name);
  room->name = MemoryManager_StrDup(name);
  char* listed = MemoryManager_StrDup(name);
  if (!room->name || !listed) {
    MM_FREE(listed);
    Discard(room);
    return -1;
  }
  R().assets.push_back(room);
  R().names.push_back(listed);
  // (A room is given out as a number.)
  Metered_NoteCreated(TakeBackAdded, index, MeteredName::Number(REFTYPE_ROOM, index));
  return index;
}
}  // namespace

int32_t Room_Add() {
  CRoom* room = Room_New();
  if (!room) return -1;
  room->data = new RoomData;
  if (!room->data) {
    Room_Delete(room);
    return -1;
  }
  room->data->speed = 30;
  room->runtimeCreated = true;
  return Append(room);
}

int32_t Room_Duplicate(int32_t index) {
  if (!Valid(index)) return -1;
  CRoom* room = Room_New();
  if (!room) return -1;
  room->runtimeCreated = true;
  if (!Room_CopyFrom(room, R().assets[size_t(index)], false, false)) {
    Discard(room);
    return -1;
  }
  return Append(room);
}

bool Room_Assign(int32_t index, int32_t source) {
  if (!Valid(index) || !Valid(source) || index == source) return Valid(index) && Valid(source);
  // The room becomes a copy of the source's contents; no instance is made here (it would live
  // outside any running room): the placed records are copied, and entering the room makes them.
  // Without memory for any of it the room stays as it was.
  CRoom* room = Room_New();
  if (!room) return false;
  const bool whole = Room_CopyFrom(room, R().assets[size_t(source)], false, false);
  MM_FREE(room->name);
  room->name = MemoryManager_StrDup(R().names[size_t(index)]);
  if (!whole || (!room->name && R().names[size_t(index)])) {
    Discard(room);
    return false;
  }
  Room_Delete(R().assets[size_t(index)]);
  R().assets[size_t(index)] = room;
  return true;
}
