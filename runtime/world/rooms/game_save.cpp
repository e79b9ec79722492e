// The runtime's saved game: the record's framing, the pending load and its application between
// frames. The blocks inside belong to their areas (globals through the world's hooks, cameras,
// rooms, input).
#include "runtime/world/rooms/game_save.h"

#include <memory>

#include "runtime/code/game_state.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/game_data_services.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/files/saved_values.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/dispatch/draw_switch.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

namespace {

constexpr int32_t kSaveBufferSize = 131072;

// The pending load: a buffer of our own (game_load) or a script's buffer held by its index and
// a reference (game_load_buffer), so that buffer_delete refuses to free it before the next frame.
struct PendingLoad {
  bool pending = false;
  std::unique_ptr<IBuffer> own;
  int32_t scriptIndex = -1;
  IBuffer* script = nullptr;
};
PendingLoad g_pending;

void Notify(bool save) {
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(2, save ? "Save game" : "Load game");
}

const char* CaptionText(const SharedString* s) { return s ? s->text : ""; }

void WriteHeader(IBuffer* b) {
  using namespace saved_io;
  SaveS32(b, kGameSaveVersion);
  SaveS32(b, int32_t(GameData_Services().gameId));
  SaveS32(b, Room_CurrentIndex());
  SaveS32(b, Room_PendingRequest());
  SaveS32(b, Room_TransitionKind());
  SaveS32(b, g_Score);
  SaveBool(b, g_ShowScore != 0);
  SaveBool(b, g_ShowScoreSet != 0);
  SaveText(b, CaptionText(g_CaptionScore));
  SaveS32(b, g_Lives);
  SaveBool(b, g_ShowLives != 0);
  SaveText(b, CaptionText(g_CaptionLives));
  b->Write(eBuffer_F64, &g_Health);
  SaveBool(b, g_ShowHealth != 0);
  SaveText(b, CaptionText(g_CaptionHealth));
  SaveS32(b, g_CursorSprite);
  SaveS32(b, g_FrameCounter);
  SaveBool(b, World_DrawEventsEnabled());
}

// The header as read, applied only once every block has been taken.
struct Header {
  int32_t gameId = 0, room = -1, request = -1, transition = 0, score = 0;
  bool showScore = false, showScoreSet = false;
  int32_t lives = 0;
  bool showLives = false;
  double health = 0;
  bool showHealth = false;
  int32_t cursor = -1, frame = 0;
  bool drawEvents = true;
  char* captions[3] = {nullptr, nullptr, nullptr};  // score, lives, health
  ~Header() {
    for (char* c : captions) MM_FREE(c);
  }
};

// False for another version (nothing further is read) or a record that ends inside the header.
bool ReadHeader(IBuffer* b, Header* h) {
  saved_io::Reader r{b};
  const int32_t version = r.S32();
  if (!r.ok || version != kGameSaveVersion) {
    OutputConsole().Output("WARNING: Game load failed, the save is not a game save of version %d\n", kGameSaveVersion);
    return false;
  }
  h->gameId = r.S32();
  h->room = r.S32();
  h->request = r.S32();
  h->transition = r.S32();
  h->score = r.S32();
  h->showScore = r.Bool();
  h->showScoreSet = r.Bool();
  h->captions[0] = r.Text();
  h->lives = r.S32();
  h->showLives = r.Bool();
  h->captions[1] = r.Text();
  h->health = r.F64();
  h->showHealth = r.Bool();
  h->captions[2] = r.Text();
  h->cursor = r.S32();
  h->frame = r.S32();
  h->drawEvents = r.Bool();
  if (!r.ok) OutputConsole().Output("WARNING: Game load failed, the save ends inside its header\n");
  return r.ok;
}

void SetCaption(SharedString** slot, const char* text) {
  if (*slot) SharedString::Release(*slot);
  *slot = SharedString::Create(text ? text : "");
}

void ApplyHeader(const Header& h) {
  GameData_Services().gameId = h.gameId;
  Room_PendingRequest() = h.request;
  Room_TransitionKind() = h.transition;
  g_Score = h.score;
  g_ShowScore = h.showScore;
  g_ShowScoreSet = h.showScoreSet;
  SetCaption(&g_CaptionScore, h.captions[0]);
  g_Lives = h.lives;
  g_ShowLives = h.showLives;
  SetCaption(&g_CaptionLives, h.captions[1]);
  g_Health = h.health;
  g_ShowHealth = h.showHealth;
  SetCaption(&g_CaptionHealth, h.captions[2]);
  g_CursorSprite = h.cursor;
  g_FrameCounter = h.frame;
  World_SetDrawEventsEnabled(h.drawEvents);
}

bool AnyLiveRoomHasPhysics() {
  for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
    if (CRoom* room = Room_GetLive(i); room && room->physicsEnabled) return true;
  return false;
}

// The blocks after the header, in order; each leaves the game as it was when it refuses.
enum Block { kGlobals, kCameras, kRooms, kInput, kBlockCount };

bool ReadBlock(Block block, IBuffer* b, int32_t room) {
  switch (block) {
    case kGlobals: {
      auto load = World_Hooks().loadGlobals;
      return !load || load(b);
    }
    case kCameras: return CCameraManager::Load(b);
    case kRooms: return Room_LoadState(b, room);
    case kInput: return IO_ReadState(b);
    case kBlockCount: break;
  }
  return false;
}

// Reads the blocks; the number taken whole (kBlockCount when all were). A block's runtime error
// (the globals' "Save game format has changed") ends the load as a refusal does.
int32_t ReadBlocks(IBuffer* b, int32_t room) {
  int32_t taken = 0;
  try {
    while (taken < kBlockCount && ReadBlock(Block(taken), b, room)) ++taken;
  } catch (TdBDLException& e) {
    OutputConsole().Output("WARNING: Game load failed, %s\n", Error_LastReport());
    RValue::FreeIfOwningNoThrow(e.value);
  }
  return taken;
}

bool ApplyLoad(IBuffer* b) {
  Header h;
  if (!ReadHeader(b, &h)) return false;
  // The running game as it is now, to put back the blocks already applied when a later one
  // refuses. A room with physics cannot be saved, so such a game has no copy (nor one without
  // memory for it): its load still goes block by block.
  std::unique_ptr<IBuffer> before;
  if (!AnyLiveRoomHasPhysics()) before = std::make_unique<IBuffer>(kSaveBufferSize, eBuffer_Grow, 1);
  if (before && !before->HasBlock()) before.reset();
  if (before) {
    if (auto save = World_Hooks().saveGlobals) save(before.get());
    CCameraManager::Save(before.get());
    Room_SaveState(before.get());
  }
  const int32_t beforeRoom = Room_CurrentIndex();
  const int32_t taken = ReadBlocks(b, h.room);
  if (taken == kBlockCount) {
    ApplyHeader(h);
    return true;
  }
  if (taken < kInput) OutputConsole().Output("WARNING: Game load failed, the save is damaged\n");
  else OutputConsole().Output("WARNING: Game load failed, the input state is damaged\n");
  if (before && taken > 0) {
    before->Seek(0, 0);
    for (int32_t i = 0; i < taken && i < kInput; ++i) ReadBlock(Block(i), before.get(), beforeRoom);
  }
  return false;
}

void DropPending() {
  if (g_pending.script && Buffer_Get(g_pending.scriptIndex) == g_pending.script) --g_pending.script->refCount;
  g_pending = PendingLoad{};
}

bool RefuseSecondLoad() {
  if (!g_pending.pending) return false;
  OutputConsole().Output("WARNING: Load game being ignored due to load game already queued\n");
  return true;
}

}  // namespace

