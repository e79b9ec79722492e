/*
 * Opens an output device, lets its stream drive the mixer, and replaces it when the system's
 * default output changes. alcOpenDevice takes a device through OpenPlayback, TdAL_InitPanning,
 * StartPlayback and StartMixThread; after that the stream calls Render, which mixes a block and
 * then moves the sources on by the same number of frames. Two atomic flags connect the change
 * notification to this path: one makes TdAL_FollowDefaultDevice re-open the output, the other
 * makes the new system device catch up on the time lost.
 */
#include "runtime/audio/mixer/output_devices.h"

#include <string>

#include "platform/audio/audio.h"
#include "runtime/audio/mixer/al_gains.h"
#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "runtime/core/console.h"

namespace {

// 0 while a default-device change waits for the audio tick, 1 otherwise.
std::atomic<int32_t> g_changePending{1};
// Cleared for good by the first default-device change.
std::atomic<bool> g_deviceUnchanged{true};

// The platform format a device format is written in.
plat::AudioOutputFormat StreamFormat(const ALCdevice_struct* d) {
  // Derived from the format the mixer writes, so the stream and the mixer agree on the layout of a
  // block; sizes other than 4 and 1 bytes become S16.
  const int32_t bytes = TdAL_FormatSampleBytes(d->format);
  return {int32_t(d->frequency), TdAL_FormatChannels(d->format),
          bytes == 4   ? plat::AudioSampleType::F32
          : bytes == 1 ? plat::AudioSampleType::U8
                       : plat::AudioSampleType::S16};
}

// The family may have fewer channels than asked for: 3 or 5 give stereo. That is why OpenPlayback
// reads outputChannelCount back from the chosen format.
TdAL_FormatFamily FamilyForChannels(int32_t channels) {
  switch (channels) {
    case 1: return TdAL_FormatFamily::Mono;
    case 2: return TdAL_FormatFamily::Stereo;
    case 4: return TdAL_FormatFamily::Quad;
    case 6: return TdAL_FormatFamily::Surround51;
    case 7: return TdAL_FormatFamily::Surround61;
    case 8: return TdAL_FormatFamily::Surround71;
    default: return TdAL_FormatFamily::Stereo;  // a layout the panner does not know
  }
}

}  // namespace

ALenum TdAL_DeviceFormatFor(int32_t channels, int32_t sampleBits, bool isFloat) {
  // The mixer writes 16-bit and float samples only: 8-bit endpoints get 16-bit blocks, every
  // other integer size float ones, and the back end converts.
  const int32_t bytes = isFloat ? 4 : (sampleBits == 16 || sampleBits == 8) ? 2 : 4;
  // A 24-bit integer endpoint with 6 channels gives 4-byte samples in 5.1; an 8-bit mono one gives
  // 2-byte mono.
  return TdAL_FamilyFormat(FamilyForChannels(channels), bytes);
}

// ---- ALCdevice_null ---------------------------------------------------------------------------

ALCdevice_null::~ALCdevice_null() {
  // The stream's callback works on this device, so the stream is stopped before it is deleted; a
  // device that never got a stream passes through both steps.
  StopMixThread();
  delete stream_;
}

void ALCdevice_null::StartMixThread() {
  // Opened at the first start and kept, so a stop and a new start use the same stream. If opening
  // fails, the device simply does not mix.
  if (!stream_)
    stream_ = plat::OpenNullAudioOutput(StreamFormat(this), int32_t(updateSize),
                                        &ALCdevice_null::Render, this);
  if (stream_) stream_->Start();
}

void ALCdevice_null::StopMixThread() {
  if (stream_) stream_->Stop();
}

void ALCdevice_null::Render(void* self, void* block, int32_t frames) {
  auto* d = static_cast<ALCdevice_null*>(self);
  TdAL_MixPeriod(d, block, frames, true);
  // Comes after the mix, so the block is made from the positions the sources had at its start.
  TdAL_AdvanceSources(d, frames);
}

// ---- ALCdevice_system -------------------------------------------------------------------------

ALCdevice_system::~ALCdevice_system() {
  StopMixThread();
  delete stream_;
}

