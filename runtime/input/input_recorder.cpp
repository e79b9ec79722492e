// The input recorder: the recording's header and frames over a buffer, its file, and playback.
#include "runtime/input/input_recorder.h"

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/input/saved_words.h"
#include "runtime/files/save_area.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/input/io_state_internal.h"
#include "runtime/language/random.h"
#include "runtime/net/http_requests.h"

namespace {

// Bounds of a recorded gamepad slot; a recording past them is damaged.
constexpr int32_t kMaxRecordedSlots = 64;
// Checked before the vectors are resized, so a damaged count fails the frame instead of asking for
// a huge allocation.
constexpr int32_t kMaxRecordedControls = 1024;

// Holds both directions at once. The frame count, flags and frames done serve whichever of
// recording and playback is under way. The record buffer outlives the recording flag: it stays
// until a save succeeds.
struct Recorder {
  std::string name;
  std::unique_ptr<IBuffer> record, play;
  int32_t frameCount = 0;
  // Byte position of the count in the header, which is written as 0 at the start and filled in
  // when saving.
  int32_t frameCountPosition = 0;
  int32_t dataSize = 0;
  int32_t flags = 0;
  int32_t framesDone = 0;
  bool playing = false, recording = false;
};
Recorder g_rec;

// Reading: the first value past the end (or a count past its bound) marks the reader failed,
// and from then on every value reads as 0.
class Reader {
 public:
  explicit Reader(IBuffer* b) : m_b(b) {}
  int32_t S32() {
    int32_t v = 0;
    if (!m_failed && !m_b->Read(eBuffer_S32, &v)) m_failed = true;
    return m_failed ? 0 : v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    if (!m_failed && !m_b->Read(eBuffer_U32, &v)) m_failed = true;
    return m_failed ? 0 : v;
  }
  float F32() {
    float v = 0;
    if (!m_failed && !m_b->Read(eBuffer_F32, &v)) m_failed = true;
    return m_failed ? 0 : v;
  }
  // Accepts 0 up to and including the bound: with 64, both 65 and -1 mark the reader failed and
  // give 0, so a loop over the count does not run.
  int32_t Count(int32_t bound) {
    const int32_t n = S32();
    if (n < 0 || n > bound) m_failed = true;
    return m_failed ? 0 : n;
  }
  bool Failed() const { return m_failed; }

