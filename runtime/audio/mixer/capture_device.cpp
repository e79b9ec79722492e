/*
 * Records from a platform capture device and hands the sound out as mono 16-bit samples. Packets
 * arrive on the stream's thread, are converted to that form and go into a ring buffer, which the
 * reader empties through CaptureSamples; the ring's mutex keeps the two sides apart. Opening looks
 * a name up in the table filled by the last listing, so a device has to be listed before it can be
 * opened. Start and stop do not end the stream: while not capturing, packets are recorded as
 * silence.
 */
#include "runtime/audio/mixer/capture_device.h"

#include <cstring>
#include <vector>

#include "platform/audio/audio.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/core/console.h"

namespace {

constexpr int32_t kHandedOutRate = 16000;
constexpr uint32_t kStepOne = 1u << 14;  // one input frame in the resampling step

// The names of the last listing, one after another, each ended by a zero byte, the list by an
// empty name (main thread only).
char g_captureNames[1024];

int16_t FloatSample(float scaled) {
  // NaN becomes silence, and the limits come before the cast because converting an out-of-range
  // float to int16_t is undefined.
  if (!(scaled == scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return int16_t(scaled);  // the whole part
}

}  // namespace

// ---- CaptureRingBuffer --------------------------------------------------------------------------

CaptureRingBuffer::CaptureRingBuffer(uint32_t capacity)
    : data_(static_cast<uint8_t*>(AudioAlloc(capacity ? capacity : 1))), capacity_(capacity ? capacity : 1) {}

CaptureRingBuffer::~CaptureRingBuffer() { AudioFree(data_); }

uint32_t CaptureRingBuffer::Available() {
  std::lock_guard<std::mutex> hold(mutex_);
  // Adding the capacity first keeps the unsigned difference from going below zero. With capacity
  // 64000, read_ 60000 and write_ 100, 4100 bytes are waiting.
  return (capacity_ + write_ - read_) % capacity_;
}

uint32_t CaptureRingBuffer::Read(void* destination, uint32_t n) {
  std::lock_guard<std::mutex> hold(mutex_);
  const uint32_t available = (capacity_ + write_ - read_) % capacity_;
  const uint32_t m = n < available ? n : available;
  // The data may run past the end of the block: the first copy goes up to the end, the second
  // takes the rest from the start and is empty when nothing wraps.
  const uint32_t first = capacity_ - read_ < m ? capacity_ - read_ : m;
  auto* out = static_cast<uint8_t*>(destination);
  memcpy(out, data_ + read_, first);
  memcpy(out + first, data_, m - first);
  read_ = (read_ + m) % capacity_;
  return m;
}

uint32_t CaptureRingBuffer::Write(const void* source, uint32_t n, uint32_t unit) {
  std::lock_guard<std::mutex> hold(mutex_);
  // One byte always stays free, because read_ == write_ has to mean empty. An empty ring of 64000
  // bytes therefore has room for 63999.
  const uint32_t room = (capacity_ + read_ - write_ - 1) % capacity_;
  uint32_t m = n < room ? n : room;
  // Drops the part of a unit that does not fit, so a sample is never split: with room for 7 bytes
  // and a unit of 2, 6 are written. What does not fit is lost to the caller unless it checks the
  // result.
  if (unit > 1) m -= m % unit;
  if (m == 0) return 0;
  const uint32_t first = capacity_ - write_ < m ? capacity_ - write_ : m;
  const auto* in = static_cast<const uint8_t*>(source);
  memcpy(data_ + write_, in, first);
  memcpy(data_, in + first, m - first);
  write_ = (write_ + m) % capacity_;
  return m;
}

// ---- Conversion ---------------------------------------------------------------------------------

int32_t TdAL_ConvertCapturePacket(const void* data, int32_t frames, int32_t channels, int32_t bits,
                                  bool isFloat, int32_t rate, int16_t* out, int32_t capacity) {
  if (frames <= 0) return 0;
  if (channels == 1 && bits == 16 && !isFloat) {
    if (frames > capacity) return -2;
    memcpy(out, data, size_t(frames) * sizeof(int16_t));
    return frames;
  }
  // -1 means a format that is not handled, -2 that `out` is too small; Packet reports only the
  // first.
  if (!isFloat || bits != 32 || (channels != 1 && channels != 2) || rate <= 0) return -1;
  // Whole part of rate ÷ 16000 in 14-bit fixed point; at least 1, so the input always moves on.
  uint32_t step = uint32_t(double(rate) / double(kHandedOutRate) * double(kStepOne));
  if (step == 0) step = 1;
  const auto* in = static_cast<const float*>(data);
  uint32_t fraction = 0;
  int32_t count = 0;
  for (int64_t at = 0; at < frames;) {
    if (count == capacity) return -2;
    const float* frame = in + at * channels;
    out[count++] = channels == 1 ? FloatSample(frame[0] * 32767.0f)
                                 : FloatSample((frame[1] * 32767.0f + frame[0] * 32767.0f) * 0.5f);
    // Picks the nearest earlier input frame, without interpolation. At 48000 Hz the step is 49152,
    // so every third frame is used; at 8000 Hz it is 8192 and each frame is used twice. At 44100
    // Hz the step is 45158, which picks frames 0, 2, 5 and so on.
    const uint32_t t = fraction + step;
    at += t >> 14;
    fraction = t & (kStepOne - 1);
  }
  return count;
}

// ---- ALCdevice_capture --------------------------------------------------------------------------

ALCdevice_capture::~ALCdevice_capture() {
  // The stream has to be gone before the ring is deleted, since Packet writes into the ring from
  // the stream's thread.
  CloseCapture();
  delete ring_;
}

void ALCdevice_capture::OpenCapture(int32_t rate, int32_t bufferSamples) {
  plat::AudioOutputBackend* backend = plat::GetAudioOutputBackend();
  const plat::AudioOutputFormat wanted{rate, 1, plat::AudioSampleType::F32};
  captureRate_ = rate;
  captureChannels_ = 1;
  captureBits_ = 32;
  captureFloat_ = true;
  // The stream's thread writes to the ring buffer from its first packet on.
  delete ring_;
  // Two bytes per sample. The 32000 samples asked for by TdAL_OpenCaptureDevice make 64000 bytes,
  // of which 31999 whole samples can be filled.
  ring_ = new CaptureRingBuffer(uint32_t(bufferSamples > 0 ? bufferSamples : 1) * 2);
  if (!ring_ || !ring_->Whole()) {
    delete ring_;
    ring_ = nullptr;
    StdoutConsole().Output("Could not open capture device %s: no memory for its buffer\n", name_.c_str());
    return;
  }
  std::string why = "no audio back end";
  plat::AudioCaptureStream* stream =
      backend ? backend->OpenCapture(name_.c_str(), wanted, &ALCdevice_capture::Packet, this, &why) : nullptr;
  if (!stream) {
    StdoutConsole().Output("Could not open capture device %s: %s\n", name_.c_str(), why.c_str());
    return;
  }
  const plat::AudioOutputFormat& got = stream->Format();
  // The back end may open with another format than the one asked for. The fields must hold the
  // real one before Start, because Packet reads them to size and convert its input.
  if (got.frequency != wanted.frequency || got.channels != wanted.channels || got.sample != wanted.sample) {
    StdoutConsole().Output("m_pAudioClient->GetMixFormat failed, using closest match\n");
    captureRate_ = got.frequency;
    captureChannels_ = got.channels;
    captureBits_ = plat::AudioSampleBytes(got.sample) * 8;
    captureFloat_ = got.sample == plat::AudioSampleType::F32;
  }
  stream_ = stream;
  if (!stream_->Start()) {
    StdoutConsole().Output("Could not start capture device %s\n", name_.c_str());
    CloseCapture();
  }
}

void ALCdevice_capture::CloseCapture() {
  // Makes a second call harmless, such as the destructor's after an explicit close.
  if (!stream_) return;
  stream_->Stop();
  delete stream_;  // no packet arrives once this returns
  stream_ = nullptr;
}

int32_t ALCdevice_capture::CaptureSamples(void* buffer, int32_t count) {
  if (!ring_ || count <= 0 || !buffer) return 0;
  // The count is in samples, the result in bytes: a request for 160 samples returns 320 when
  // enough is waiting.
  return int32_t(ring_->Read(buffer, uint32_t(count) * 2));
}

int32_t ALCdevice_capture::AvailableSamples() { return ring_ ? int32_t(ring_->Available() / 2) : 0; }

void ALCdevice_capture::Packet(void* self, const void* data, int32_t frames, bool silent) {
  auto* d = static_cast<ALCdevice_capture*>(self);
  if (frames <= 0) return;
  const int64_t bytes = int64_t(d->captureBits_ / 8) * d->captureChannels_ * frames;
  // Checked before silence_ can replace the data, so neither source is read past kPacketBytes.
  if (bytes > kPacketBytes) return;  // larger than a packet can be: left unread
  // A device opened but not started records silence.
  if (silent || !d->capturing_.load(std::memory_order_relaxed)) data = d->silence_;
  const int32_t n = TdAL_ConvertCapturePacket(data, frames, d->captureChannels_, d->captureBits_,
                                              d->captureFloat_, d->captureRate_, d->converted_,
                                              kPacketSamples);
  if (n == -1) {
    StdoutConsole().Output("Unhandled input format : %d channels, %d bits per sample\n",
                           d->captureChannels_, d->captureBits_);
    return;
  }
  if (n > 0) d->ring_->Write(d->converted_, uint32_t(n) * 2, 2);
}

// ---- Listing and opening ------------------------------------------------------------------------

const char* TdAL_EnumerateCaptureDevices() {
  // Clearing the table also supplies the zero byte after each name and the empty name at the end,
  // as only the characters are copied below.
  memset(g_captureNames, 0, sizeof g_captureNames);
  plat::AudioOutputBackend* backend = plat::GetAudioOutputBackend();
  std::vector<std::string> names;
  std::string why = "no audio back end";
  if (!backend || !backend->CaptureDeviceNames(&names, &why)) {
    StdoutConsole().Output("Capture devices could not be listed: %s\n", why.c_str());
    return g_captureNames;
  }
  size_t used = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t length = names[i].size() < 1023 ? names[i].size() : 1023;
    // The name, its zero byte and the list's final zero byte must fit.
    if (used + length + 2 > sizeof g_captureNames) {
      StdoutConsole().Output("out of space for device string %d\n", int32_t(i));
      break;
    }
    memcpy(g_captureNames + used, names[i].data(), length);
    used += length + 1;
  }
  return g_captureNames;
}

ALCdevice* TdAL_OpenCaptureDevice(const char* name) {
  bool listed = false;
  // An empty name ends the walk, so before the first listing nothing is found.
  for (const char* entry = g_captureNames; *entry && !listed; entry += strlen(entry) + 1)
    listed = name && strcmp(entry, name) == 0;
  if (!listed) {
    StdoutConsole().Output("could not find device %s\n", name ? name : "(null)");
    return nullptr;
  }
  auto* device = new ALCdevice_capture(name);
  if (!device) return nullptr;
  device->OpenCapture(16000, 32000);
  // OpenCapture returns nothing, so the device's own state tells whether it worked.
  if (device->IsOpen()) return device;
  delete device;
  return nullptr;
}

ALCdevice* alcCaptureOpenDevice(const ALCchar* name, ALCuint, ALCenum, ALCsizei) {
  // The rate, format and buffer size passed in are ignored; the device always opens with the fixed
  // values of TdAL_OpenCaptureDevice.
  return TdAL_OpenCaptureDevice(name);
}

ALCboolean alcCaptureCloseDevice(ALCdevice* device) {
  if (!device) return 0;
  device->StopCapture();
  device->CloseCapture();
  delete device;
  return 1;
}

void alcCaptureStart(ALCdevice* device) {
  if (device) device->StartCapture();
}

void alcCaptureStop(ALCdevice* device) {
  if (device) device->StopCapture();
}

void alcCaptureSamples(ALCdevice* device, ALCvoid* buffer, ALCsizei samples) {
  if (device) device->CaptureSamples(buffer, samples);
}
