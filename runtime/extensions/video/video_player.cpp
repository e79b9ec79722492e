#include "runtime/extensions/video/video_player.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/audio/interface/audio_feed.h"
#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds_map.h"
#include "runtime/extensions/video/video_convert.h"
#include "runtime/extensions/video/video_session.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/surface_buffer.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/net/http_requests.h"

namespace {

enum : int32_t {
  kMade = 0,
  kOpening = 1,
  kPlaying = 2,
  kStopped = 4,
  kPaused = 5,
  kCloseRequested = 6,
  kClosing = 7,
  kClosed = 8,
  kShutDown = 9,
};

Mutex& VideoMutex() {
  static Mutex* m = new Mutex("VIDEOMutex");
  return *m;
}

void PostVideoEvent(const char* type) {
  AsyncEvent_Post(DSMap_CreateWithEntries(1, "type", 0.0, type), kVideoAsyncEvent);
}

class VideoPlayer final : public VideoSessionListener {
 public:
  SW_ENGINE_ALLOC
  ~VideoPlayer() override { ShutDownPipeline(); }

  VideoSession* session = nullptr;  // with the source it plays and its presentation clock
  std::atomic<int32_t> state{kMade};
  int64_t duration = 0;  // 100 ns
  std::atomic<bool> looping{false};  // set by the game, read at the end on the session thread
  double volumeApplied = -1;
  double volumeRequested = 1.0;
  int32_t height = 720, width = 1280, stride = 0;  // VIDEOMutex once a session runs
  std::atomic<int32_t> capabilities{0};
  VideoFrameBuffer* grabber = nullptr;  // the frame sink (VIDEOMutex)
  std::atomic<int32_t> lastStatus{0};
  // The soundtrack's way into the mixer (main thread).
  bool hasAudio = false;
  int32_t audioRate = 0, audioChannels = 0;
  int32_t feed = -1;
  bool feedPaused = false;
  std::vector<int16_t> pcm;

  bool Open(const char* path);
  void ShutDownPipeline();
  // Moves the state to `to` unless a close is under way (asked for, going on or done): what the
  // session carries out after the close was asked (a looping restart's start, a pause asked just
  // before) does not take the player back from it, where the close was lost and it played on.
  void Become(int32_t to) {
    int32_t now = state.load();
    while (now != kCloseRequested && now != kClosing && now != kClosed && now != kShutDown &&
           !state.compare_exchange_weak(now, to)) {
    }
  }