 private:
  IBuffer* m_b;
  bool m_failed = false;
};

// All devices wins when both bits are set. Writing and reading both take their device count from
// here, which keeps the two layouts in step.
int32_t DevicesOf(int32_t flags) {
  if (flags & RECORD_ALL_DEVICES) return kIODeviceCount;
  return (flags & RECORD_DEVICE0) ? 1 : 0;
}

// ---- one frame ----

void WriteFrame(IBuffer* b, int32_t flags) {
  // The order of these writes is the file format, and ReadFrame must take the same values in the
  // same order. Each flag takes a full 32-bit value, so a device with 5 buttons takes 4 + 15 + 2 =
  // 21 values, or 84 bytes.
  const IOStepState& s = IO_StepState();
  for (int32_t d = 0; d < DevicesOf(flags); ++d) {
    PutS32(b, s.deviceX[d]);
    PutS32(b, s.deviceY[d]);
    PutS32(b, s.mouseLastButton[d]);
    PutS32(b, s.mouseButton[d]);
    for (int32_t k = 0; k < kIOButtonCount; ++k) {
      PutS32(b, s.mouseDown[d][k]);
      PutS32(b, s.mouseReleased[d][k]);
      PutS32(b, s.mousePressed[d][k]);
    }
    PutS32(b, s.wheelUp[d]);
    PutS32(b, s.wheelDown[d]);
  }
  if (flags & RECORD_KEYBOARD) {
    PutS32(b, s.lastKey);
    PutS32(b, s.key);
    for (int32_t k = 0; k < kIOKeyCount; ++k) {
      PutS32(b, s.keys.down[k]);
      PutS32(b, s.keys.released[k]);
      PutS32(b, s.keys.pressed[k]);
    }
    for (uint8_t f : s.anyKey) PutS32(b, f);
  }
  if (flags & RECORD_GAMEPADS) {
    const int32_t n = Gamepad_Count();
    // The slot count is stored per frame, so a reader can step over the frame even when its own
    // number of slots differs.
    PutS32(b, n);
    GamepadValues v;
    for (int32_t slot = 0; slot < n; ++slot) {
      Gamepad_Get(slot)->GetValues(&v);
      PutS32(b, v.connected ? 1 : 0);
      PutS32(b, int32_t(v.buttons.size()));
      PutS32(b, int32_t(v.axes.size()));
      PutS32(b, int32_t(v.hats.size()));
      // Current and previous values alternate. The size of the current list bounds both, so
      // GetValues must fill the two to equal length.
      for (size_t i = 0; i < v.buttons.size(); ++i) PutF32(b, v.buttons[i]), PutF32(b, v.previousButtons[i]);
      for (size_t i = 0; i < v.axes.size(); ++i) PutF32(b, v.axes[i]), PutF32(b, v.previousAxes[i]);
      for (size_t i = 0; i < v.hats.size(); ++i) PutS32(b, v.hats[i]), PutS32(b, v.previousHats[i]);
    }
  }
}

// Reads one frame; with `apply` into the step state and the gamepads, else only to check it.
// False when the frame is cut short or holds impossible counts.
bool ReadFrame(Reader& r, int32_t flags, bool apply) {
  IOStepState& s = IO_StepState();
  // Reads even when nothing is applied, so the checking pass moves through the data exactly as
  // playback does. Whatever is not zero becomes 1.
  const auto flag = [&r](uint8_t* out, bool apply) {
    const uint8_t v = r.S32() != 0;
    if (apply) *out = v;
  };
  for (int32_t d = 0; d < DevicesOf(flags); ++d) {
    // Declarators are evaluated left to right, so these reads follow the file's order; as
    // arguments of one call their order would not be fixed.
    const int32_t x = r.S32(), y = r.S32(), last = r.S32(), button = r.S32();
    if (apply) s.deviceX[d] = x, s.deviceY[d] = y, s.mouseLastButton[d] = last, s.mouseButton[d] = button;
    for (int32_t k = 0; k < kIOButtonCount; ++k) {
      flag(&s.mouseDown[d][k], apply);
      flag(&s.mouseReleased[d][k], apply);
      flag(&s.mousePressed[d][k], apply);
    }
    flag(&s.wheelUp[d], apply);
    flag(&s.wheelDown[d], apply);
  }
  if (flags & RECORD_KEYBOARD) {
    const int32_t lastKey = r.S32(), key = r.S32();
    if (apply) s.lastKey = lastKey, s.key = key;
    for (int32_t k = 0; k < kIOKeyCount; ++k) {
      flag(&s.keys.down[k], apply);
      flag(&s.keys.released[k], apply);
      flag(&s.keys.pressed[k], apply);
    }
    for (uint8_t& f : s.anyKey) flag(&f, apply);
  }
  if (flags & RECORD_GAMEPADS) {
    const int32_t n = r.Count(kMaxRecordedSlots);
    GamepadValues v;
    for (int32_t slot = 0; slot < n && !r.Failed(); ++slot) {
      v.connected = r.S32() != 0;
      const int32_t nb = r.Count(kMaxRecordedControls), na = r.Count(kMaxRecordedControls),
                    nh = r.Count(kMaxRecordedControls);
      // The same vectors serve every slot, so they are resized for each one, and the loops below
      // then overwrite each element. After a failed count the sizes are 0.
      v.buttons.resize(size_t(nb)), v.previousButtons.resize(size_t(nb));
      v.axes.resize(size_t(na)), v.previousAxes.resize(size_t(na));
      v.hats.resize(size_t(nh)), v.previousHats.resize(size_t(nh));
      for (int32_t i = 0; i < nb; ++i) v.buttons[size_t(i)] = r.F32(), v.previousButtons[size_t(i)] = r.F32();
      for (int32_t i = 0; i < na; ++i) v.axes[size_t(i)] = r.F32(), v.previousAxes[size_t(i)] = r.F32();
      for (int32_t i = 0; i < nh; ++i) v.hats[size_t(i)] = r.S32(), v.previousHats[size_t(i)] = r.S32();
      // A recording made with more slots than this run has: the extra ones are not played.
      if (apply && !r.Failed())
        if (CGamepad* pad = Gamepad_Get(slot)) pad->RestoreValues(v);
    }
  }
  return !r.Failed();
}

// ---- the file ----

// The recording's bytes, decompressed, as a fixed buffer; null when they do not decompress.
std::unique_ptr<IBuffer> Decompressed(uint8_t* data, int32_t size) {
  // Lays a buffer over the packed bytes to use its Decompress, then wraps the result in a second
  // buffer of exactly the decompressed length, which the end check in InputRecorder_Load relies
  // on.
  Buffer_Standard packed;
  packed.InitOver(data, size, eBuffer_Fixed, 1, true);
  packed.RaiseUsedSize(size);
  int32_t length = 0;
  uint8_t* bytes = packed.Decompress(&length);
  if (!bytes) return nullptr;
  auto out = std::make_unique<Buffer_Standard>();
  if (!out) {
    MM_FREE(bytes);
    return nullptr;
  }
  out->InitOver(bytes, length, eBuffer_Fixed, 1, true);
  out->RaiseUsedSize(length);
  return out;
}

void Refuse(const char* why, const char* name) {
  DebugConsole().Output("Input playback %s is damaged (%s), unable to playback input\n", name, why);
}

}  // namespace