bool Game_WriteState(IBuffer* b) {
  WriteHeader(b);
  if (auto save = World_Hooks().saveGlobals) save(b);
  CCameraManager::Save(b);
  if (!Room_SaveState(b)) return false;
  IO_WriteState(b);
  // The writes do not say when a buffer finds no memory to grow; the meter does.
  if (MemoryManager_MeterStopped()) return false;
  Notify(true);
  return true;
}

void Game_Save(const char* fileName) {
  IBuffer buffer(kSaveBufferSize, eBuffer_Grow, 1);
  if (Game_WriteState(&buffer)) LoadSave_WriteSaveFile(fileName, buffer.Data(), buffer.Position());
}

bool Game_SaveToBuffer(int32_t index) {
  IBuffer* b = Buffer_Get(index);
  return b && Game_WriteState(b);
}

void Game_QueueLoad(const char* fileName) {
  if (!fileName) {
    OutputConsole().Output("WARNING: Game load failed, null filename passed\n");
    return;
  }
  char path[1024] = "";
  if (LoadSave_SaveFileExists(fileName)) LoadSave_ResolveSavePath(path, sizeof path, fileName);
  else if (LoadSave_FileExists(fileName)) LoadSave_ResolveBundlePath(path, sizeof path, fileName);
  int32_t size = 0;
  uint8_t* data = *path ? LoadSave_ReadResolvedFile(path, &size) : nullptr;
  if (!data) {
    OutputConsole().Output("WARNING: Game load failed, %s not found\n", path);
    return;
  }
  if (RefuseSecondLoad()) {
    MM_FREE(data);
    return;
  }
  auto buffer = std::make_unique<IBuffer>();
  if (!buffer) {
    MM_FREE(data);
    OutputConsole().Output("WARNING: Game load failed, no memory for %s\n", path);
    return;
  }
  buffer->InitOver(data, size, eBuffer_Grow, 1, true);
  buffer->RaiseUsedSize(size);
  g_pending.pending = true;
  g_pending.own = std::move(buffer);
  Notify(false);
}

bool Game_QueueLoadBuffer(int32_t index) {
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    OutputConsole().Output("WARNING: No buffer available for %d\n", index);
    return false;
  }
  if (RefuseSecondLoad()) return false;
  g_pending.pending = true;
  g_pending.scriptIndex = index;
  g_pending.script = b;
  ++b->refCount;
  Notify(false);
  return true;
}

bool Game_LoadPending() { return g_pending.pending; }

void Game_ClearQueuedLoad() { DropPending(); }

bool Game_RunQueuedLoad() {
  if (!g_pending.pending) return false;
  std::unique_ptr<IBuffer> own = std::move(g_pending.own);
  const int32_t index = g_pending.scriptIndex;
  IBuffer* b = own ? own.get() : (Buffer_Get(index) == g_pending.script ? g_pending.script : nullptr);
  DropPending();
  if (!b) {
    OutputConsole().Output("WARNING: Game load failed, buffer %d no longer exists\n", index);
    return false;
  }
  if (b->Position() != 0) b->Seek(0, 0);
  return ApplyLoad(b);
}