  // ---- the session's thread ----
  void OnSessionEvent(int32_t type, int32_t status, int64_t value) override;
  void OnProcessSample(const uint8_t* bytes, int64_t length, int32_t w, int32_t h, int32_t rowBytes) override;
};

VideoPlayer* g_player = nullptr;

// The drawing side (main thread).
struct DrawState {
  int32_t surface = -1;
  int32_t buffer = -1;
  double width = -1, height = -1;
} g_draw;

bool VideoPlayer::Open(const char* path) {
  if (!grabber) grabber = new VideoFrameBuffer;
  if (!grabber) return false;
  std::string error;
  VideoSource* source = VideoSource::Open(path, &error);
  if (!source) {
    DebugConsole().Output("Video source could not be opened (%s)\n", error.c_str());
    return false;
  }
  duration = source->Duration();
  {
    MutexLock lock(VideoMutex());
    if (source->HasVideo()) {
      width = source->Width();
      height = source->Height();
      // An H.264 decoder pads rows to 16 pixels; the frame keeps its own width.
      const int32_t rounded = source->IsH264() ? (width + 15) / 16 * 16 : width;
      stride = rounded * 2;
    }
  }
  hasAudio = source->HasAudio();
  audioRate = source->AudioRate();
  audioChannels = source->AudioChannels();
  delete session;
  session = new VideoSession(source, this);
  if (!session) {
    delete source;
    return false;
  }
  if (lastStatus.load() < 0) return false;
  // Opening before the start is asked for: the session's thread may report it started at once.
  state.exchange(kOpening);
  session->Start(0);
  return true;
}

void VideoPlayer::ShutDownPipeline() {
  delete session;  // joins its thread, closes the source
  session = nullptr;
  if (feed >= 0) AudioIF_CloseFeed(feed);
  feed = -1;
  pcm.clear();
  MutexLock lock(VideoMutex());
  delete grabber;
  grabber = nullptr;
}

void VideoPlayer::OnSessionEvent(int32_t type, int32_t status, int64_t value) {
  lastStatus.store(status);
  if (status < 0) {
    Become(kCloseRequested);
    return;
  }
  switch (type) {
    case kVideoEventStarted:
      Become(kPlaying);
      PostVideoEvent("video_start");
      break;
    case kVideoEventPaused: Become(kPaused); break;
    case kVideoEventStopped: Become(kStopped); break;
    case kVideoEventClosed: state.exchange(kClosed); break;
    case kVideoEventCapabilitiesChanged: capabilities.store(int32_t(value)); break;
    case kVideoEventEndOfPresentation:
      if (looping) session->Start(0);
      else Become(kCloseRequested);
      break;
    case kVideoEventSinkInvalidated:
    case kVideoEventError: Become(kCloseRequested); break;
    default: break;
  }
}

void VideoPlayer::OnProcessSample(const uint8_t* bytes, int64_t length, int32_t w, int32_t h, int32_t rowBytes) {
  MutexLock lock(VideoMutex());
  if (!grabber) return;
  // A frame of another size is a change of format: the player and its buffer take it.
  width = w;
  height = h;
  stride = rowBytes;
  grabber->Receive(bytes, length, w, h, rowBytes);
}

// The soundtrack decoded since the last frame goes to the mixer; the feed follows pauses.
void FeedSoundtrack(VideoPlayer* p) {
  if (!p->session || !p->hasAudio) return;
  p->pcm.clear();
  p->session->TakeAudio(&p->pcm);
  if (p->feed < 0 && !p->pcm.empty()) {
    p->feed = AudioIF_OpenFeed(p->audioRate, p->audioChannels);
    if (p->feed >= 0 && p->volumeApplied >= 0) AudioIF_SetFeedGain(p->feed, float(p->volumeApplied));
  }
  if (p->feed < 0) return;
  const bool paused = p->state.load() == kPaused;
  if (paused != p->feedPaused) AudioIF_PauseFeed(p->feed, paused);
  p->feedPaused = paused;
  if (!p->pcm.empty()) AudioIF_Feed(p->feed, p->pcm.data(), int32_t(p->pcm.size() / size_t(p->audioChannels)));
}

void FreeDrawing() {
  if (g_draw.surface >= 0) Surface_Free(g_draw.surface, true);
  if (g_draw.buffer >= 0) Buffer_Delete(g_draw.buffer);
  g_draw = DrawState{};
}

// A surface of the 8-bit RGBA format without a depth buffer.
int32_t NewSurface(int32_t w, int32_t h) {
  const bool depth = g_SurfaceDepthBuffers;
  g_SurfaceDepthBuffers = false;
  const int32_t id = Surface_Create(w, h, -1, SURFACE_RGBA8UNORM);
  g_SurfaceDepthBuffers = depth;
  return id;
}

// Opens are numbered: the take-back of one finds it still the player's, or does nothing. The
// events its session posted (from the request the open began at) go with it, and their maps,
// which were the session's.
int64_t g_opened = 0;
int32_t g_openedAtRequest = 0;
void TakeBackOpen(int64_t what) {
  if (!g_player || (what >> 1) != g_opened || g_player->state.load() == kShutDown) return;
  if (what & 1) {
    delete g_player;  // (its pipeline shut down with it: the session's thread posts no more)
    g_player = nullptr;
  } else {
    g_player->ShutDownPipeline();
    g_player->state.exchange(kShutDown);
  }
  MutexLock lock(Http_Mutex());
  for (HttpRequest* r = Http_FirstRequest(); r;) {
    HttpRequest* next = r->next;
    int32_t map = -1, subtype = -1;
    if (r->id >= g_openedAtRequest && AsyncEvent_Peek(r, &map, &subtype) && subtype == kVideoAsyncEvent) {
      r->Drop();  // (which gives the poster its map back)
      DSMap_DestroyByIndex(map);
    }
    r = next;
  }
}

}  // namespace

void Video_ReportHeld(MeteredCensus& census) {
  census.Ref(REFTYPE_BUFFER, g_draw.buffer);
  census.Ref(REFTYPE_SURFACE, g_draw.surface);
}

void Video_ReportTables(MeteredTables& tables) {
  tables.Table("video players", g_player && g_player->state.load() != kShutDown ? 1 : 0);
}

void Video_Open(const char* path) {
  if (g_player && g_player->state.load() != kShutDown) {
    DebugConsole().Output("Please close video player before attempting to play a new one\n");
    return;
  }
  VideoMutex();  // made before the first video starts
  const bool made = !g_player;
  if (!g_player) g_player = new VideoPlayer;
  if (!g_player) return;
  g_player->volumeApplied = -1;
  g_player->volumeRequested = 1.0;
  const int32_t firstRequest = Http_NextRequestId();
  if (!g_player->Open(path)) {
    DebugConsole().Output("Video player being freed\n");
    delete g_player;
    g_player = nullptr;
    return;
  }
  // A failed bounded run (a debugger's watch) takes back the video it opened: its session's
  // thread, its source and its soundtrack end at once, and the player is left as it was (shut
  // down, or none), so that the game's own video_open is not refused for it. No value names a
  // video (there is one, and the builtins name it by being called): nothing keeps it.
  g_openedAtRequest = firstRequest;
  Metered_NoteCreated(TakeBackOpen, (++g_opened << 1) | (made ? 1 : 0));
}