// Reads and checks the whole recording before touching the recorder or the random generator, so a
// refused file leaves an earlier recording loaded. Playing starts only with
// InputRecorder_StartPlayback.
bool InputRecorder_Load(const char* fileName) {
  const char* name = fileName ? fileName : "";
  int32_t size = 0;
  uint8_t* data = LoadSave_ReadBundleFile(name, &size);
  // The save area is tried only when the bundle gives nothing, so a bundled recording wins over a
  // saved one of the same name.
  if (!data) data = LoadSave_ReadSaveFile(name, &size, 0);
  if (!data) {
    DebugConsole().Output("Unable to load file unable to playback input %s\n", name);
    return false;
  }
  std::unique_ptr<IBuffer> play = Decompressed(data, size);
  if (!play) {
    Refuse("it does not decompress", name);
    return false;
  }
  Reader r(play.get());
  const int32_t version = r.S32();
  if (r.Failed()) {
    Refuse("no header", name);
    return false;
  }
  if (version != kInputRecordingVersion) {
    // Played anyway, it ends at once; the generator keeps its state.
    DebugConsole().Output("Version mismatch in input playback %d to %d \n", version, kInputRecordingVersion);
    // With both counts at 0, the first InputRecorder_PlayFrame finds 0 >= 0 and posts the stopped
    // event without reading a frame.
    g_rec.play = std::move(play);
    g_rec.dataSize = 0;
    g_rec.frameCount = 0;
    g_rec.framesDone = 0;
    return true;
  }
  // Filled in the order InputRecorder_StartRecording writes it, and kept local until the frames
  // have passed their check.
  RandomState random{};
  random.seed = r.U32();
  random.index = r.U32();
  for (uint32_t& w : random.words) w = r.U32();
  r.S32();  // reserved
  const int32_t frameCount = r.S32();
  const int32_t flags = r.S32();
  char* text = r.Failed() ? nullptr : play->ReadString();
  if (!text) {
    Refuse("its header is cut short", name);
    return false;
  }
  // A text of the single byte 0x04 counts as no name. The second byte is looked at only when the
  // first is 0x04, so an empty text is not read past its terminator.
  std::string recordedName = (text[0] == 0x04 && text[1] == 0) ? std::string() : std::string(text);
  MemoryManager_Free(text);
  // Every frame is checked before any is played: a cut or corrupted recording never plays half.
  const int32_t framesStart = play->Position();
  // (Frames that hold nothing take no bytes, and so cannot be counted against the data.)
  const bool emptyFrames = (flags & (RECORD_DEVICE0 | RECORD_ALL_DEVICES | RECORD_KEYBOARD | RECORD_GAMEPADS)) == 0;
  // When frames hold data, a count that is too large stops at the first read past the end. Empty
  // frames would never fail, and a huge count would only spin, so they skip the loop.
  for (int32_t f = 0; f < frameCount && !emptyFrames; ++f) {
    if (!ReadFrame(r, flags, false)) {
      Refuse("a frame is cut short or damaged", name);
      return false;
    }
  }
  // Catches a count that is too small: 9 declared with 10 stored leaves the position one frame
  // short of the size. A negative count runs no loop at all, so it needs its own test.
  if (frameCount < 0 || play->Position() != play->Size()) {
    Refuse("its frame count does not match its frames", name);
    return false;
  }
  // The check left the position at the end, so it goes back to the first frame.
  play->Seek(0, framesStart);
  // The generator is restored at load, not at the start of playback; random numbers drawn between
  // the two move it on from the recorded state.
  Random_RestoreState(random);
  g_rec.name = recordedName;
  // Taken before the move below, which leaves play null.
  g_rec.dataSize = play->Size();
  g_rec.play = std::move(play);
  g_rec.frameCount = frameCount;
  g_rec.flags = flags;
  g_rec.framesDone = 0;
  DebugConsole().Output("Found input playback of %d frames \n", frameCount);
  return true;
}

