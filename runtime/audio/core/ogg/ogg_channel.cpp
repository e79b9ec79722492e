#include "runtime/audio/core/ogg/ogg_channel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/al_reads.h"
#include "runtime/audio/core/audio_sound.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/core/console.h"
#include "runtime/files/save_area.h"

namespace {

std::atomic<OggThreadCreate> g_threadCreate{nullptr};

struct ErrorText {
  int32_t code;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {-1, "The call returned a 'false' status."},
    {-3, "There was an interruption in the data (one of: garbage between pages, loss of sync followed by "
         "recapture, or a corrupt page)"},
    {-128, "A read from media returned an error."},
    {-129, "Internal logic fault; indicates a bug or heap/stack corruption."},
    {-130, "The bitstream makes use of a feature not implemented in this library version."},
    {-131, "Invalid argument value."},
    {-132, "Bitstream/page/packet is not Vorbis data."},
    {-133, "Invalid Vorbis bitstream header."},
    {-134, "Vorbis version mismatch."},
    {-135, "Packet data submitted to vorbis_synthesis is not audio data."},
    {-136, "Invalid packet submitted to vorbis_synthesis."},
    {-137, "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt."},
    {-138, "Bitstream is not seekable."},
};

// Unqueues every buffer the source still holds (it has been stopped: all are processed).
void UnqueueAll(ALuint source) {
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (ALint i = 0; i < queued; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source, 1, &b);
  }
}

// Seconds × rate as whole frames (truncated), 0 for NaN and below, the largest value above.
int64_t Frames(double seconds, int32_t rate) {
  const double f = std::trunc(double(rate) * seconds);
  if (!(f > 0.0)) return 0;
  if (f >= 9.2e18) return INT64_MAX;
  return int64_t(f);
}

}  // namespace

const char* Ogg_ErrorString(int32_t code) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) return e.text;
  return "Unknown return/error code.";
}

// ---- owner ----------------------------------------------------------------------------------

