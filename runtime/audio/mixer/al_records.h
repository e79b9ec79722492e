// The audio library's records: the context, its sources and buffers. Internal to the audio
// area (the mixer, the gains and the devices read them); everything else goes through al.h.
//
// Locking: every field of the context and of its sources and buffers is guarded by the
// context's `mutex`. The mixer takes the bus lock (mix_bus.h) before it, never after.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/audio/mixer/al.h"
#include "runtime/core/memory/memory.h"

struct ALbuffer {
  SW_ENGINE_ALLOC
  ALbuffer* next;  // the context's buffer list, in creation order
  ALbuffer* prev;
  ALbuffer* queueNext;  // the one source queue the buffer is in
  ALbuffer* queuePrev;
  const uint8_t* data;  // not copied; owned only when kBufferOwnsData is set
  uint32_t size;        // bytes
  ALenum format;
  int32_t frequency;    // Hz
  uint32_t frameBytes;  // bytes per sample x channels
  uint32_t loopStart;   // frames
  uint32_t loopEnd;     // frames; at least loopStart + 1 once data is set
  uint32_t length;      // frames
  uint32_t flags;
  uint32_t id;
  char* name;  // private copy, or null
};
constexpr uint32_t kBufferOwnsData = 1;

struct ALsource {
  SW_ENGINE_ALLOC
  ALsource* next;  // active list, or the free list once deleted
  ALsource* prev;
  ALbuffer* queueHead;
  ALbuffer* queueTail;
  int32_t buffersQueued;
  int32_t buffersProcessed;
  uint32_t listenerMask;
  uint32_t id;
  ALenum state;
  uint8_t firstMix;    // set by alSourcePlay; the mixer starts the source at its gains unramped
  uint8_t noPanning;   // AL_NO_PANNING
  float prevGains[9];  // channel gains of the last mixed period
  float prevDopplerRatio;
  int64_t playTime;         // ns on the audio clock, the tick time when played
  int32_t lateStartFrames;  // frames mixed in the period the source started late in, else 0
  float pitch;
  float currentGain;  // the target gain as of the last mixed period
  float targetGain;   // AL_GAIN
  float coneOuterGain;
  float minGain;
  float maxGain;
  float coneInnerAngle;  // degrees
  float coneOuterAngle;
  float referenceDistance;
  float maxDistance;
  float rolloffFactor;
  float position[3];
  float velocity[3];
  float direction[3];
  uint8_t headRelative;
  uint8_t looping;
  ALenum distanceModel;
  uint32_t playPosition;      // frames into the current buffer
  uint32_t positionFraction;  // 14-bit fraction of a frame (0 .. 16383)
  float dopplerFactor;
  ALbuffer* buffer;  // current buffer, or null
  ALenum sourceType;
  float dopplerRatio;  // set by the mixer each period; multiplies the pitch
  AudioMixBus* bus;    // null: the main bus, filled in by the mixer
};

struct ALCcontext {
  SW_ENGINE_ALLOC
  ALenum distanceModel;
  float listenerPosition[3];
  float listenerVelocity[3];
  float listenerUp[3];
  float listenerAt[3];
  float listenerGain;
  float dopplerFactor;
  float dopplerVelocity;
  float speedOfSound;
  uint32_t playListenerMask;  // copied into each source by alSourcePlay (main thread only)
  std::mutex mutex;           // guards every field here and every source and buffer
  ALsource* sourceHead;       // active sources in creation order
  ALsource* sourceTail;
  int32_t nextSourceId;
  ALsource* freeSources;  // deleted sources, newest first, reused by alGenSources
  // The active sources by id (null for an id not in use): a game can start hundreds of
  // sounds in one step, and each call names its source.
  std::vector<ALsource*> sourcesById;
  ALbuffer* bufferHead;
  ALbuffer* bufferTail;
  int32_t nextBufferId;
  ALCdevice* device;
};

// The current context: written on the main thread, read by the mixing thread.
ALCcontext* TdAL_CurrentContext();
// Stores an error code (a later failure overwrites an earlier one).
void TdAL_SetError(ALenum code);

// Walks of a context's records (context lock held).
ALsource* TdAL_FindSource(ALCcontext* context, ALuint id);
ALbuffer* TdAL_FindBuffer(ALCcontext* context, ALuint id);
// Frees a buffer record with its name and, when it owns it, its data.
void TdAL_FreeBufferRecord(ALbuffer* b);

// Loop end − loop start of a buffer, in frames.
inline uint32_t TdAL_BufferLoopLength(const ALbuffer* b) { return b->loopEnd - b->loopStart; }

// Device format families (by channel layout).
enum class TdAL_FormatFamily { None, Mono, Stereo, Quad, Surround51, Surround61, Surround71 };
TdAL_FormatFamily TdAL_GetFormatFamily(ALenum format);
// The format of a family with 1, 2 or 4 bytes per sample; AL_NONE for other sizes.
ALenum TdAL_FamilyFormat(TdAL_FormatFamily family, int32_t sampleBytes);