// Only raises the flag; InputRecorder_Step then plays the frames. Nothing is rewound, so a
// recording that has played to its end must be loaded again to be replayed.
void InputRecorder_StartPlayback() {
  if (g_rec.playing) {
    DebugConsole().Output("Input already playing back\n");
    return;
  }
  if (g_rec.recording) {
    DebugConsole().Output("Input already recording, can't playback\n");
    return;
  }
  g_rec.playing = true;
  // A failed bounded run (a debugger's watch) takes back the playback it started, which would
  // play the recording over the player's own input: it stops while it plays that recording.
  Metered_NoteCreated(
      [](int64_t started) {
        // The address only identifies the recording and is never followed. If playback has ended
        // or another recording was loaded since, the test fails and nothing is stopped.
        if (g_rec.playing && reinterpret_cast<IBuffer*>(intptr_t(started)) == g_rec.play.get()) g_rec.playing = false;
      },
      int64_t(reinterpret_cast<intptr_t>(g_rec.play.get())));
}

void InputRecorder_StartRecording(int32_t flags) {
  if (g_rec.playing) {
    DebugConsole().Output("Input already playing back, can't record\n");
    return;
  }
  if (g_rec.recording) {
    DebugConsole().Output("Input already recording, can't record\n");
    return;
  }
  // A finished recording that has not been saved still holds its buffer, and a new one would
  // discard it.
  if (g_rec.record) {
    DebugConsole().Output("Record buffer already set, can't record\n");
    return;
  }
  g_rec.record = std::make_unique<Buffer_Standard>(1024, eBuffer_Grow, 1);
  // Without memory the recording flag stays off and the buffer is dropped, so a later start is not
  // refused.
  if (!g_rec.record || !g_rec.record->HasBlock()) {
    g_rec.record.reset();
    return;
  }
  g_rec.recording = true;
  g_rec.flags = flags;
  IBuffer* b = g_rec.record.get();
  RandomState random{};
  // Saved before the first frame, so that playback can draw the same random numbers the recorded
  // run drew.
  Random_SaveState(random);
  PutS32(b, kInputRecordingVersion);
  PutU32(b, random.seed);
  PutU32(b, random.index);
  for (uint32_t w : random.words) PutU32(b, w);
  PutS32(b, 0);
  // Noted just before the placeholder 0 is written, so InputRecorder_Save can overwrite exactly
  // that value.
  g_rec.frameCountPosition = b->Position();
  g_rec.frameCount = 0;
  PutS32(b, 0);
  PutS32(b, flags);
  b->WriteString(g_rec.name.empty() ? nullptr : g_rec.name.c_str());
  g_rec.framesDone = 0;
  // A failed bounded run takes back the recording it started, which would grow every frame and
  // refuse the game's own: it goes, unsaved, while it is still being made.
  Metered_NoteCreated(
      [](int64_t started) {
        if (!g_rec.recording || reinterpret_cast<IBuffer*>(intptr_t(started)) != g_rec.record.get()) return;
        g_rec.recording = false;
        g_rec.record.reset();
      },
      int64_t(reinterpret_cast<intptr_t>(b)));
}