void Video_Update() {
  VideoPlayer* p = g_player;
  if (!p) return;
  if (p->volumeRequested != p->volumeApplied && p->session && p->feed >= 0) {
    p->volumeApplied = p->volumeRequested;
    AudioIF_SetFeedGain(p->feed, float(p->volumeApplied));
  }
  FeedSoundtrack(p);
  if (p->state.load() == kCloseRequested && p->session) {
    p->state.exchange(kClosing);
    p->session->Close();
  }
  if (p->state.load() == kClosed) {
    p->state.exchange(kShutDown);
    p->ShutDownPipeline();
    PostVideoEvent("video_end");
  }
}

bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height) {
  MutexLock lock(VideoMutex());
  if (!g_player || !g_player->grabber) return false;
  g_player->grabber->CopyTo(destination, width, height);
  return true;
}

void Video_Shutdown() {
  delete g_player;
  g_player = nullptr;
  FreeDrawing();
}

int32_t Video_State() { return g_player ? g_player->state.load() : -1; }

void Video_Close() {
  if (!g_player || !g_player->session) return;
  // Asked for from playing or paused, whichever the session moves it to meanwhile.
  int32_t s = g_player->state.load();
  while ((s == kPlaying || s == kPaused) && !g_player->state.compare_exchange_weak(s, kCloseRequested)) {
  }
}

void Video_Pause() {
  if (g_player && g_player->session) g_player->session->Pause();
}

void Video_Resume() {
  if (g_player && g_player->session) g_player->session->Start(-1);
}

void Video_EnableLoop(bool loop) {
  if (g_player) g_player->looping = loop;
}

bool Video_IsLooping() { return g_player && g_player->looping; }

void Video_SeekTo(double milliseconds) {
  if (!g_player || !g_player->session) return;
  if (!(g_player->capabilities.load() & kVideoCanSeek)) {
    DebugConsole().Output("Error seeking video (No capability)\n");
    return;
  }
  // What the soundtrack still held belongs to the old position.
  if (g_player->feed >= 0) AudioIF_CloseFeed(g_player->feed);
  g_player->feed = -1;
  g_player->session->Start(int64_t(milliseconds * 10000));
}

double Video_GetDuration() { return g_player ? double(g_player->duration) / 10000 : 0; }

double Video_GetPosition() {
  if (!g_player || !g_player->session) return 0;
  return double(g_player->session->ClockTime()) / 10000;
}

int32_t Video_GetStatus() {
  switch (Video_State()) {
    case kOpening: return 1;
    case kPlaying: return 2;
    case kPaused: return 3;
    default: return 0;
  }
}

void Video_SetVolume(double volume) {
  if (!g_player || volume == g_player->volumeApplied) return;
  g_player->volumeRequested = volume;
  if (g_player->session && g_player->feed >= 0) {
    g_player->volumeApplied = volume;
    AudioIF_SetFeedGain(g_player->feed, float(volume));
  }
}

double Video_GetVolume() {
  if (!g_player || !g_player->session || g_player->feed < 0) return 1.0;
  return AudioIF_FeedGain(g_player->feed);
}

void Video_Draw(double out[3]) {
  out[0] = out[1] = out[2] = -1;
  if (Video_GetStatus() == 3) {
    if (g_draw.surface >= 0) out[0] = 0, out[1] = g_draw.surface;
    return;
  }
  if (!g_player || g_player->state.load() == kShutDown) {
    FreeDrawing();
    return;
  }
  if (g_draw.surface < 0) {
    g_draw.width = g_draw.height = 1;
    g_draw.surface = NewSurface(1, 1);
    if (g_draw.buffer >= 0) Buffer_Delete(g_draw.buffer);
    g_draw.buffer = Buffer_Create(4, 0, 1);
  }
  int32_t w = 0, h = 0;
  {
    MutexLock lock(VideoMutex());
    w = g_player->width;
    h = g_player->height;
  }
  if (int64_t(w) * h * 4 > INT32_MAX) return;  // no buffer holds such a frame
  if (w > 0 && h > 0 && (w != g_draw.width || h != g_draw.height)) {
    g_draw.width = w;
    g_draw.height = h;
    if (g_draw.surface >= 0) Surface_Free(g_draw.surface, true);
    if (g_draw.buffer >= 0) Buffer_Delete(g_draw.buffer);
    g_draw.surface = NewSurface(w, h);
    g_draw.buffer = Buffer_Create(w * h * 4, 0, 1);
  }
  IBuffer* b = Buffer_Get(g_draw.buffer);
  if (!b || !b->Data() || g_draw.surface < 0) return;
  if (!Video_CopyFrame(b->Data(), int32_t(g_draw.width), int32_t(g_draw.height))) return;
  Surface_WriteFromBuffer(g_draw.surface, b, 0);
  out[0] = 0;
  out[1] = g_draw.surface;
}