void ALCdevice_system::OpenPlayback(const char*) {
  plat::AudioOutputBackend* backend = plat::GetAudioOutputBackend();
  plat::AudioOutputFormat endpoint{};
  std::string why;
  // Any failure here raises the error that alcOpenDevice reads to fall back to the null device.
  if (!backend || !backend->DefaultFormat(&endpoint, &why) || endpoint.frequency <= 0) {
    TdAL_SetError(AL_INVALID_VALUE);
    return;
  }
  // Format and frequency must be set before the stream is opened, because StreamFormat reads them
  // from the device.
  format = TdAL_DeviceFormatFor(endpoint.channels, plat::AudioSampleBytes(endpoint.sample) * 8,
                                endpoint.sample == plat::AudioSampleType::F32);
  frequency = uint32_t(endpoint.frequency);
  outputChannelCount = TdAL_FormatChannels(format);
  // Periods of about 10 ms, as a shared-mode endpoint asks for them.
  const int32_t period = endpoint.frequency / 100;
  stream_ = backend->OpenOutput(StreamFormat(this), period, &ALCdevice_system::Render, this, &why);
  if (!stream_) TdAL_SetError(AL_INVALID_VALUE);
}

void ALCdevice_system::StartMixThread() {
  if (!stream_) return;
  // Stored before the stream starts, so the first Render already sees it.
  catchUp_.store(!TdAL_DeviceUnchanged(), std::memory_order_relaxed);
  if (!stream_->Start()) TdAL_SetError(AL_INVALID_VALUE);
}

void ALCdevice_system::StopMixThread() {
  if (stream_) stream_->Stop();
}

void ALCdevice_system::Render(void* self, void* block, int32_t frames) {
  auto* d = static_cast<ALCdevice_system*>(self);
  // The exchange clears the flag, so one period per start catches up: the sources skip the missed
  // frames unheard, then the block is mixed from the new position.
  if (d->catchUp_.exchange(false, std::memory_order_relaxed)) {
    const int32_t behind = TdAL_FramesSinceMix(frames, int32_t(d->frequency));
    if (behind > 0) TdAL_AdvanceSources(d, behind);
  }
  TdAL_MixPeriod(d, block, frames, true);
  TdAL_AdvanceSources(d, frames);
}

// ---- Opening and closing ----------------------------------------------------------------------

ALCdevice* alcOpenDevice(const ALCchar* name) {
  ALCdevice* device = new ALCdevice_system();
  // Each step runs only while the error read (and reset) after the previous one is clear.
  device->OpenPlayback(name);
  bool ok = alGetError() == AL_NO_ERROR;
  if (ok) {
    TdAL_InitPanning(device);
    ok = alGetError() == AL_NO_ERROR;
  }
  if (ok) {
    device->StartPlayback();
    ok = alGetError() == AL_NO_ERROR;
  }
  if (ok) {
    device->StartMixThread();
    ok = alGetError() == AL_NO_ERROR;
  }
  if (ok) return device;
  // The failed device goes first, along with any stream it had opened; the caller then gets the
  // null device instead of a null pointer.
  delete device;
  StdoutConsole().Output(
      "Could not initialize audio output device.  Falling back to use dummy output.\n");
  device = new ALCdevice_null();
  device->OpenPlayback(name);
  TdAL_InitPanning(device);
  device->StartPlayback();
  device->StartMixThread();
  return device;
}

ALCboolean alcCloseDevice(ALCdevice* device) {
  if (!device) return 0;
  // The thread is stopped before playback ends and the device is deleted, as Render uses the
  // device.
  device->StopMixThread();
  device->StopPlayback();
  delete device;
  return 1;
}

// ---- Default-device changes -------------------------------------------------------------------

void TdAL_OnDefaultDeviceChanged() {
  // Pending is stored as 0, so several notifications before the next tick lead to one re-open.
  g_changePending.exchange(0);
  g_deviceUnchanged.store(false);
}

// Reads and clears in one step; a notification that arrives just afterwards sets the flag again
// and is taken at the next tick.
bool TdAL_TakeDeviceChange() { return g_changePending.exchange(1) == 0; }

bool TdAL_DeviceUnchanged() { return g_deviceUnchanged.load(); }

bool TdAL_FollowDefaultDevice() {
  // The change is used up even when no device is found below, so it does not trigger a re-open
  // later.
  if (!TdAL_TakeDeviceChange()) return false;
  ALCcontext* context = TdAL_CurrentContext();
  ALCdevice* old = context ? alcGetContextsDevice(context) : nullptr;
  if (!old) return false;
  alcCloseDevice(old);
  alcSetContextsDevice(context, nullptr);
  alcSetContextsDevice(context, alcOpenDevice(nullptr));
  // Must follow the re-open, since the format asked for is the new device's; a delay, for
  // instance, resizes its line to the new rate.
  if (AudioBusManager* m = AudioBusManager_Get()) m->SetFormat(TdAL_GetOutputFormat());
  return true;
}

void TdAL_Reset() {
  TdAL_ResetMixer();
  g_changePending.store(1);
  g_deviceUnchanged.store(true);
  PlaybackEndTracker_Get().Reset();
}