void InputRecorder_RecordFrame() {
  if (!g_rec.recording) {
    DebugConsole().Output("Not recording, can't record frame\n");
    return;
  }
  if (!g_rec.record) {
    DebugConsole().Output("Unable to find RecordBuffer, can't record frame\n");
    return;
  }
  // The count lives only here while recording; the header keeps its 0 until InputRecorder_Save.
  ++g_rec.frameCount;
  ++g_rec.framesDone;
  WriteFrame(g_rec.record.get(), g_rec.flags);
}

// Ends the recording first, whatever happens next. After a failure no more frames are added, but
// the save can be called again.
void InputRecorder_Save(const char* fileName) {
  g_rec.recording = false;
  IBuffer* b = g_rec.record.get();
  if (!b) {
    DebugConsole().Output("Unable to find RecordBuffer, can't save recording\n");
    return;
  }
  // Filling in the count moves the position, so the end is kept and restored. A second save after
  // a failed write then still finds the full length.
  const int32_t end = b->Position();
  b->Seek(0, g_rec.frameCountPosition);
  PutS32(b, g_rec.frameCount);
  b->Seek(0, end);
  int32_t length = 0;
  // Only the bytes up to the end are packed, not the spare room of the growing buffer; extra bytes
  // would fail the size check on loading.
  uint8_t* packed = b->Compress(0, end, &length);
  if (!packed || length <= 0) {
    if (packed) MemoryManager_Free(packed);
    DebugConsole().Output("Unable to Compress buffer\n");
    return;
  }
  const bool written = LoadSave_WriteSaveFile(fileName ? fileName : "", packed, length);
  MemoryManager_Free(packed);
  // A refused name or a failed write keeps the recording for another try.
  if (written) g_rec.record.reset();
}

void InputRecorder_PlayFrame() {
  if (g_rec.recording) {
    DebugConsole().Output("Recording, can't playback frame\n");
    return;
  }
  IBuffer* b = g_rec.play.get();
  if (!b) {
    DebugConsole().Output("Unable to find PlayBuffer, can't playback frame\n");
    return;
  }
  // Playback also ends within 16 bytes of the end: with a size of 1000, position 984 stops and 983
  // still plays. A last frame of one device starts 84 bytes before the end, so it is played.
  if (g_rec.framesDone >= g_rec.frameCount || b->Position() >= g_rec.dataSize - 16) {
    DebugConsole().Output("Ending playback as we have reached the end of the buffer %d\n", g_rec.dataSize);
    g_rec.playing = false;
    // Sent once per playback, since the cleared flag keeps InputRecorder_Step from coming back
    // here.
    AsyncEvent_Post(DSMap_CreateWithEntries(1, "type", 0.0, "ReplayPlaybackStopped"), kAsyncSystemEvent);
    return;
  }
  ++g_rec.framesDone;
  Reader r(b);
  // The result can be dropped: InputRecorder_Load has already read these same frames without a
  // failure.
  ReadFrame(r, g_rec.flags, true);
}

// Handles at most one frame a call. Testing the flags here keeps the frame functions from printing
// their refusals on steps where neither is active.
void InputRecorder_Step() {
  if (g_rec.recording) InputRecorder_RecordFrame();
  else if (g_rec.playing) InputRecorder_PlayFrame();
}

bool InputRecorder_Playing() { return g_rec.playing; }
bool InputRecorder_Recording() { return g_rec.recording; }
int32_t InputRecorder_FrameCount() { return g_rec.frameCount; }
int32_t InputRecorder_FramesDone() { return g_rec.framesDone; }

// Frees both buffers, so an unsaved recording is lost. Take-backs noted earlier then find the
// flags off and do nothing.
void InputRecorder_Reset() { g_rec = Recorder{}; }

void InputRecorder_ReportTables(MeteredTables& tables) {
  // Counts what is active, not what is held: a finished recording waiting to be saved reports 0.
  tables.Table("input recordings", g_rec.recording ? 1 : 0);
  tables.Table("input playbacks", g_rec.playing ? 1 : 0);
}
