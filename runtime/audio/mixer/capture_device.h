// Capture devices of the audio library: the recording endpoints the platform lists, opened by
// name. Whatever format an endpoint delivers, a device hands out signed 16-bit mono samples at
// 16000 Hz, passed from the capture stream's thread to the reader through a ring buffer.
//
// Lifecycle: closed → opened (alcCaptureOpenDevice: the stream runs and silence is recorded) →
// capturing (alcCaptureStart) ↔ opened (alcCaptureStop) → closed (alcCaptureCloseDevice: the
// stream's thread has stopped, the device is freed). The ring buffer lives from open to
// destruction.
//
// Threads: the main thread lists, opens, starts, stops, reads and closes; the platform's capture
// thread converts each packet and writes it to the ring buffer. The ring buffer's mutex makes each
// of its calls atomic; the capturing flag is an atomic the capture thread reads per packet.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "runtime/audio/mixer/al_device.h"

namespace plat {
class AudioCaptureStream;
}

// Bytes handed from one thread to another; it holds at most capacity − 1 bytes (one byte always
// stays free, so equal indices mean empty). Bytes that do not fit are dropped.
class CaptureRingBuffer {
 public:
  SW_ENGINE_ALLOC
  explicit CaptureRingBuffer(uint32_t capacity);
  ~CaptureRingBuffer();
  // Whether the storage could be had (a ring without it is not to be used).
  bool Whole() const { return data_ != nullptr; }
  CaptureRingBuffer(const CaptureRingBuffer&) = delete;
  CaptureRingBuffer& operator=(const CaptureRingBuffer&) = delete;

  uint32_t Available();
  // Copies min(available, n) bytes out and answers how many.
  uint32_t Read(void* destination, uint32_t n);
  // Copies min(free, n) bytes in, rounded down to whole units of `unit` bytes, and answers how
  // many (a sample is never cut in two when the buffer fills).
  uint32_t Write(const void* source, uint32_t n, uint32_t unit = 1);

 private:
  std::mutex mutex_;  // guards data_, read_ and write_
  uint8_t* data_;
  uint32_t capacity_;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
};

// One packet of `frames` frames as delivered (`channels` channels of `bits`-bit samples, float
// when 32 and `isFloat`) converted to 16-bit mono at 16000 Hz into `out`: the input position
// steps by rate ÷ 16000 in 14-bit fixed point from the packet's first frame; a float sample
// becomes its whole part × 32767, a stereo frame the whole part of the two sides' mean. Answers
// the samples written; -1 for a format it cannot convert (mono 16-bit, mono float and stereo
// float only), -2 when the packet would give more than `capacity` samples (nothing is kept).
int32_t TdAL_ConvertCapturePacket(const void* data, int32_t frames, int32_t channels, int32_t bits,
                                  bool isFloat, int32_t rate, int16_t* out, int32_t capacity);

class ALCdevice_capture final : public ALCdevice_struct {
 public:
  static constexpr int32_t kPacketBytes = 8192;   // the largest packet taken as delivered
  static constexpr int32_t kPacketSamples = 2048;  // the most samples one packet may give

  explicit ALCdevice_capture(const char* name) : name_(name) {}
  ~ALCdevice_capture() override;

  // Opens the endpoint for float mono at `rate` (or the closest format it takes), makes the ring
  // buffer of `bufferSamples` samples and starts the stream: silence is recorded until
  // StartCapture. On failure the device stays closed (IsOpen false) with a line saying why.
  void OpenCapture(int32_t rate, int32_t bufferSamples) override;
  // Stops the stream and waits for its thread; the ring buffer keeps what it holds.
  void CloseCapture() override;
  void StartCapture() override { capturing_.store(true, std::memory_order_relaxed); }
  void StopCapture() override { capturing_.store(false, std::memory_order_relaxed); }
  // Reads up to count samples (count × 2 bytes) into buffer; answers the bytes read.
  int32_t CaptureSamples(void* buffer, int32_t count) override;
  int32_t AvailableSamples() override;
  bool IsOpen() const { return stream_ != nullptr; }

 private:
  static void Packet(void* self, const void* data, int32_t frames, bool silent);

  std::string name_;
  CaptureRingBuffer* ring_ = nullptr;
  plat::AudioCaptureStream* stream_ = nullptr;
  // The delivered format: written before the stream starts, read by its thread afterwards.
  int32_t captureRate_ = 16000;
  int32_t captureChannels_ = 0;
  int32_t captureBits_ = 0;
  bool captureFloat_ = false;
  std::atomic<bool> capturing_{false};
  // Capture thread only: a silent packet is converted from zeros; one packet as handed out.
  float silence_[kPacketBytes / sizeof(float)] = {};
  int16_t converted_[kPacketSamples] = {};
};

// Lists the capture endpoints afresh into the process's name list (1024 bytes: each name ended
// by a zero byte, the list by an empty name) and answers it. Main thread.
const char* TdAL_EnumerateCaptureDevices();
// Opens the device named in the last listing (byte for byte); null, with a line, when the name
// is not listed or the endpoint cannot be opened.
ALCdevice* TdAL_OpenCaptureDevice(const char* name);