void OggStreamOwner::AppendError(const char* format, ...) {
  char line[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  OggLock hold(lock);
  const size_t used = strlen(errorText_);
  const size_t n = strlen(line);
  if (used + n < sizeof errorText_) memcpy(errorText_ + used, line, n + 1);
  errorFlag_ = true;
}

void OggStreamOwner::PrintErrors(int32_t index) {
  OggLock hold(lock);
  if (!errorFlag_) return;
  StdoutConsole().Output("Error (thread index %d): ", index);
  StdoutConsole().Output("%s", errorText_);
  errorText_[0] = 0;
  errorFlag_ = false;
}

OggStreamSource OggStreamSource::Of(const AudioSound* sound) {
  OggStreamSource s;
  if (sound->streamed) {
    s.path = sound->filePath;
  } else {
    s.data = sound->compressedData;
    s.size = sound->compressedSize;
  }
  return s;
}

// ---- threads ----------------------------------------------------------------------------------

void Ogg_SetThreadCreate(OggThreadCreate create) { g_threadCreate.store(create); }

bool Ogg_CreateThread(void** handle, plat::ThreadProc proc, void* arg) {
  int error = 0;
  const OggThreadCreate create = g_threadCreate.load();
  return create ? create(handle, proc, arg, &error) : plat::Thread_Create(handle, proc, arg, &error);
}

// ---- channel ----------------------------------------------------------------------------------

SOggChannel::~SOggChannel() {
  if (buffers[0] || buffers[1]) alDeleteBuffers(2, buffers);
  AudioFree(pcm);
  Close();
}

bool SOggChannel::Init(ALuint alSource, int32_t slot) {
  source = alSource;
  voiceSlot = slot;
  Audio_CheckALError("SOggChannel before alGenBuffers");
  alGenBuffers(2, buffers);
  Audio_CheckALError("SOggChannel alGenBuffers");
  pcm = static_cast<uint8_t*>(AudioAlloc(2 * kOggBlockBytes));
  return pcm != nullptr;
}

void SOggChannel::Close() {
  if (fileOpen) ov_clear(&file);  // closes the file it read
  fileOpen = false;
}

bool SOggChannel::Open(OggStreamOwner* owner) {
  Close();
  int opened = 0;
  if (!stream.path.empty()) {
    FILE* f = LoadSave_FOpen(stream.path.c_str(), "rb");
    if (!f) {
      if (owner) owner->AppendError("Could not open Ogg file %s\n", stream.path.c_str());
      return false;
    }
    opened = ov_open_callbacks(f, &file, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (opened != 0) {
      fclose(f);
      if (owner) owner->AppendError("ov_open returned %d -> %s\n", opened, Ogg_ErrorString(opened));
      return false;
    }
  } else {
    memory = OggMemorySource{stream.data, stream.size, 0};
    opened = stream.data ? ov_open_callbacks(&memory, &file, nullptr, 0, OggMemorySource::kCallbacks) : -131;
    if (opened != 0) {
      if (owner) owner->AppendError("ov_open_callbacks returned %d -> %s\n", opened, Ogg_ErrorString(opened));
      return false;
    }
  }
  fileOpen = true;
  const vorbis_info* info = ov_info(&file, -1);
  channels = info ? info->channels : 0;
  rate = info ? int32_t(info->rate) : 0;
  // Blocks are mono or stereo 16-bit buffers: other layouts would play as frames of the wrong
  // size.
  if (channels < 1 || channels > 2 || rate <= 0) {
    if (owner) owner->AppendError("Ogg stream with %d channels at %d Hz cannot be played\n", channels, rate);
    Close();
    return false;
  }
  state = 2;
  return true;
}

void SOggChannel::PlaySource(OggStreamOwner& owner) {
  // Under the lock from the read of the pause request to the start: a pause or resume the main
  // thread asks for meanwhile (which reads the source's state under it) comes before or after.
  OggLock hold(owner.lock);
  // A paused source waits with its buffers queued; the resume plays it.
  if (startPaused)
    alSourcePause(source);
  else
    alSourcePlayMasked(source, playMask);
}

void SOggChannel::SeekToMs(int32_t ms) {
  if (!fileOpen) return;
  const double total = ov_time_total(&file, -1);
  const double seconds = double(ms) / 1000.0;
  if (total >= 0 && seconds < total) {
    ov_time_seek(&file, seconds);
    return;
  }
  // To the end: past the last frame (a seek to the stream's last byte may land back at its start).
  if (ov_pcm_seek(&file, ov_pcm_total(&file, -1)) != 0) ov_raw_seek(&file, ov_raw_total(&file, -1));
}

void SOggChannel::Start(OggStreamOwner& owner) {
  state = looping ? 4 : 3;
  blocks = 0;
  alSourcei(source, AL_BUFFER, 0);
  if (const ALenum e = alGetError()) owner.AppendError("AL Error %x detaching buffer\n", e);
  alSourcei(source, AL_LOOPING, 0);
  if (const ALenum e = alGetError()) owner.AppendError("AL Error %x set looping to false\n", e);
  // Looping is the channel's, never the source's.
  if (startMs > 0) SeekToMs(startMs);
  decodePosition = ov_pcm_tell(&file);
  {
    OggLock hold(owner.lock);
    infoRate = rate;
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    total = frames > 0 ? frames : 0;
    // The voice's loop points as they are now (a setting made before the stream opened counts).
    loopStart = 0;
    loopEnd = total;
    SetLoopStart(pendingLoopStart);
    SetLoopEnd(pendingLoopEnd);
  }
  if (FillBuffer(owner, 0, looping) > 0) {
    const bool second = FillBuffer(owner, 1, looping) > 0;
    alSourceQueueBuffers(source, second ? 2 : 1, buffers);
    PlaySource(owner);
    return;
  }
  Stop(&owner);
  OggLock hold(owner.lock);
  EndPlay();
}

int32_t SOggChannel::FillBuffer(OggStreamOwner& owner, int32_t which, bool loop) {
  uint8_t* half = pcm + size_t(which) * kOggBlockBytes;
  int64_t at = decodePosition;
  const int32_t frameBytes = channels * 2;
  const int32_t blockFrames = kOggBlockBytes / frameBytes;
  int64_t start, end;
  {
    OggLock hold(owner.lock);
    start = loopStart;
    end = GetLoopEnd();
  }
  std::vector<OggBufferMark> list{{0, at}};
  int32_t filled = 0;
  bool failed = false;
  // A jump back that read nothing since the last one would jump for ever (a stream that
  // decodes to nothing inside its loop): the block ends there instead.
  int32_t filledAtJump = -1;
  while (filled < kOggBlockBytes) {
    const bool before = at < end;
    const bool inLoop = start <= at && at < end;
    // While looping, no read crosses the loop end.
    int64_t request = kOggBlockBytes - filled;
    if (before && loop) {
      const int64_t frames = std::min<int64_t>(blockFrames - filled / frameBytes, end - at);
      request = frames * frameBytes;
    }
    int bitstream = 0;
    const long n = ov_read(&file, reinterpret_cast<char*>(half + filled), int(request), 0, 2, 1, &bitstream);
    if (n < 0) {
      owner.AppendError("ov_read returned %d -> %s\n", int(n), Ogg_ErrorString(int32_t(n)));
      failed = true;
      break;
    }
    if (n == 0) {
      if (!(loop && inLoop)) break;
    } else {
      if (!SameLayout()) {
        owner.AppendError("ov_read returned %d -> %s\n", -137, Ogg_ErrorString(-137));
        failed = true;
        break;
      }
      filled += int32_t(n);
      at = ov_pcm_tell(&file);
      if (!(at >= end && before && loop)) continue;
    }
    // The loop end (or the stream's end inside the loop): back to the loop start.
    if (filled == filledAtJump) break;
    filledAtJump = filled;
    const int seek = ov_pcm_seek(&file, start);
    at = ov_pcm_tell(&file);
    list.push_back({filled / frameBytes, at});
    if (seek != 0) {
      owner.AppendError("ov_pcm_seek returned %d -> %s\n", seek, Ogg_ErrorString(seek));
      break;
    }
  }
  if (failed) filled = 0;
  if (filled > 0) {
    OggLock hold(owner.lock);
    alBufferData(buffers[which], channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, half, filled, rate);
    decodePosition = ov_pcm_tell(&file);
    marks.push_back(std::move(list));
  }
  return filled;
}

void SOggChannel::Refill(OggStreamOwner& owner, bool loop) {
  const ALint processed = Audio_SourceInt(source, AL_BUFFERS_PROCESSED);
  for (ALint i = 0; i < processed; ++i) {
    ALuint b = 0;
    {
      OggLock hold(owner.lock);
      alSourceUnqueueBuffers(source, 1, &b);
      if (!marks.empty()) marks.pop_front();
    }
    ++blocks;
    // Each AL buffer plays from its own half of the block, so a half is never written while
    // its buffer is queued.
    const int32_t which = b == buffers[1] ? 1 : 0;
    if (FillBuffer(owner, which, loop) > 0)
      alSourceQueueBuffers(source, 1, &b);
    else
      state = 5;
  }
  if (Audio_SourceInt(source, AL_SOURCE_STATE) != AL_STOPPED) return;
  if (state == 5) {
    Stop(&owner);
    OggLock hold(owner.lock);
    EndPlay();
    return;
  }
  // Ran dry before the stream ended: start it again.
  PlaySource(owner);
}

void SOggChannel::Stop(OggStreamOwner* owner) {
  if (state == 0) return;
  if (source) {
    alSourceStop(source);
    std::unique_lock<std::recursive_mutex> hold;
    if (owner) hold = std::unique_lock<std::recursive_mutex>(owner->lock);
    UnqueueAll(source);
    marks.clear();
  }
  Close();
  state = 0;
  blocks = 0;
}

void SOggChannel::SetLoopEnd(double seconds) {
  if (infoRate <= 0) return;
  int64_t e = Frames(seconds, infoRate);
  if (e == 0) e = total;
  const int64_t least = std::min(total, loopStart + 1);
  loopEnd = std::min(total, std::max(least, e));
}

void SOggChannel::SetLoopStart(double seconds) {
  if (infoRate <= 0) return;
  const int64_t s = Frames(seconds, infoRate);
  const int64_t e = loopEnd > 0 ? loopEnd : total;
  loopStart = std::min(std::max<int64_t>(e - 1, 0), s);
}

void SOggChannel::SetLooping(bool on) {
  looping = on;
  if (state == 3 || state == 4) state = on ? 4 : 3;
}

void SOggChannel::TakePending() {
  if (loopRequest >= 0) SetLooping(loopRequest != 0);
  loopRequest = -1;
  if (!(command & (kOggCommandStart | kOggCommandPosition))) return;
  if (command & kOggCommandStart) stream = pendingStream;
  const double ms = double(pendingPosition) * 1000.0;
  positionMs = ms >= 2147483647.0 ? INT32_MAX : ms > 0.0 ? int32_t(ms) : 0;
  playMask = listenerMask;
}

// ---- stream information -----------------------------------------------------------------------

void Ogg_ReadStreamInfo(AudioSound* sound) {
  SOggChannel scratch;
  scratch.stream = OggStreamSource::Of(sound);
  if (!scratch.Open(nullptr)) return;
  const ogg_int64_t frames = ov_pcm_total(&scratch.file, -1);
  sound->sampleRate = scratch.rate;
  sound->channels = scratch.channels;
  sound->length = frames > 0 ? float(double(frames) / double(scratch.rate)) : 0.0f;
}
