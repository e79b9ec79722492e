// SDL2 audio output and capture: the default playback device, fed from SDL's audio thread
// through a callback (SDL converts our blocks, 16-bit or float, to whatever the device plays),
// and recording devices by name, whose packets SDL's capture thread hands over as float
// samples at the device's own rate.
#include <SDL.h>

#include <algorithm>

#include "platform/audio/audio.h"

namespace plat {
namespace {

class SdlOutputStream final : public AudioOutputStream {
 public:
  SdlOutputStream(const AudioOutputFormat& format, AudioRenderProc render, void* user)
      : format_(format),
        render_(render),
        user_(user),
        frameBytes_(AudioSampleBytes(format.sample) * format.channels) {}

  // Opens the device paused. False with SDL's reason.
  bool Open(int32_t periodFrames, std::string* why) {
    SDL_AudioSpec want{};
    want.freq = format_.frequency;
    want.format = format_.sample == AudioSampleType::F32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    want.channels = Uint8(format_.channels);
    // SDL wants a power of two; the next one at or above the wanted period.
    Uint16 samples = 64;
    while (samples < periodFrames && samples < 8192) samples = Uint16(samples * 2);
    want.samples = samples;
    want.callback = &SdlOutputStream::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    return true;
  }

  ~SdlOutputStream() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // joins SDL's audio thread
  }

  bool Start() override {
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Stop() override {
    SDL_PauseAudioDevice(device_, 1);
    // The device lock is held around every callback: taking it once waits out a callback in
    // progress, and a paused device starts no new one.
    SDL_LockAudioDevice(device_);
    SDL_UnlockAudioDevice(device_);
  }

  const AudioOutputFormat& Format() const override { return format_; }

 private:
  static void SDLCALL Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlOutputStream*>(user);
    const int frames = self->frameBytes_ > 0 ? len / self->frameBytes_ : 0;
    if (frames > 0) self->render_(self->user_, stream, frames);
  }

  const AudioOutputFormat format_;
  const AudioRenderProc render_;
  void* const user_;
  const int32_t frameBytes_;
  SDL_AudioDeviceID device_ = 0;
};

// A recording device. SDL converts the samples to float and the channels to the wanted count;
// the rate stays the device's own when it differs, so the engine resamples (as a shared-mode
// endpoint would hand it its mix rate). SDL's callback delivers a whole buffer at a time: it is
// handed on in packets of at most 10 ms, the size a system capture client gives.
class SdlCaptureStream final : public AudioCaptureStream {
 public:
  SdlCaptureStream(AudioCaptureProc capture, void* user) : capture_(capture), user_(user) {}

  // Opens the device paused. False with SDL's reason.
  bool Open(const char* name, const AudioOutputFormat& wanted, std::string* why) {
    SDL_AudioSpec want{};
    want.freq = wanted.frequency;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(wanted.channels);
    want.samples = 512;
    want.callback = &SdlCaptureStream::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(name, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    format_ = {have.freq, have.channels, AudioSampleType::F32};
    packetFrames_ = std::max(1, have.freq / 100);
    frameBytes_ = int32_t(sizeof(float)) * have.channels;
    return true;
  }

  ~SdlCaptureStream() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // joins SDL's capture thread
  }

  bool Start() override {
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Stop() override {
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);  // waits out a callback in progress
    SDL_UnlockAudioDevice(device_);
  }

  const AudioOutputFormat& Format() const override { return format_; }

 private:
  static void SDLCALL Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlCaptureStream*>(user);
    if (self->frameBytes_ <= 0) return;
    int32_t frames = len / self->frameBytes_;
    const Uint8* at = stream;
    while (frames > 0) {
      const int32_t n = std::min(frames, self->packetFrames_);
      self->capture_(self->user_, at, n, false);
      at += size_t(n) * size_t(self->frameBytes_);
      frames -= n;
    }
  }

  const AudioCaptureProc capture_;
  void* const user_;
  AudioOutputFormat format_{};
  int32_t packetFrames_ = 1;
  int32_t frameBytes_ = 0;
  SDL_AudioDeviceID device_ = 0;
};

class SdlAudioBackend final : public AudioOutputBackend {
 public:
  ~SdlAudioBackend() override {
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* Name() const override { return "sdl"; }

  bool DefaultFormat(AudioOutputFormat* out, std::string* why) override {
    if (!Init(why)) return false;
    SDL_AudioSpec spec{};
    // Drivers that cannot tell (disk, dummy) play whatever they are given: ask for the
    // mixer's own format then.
    if (SDL_GetDefaultAudioInfo(nullptr, &spec, 0) != 0 || spec.freq <= 0 || spec.channels == 0) {
      *out = {48000, 2, AudioSampleType::F32};
      return true;
    }
    AudioSampleType type = AudioSampleType::F32;
    if (!SDL_AUDIO_ISFLOAT(spec.format)) {
      switch (SDL_AUDIO_BITSIZE(spec.format)) {
        case 8: type = AudioSampleType::U8; break;
        case 16: type = AudioSampleType::S16; break;
        default: type = AudioSampleType::S32; break;
      }
    }
    *out = {spec.freq, spec.channels, type};
    return true;
  }

  AudioOutputStream* OpenOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                AudioRenderProc render, void* user, std::string* why) override {
    if (!Init(why)) return nullptr;
    if (format.sample != AudioSampleType::F32 && format.sample != AudioSampleType::S16) {
      if (why) *why = "only 16-bit and float blocks are written";
      return nullptr;
    }
    auto* stream = new SdlOutputStream(format, render, user);
    if (!stream->Open(periodFrames, why)) {
      delete stream;
      return nullptr;
    }
    return stream;
  }

  bool CaptureDeviceNames(std::vector<std::string>* out, std::string* why) override {
    out->clear();
    if (!Init(why)) return false;
    const int count = SDL_GetNumAudioDevices(1);
    if (count < 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    for (int i = 0; i < count; ++i)
      if (const char* name = SDL_GetAudioDeviceName(i, 1)) out->push_back(name);
    return true;
  }

  AudioCaptureStream* OpenCapture(const char* name, const AudioOutputFormat& wanted,
                                  AudioCaptureProc capture, void* user, std::string* why) override {
    if (!Init(why)) return nullptr;
    auto* stream = new SdlCaptureStream(capture, user);
    if (!stream->Open(name, wanted, why)) {
      delete stream;
      return nullptr;
    }
    return stream;
  }

 private:
  bool Init(std::string* why) {
    if (initialised_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    initialised_ = true;
    return true;
  }

  bool initialised_ = false;  // main thread only
};

}  // namespace

AudioOutputBackend* CreateSdlAudioBackend() { return new SdlAudioBackend(); }

}  // namespace plat
