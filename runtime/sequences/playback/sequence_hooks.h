// What playing sequences need of the areas above and beside them: the audio interface (voices and
// emitters), the game instances that instance tracks create and drive, sprites' origins and frame
// sequences and the room's broadcast of a message event (the game speed and the frames of the
// last second are the game clock's, runtime/clock/game_clock.h). The shell fills the
// table; with a slot left empty the matching work is skipped (a sound key stays silent, an
// instance key drives nothing), which is what tests and headless tools without those areas get.
#pragma once
#include <cstdint>

class CSequence;
class CSequenceInstance;

// Instance flags that sequences set and clear.
enum : uint32_t {
  SEQ_INSTANCE_CREATED = 0x10000,      // made by a sequence
  SEQ_INSTANCE_IN_SEQUENCE = 0x20000,  // what in_sequence reports
  SEQ_INSTANCE_CONTROLLED = 0x800000,  // moved by an instance track
};

struct SequenceHooks {
  // ---- audio ----
  int32_t (*createEmitter)() = nullptr;  // -1 on failure
  bool (*emitterExists)(int32_t emitter) = nullptr;
  void (*emitterGain)(int32_t emitter, float gain) = nullptr;
  void (*emitterPitch)(int32_t emitter, float pitch) = nullptr;
  void (*emitterPosition)(int32_t emitter, float x, float y, float z) = nullptr;
  // A voice of the sound on the emitter (priority, looping); -1 when none could be started.
  int32_t (*playOnEmitter)(int32_t emitter, int32_t sound, int32_t priority, bool loop) = nullptr;
  void (*stopVoice)(int32_t voice) = nullptr;
  bool (*voicePaused)(int32_t voice) = nullptr;
  void (*pauseVoice)(int32_t voice) = nullptr;
  void (*resumeVoice)(int32_t voice) = nullptr;
  void (*setVoicePosition)(int32_t voice, double seconds) = nullptr;

  // ---- game instances ----
  bool (*instanceExists)(int32_t id) = nullptr;
  // A new instance of the object at (0, 0) on the layer (or at depth 0 for -1), owned by the
  // sequence instance before its Create event runs; -1 on failure.
  int32_t (*createInstance)(int32_t object, int32_t layerId, CSequenceInstance* owner) = nullptr;
  void (*destroyInstance)(int32_t id) = nullptr;
  // Sets and clears instance flags and sets the owner link (null clears it).
  void (*linkInstance)(int32_t id, CSequenceInstance* owner, uint32_t set, uint32_t clear) = nullptr;
  void (*setVisible)(int32_t id, bool visible) = nullptr;
  void (*setPosition)(int32_t id, float x, float y) = nullptr;
  void (*setAngle)(int32_t id, float degrees) = nullptr;
  void (*setScale)(int32_t id, float xscale, float yscale) = nullptr;
  void (*setBlend)(int32_t id, uint32_t colour, float alpha) = nullptr;
  void (*setImageSpeed)(int32_t id, float speed) = nullptr;
  void (*setImageIndex)(int32_t id, float index) = nullptr;
  int32_t (*instanceSprite)(int32_t id) = nullptr;

  // ---- particles ----
  // One step of a particle track's system: placed by the world matrix (16 floats); when the
  // instance wrapped, every emitter rolls its delay and enabled burst emitters whose delay ran
  // out burst; then the system updates once.
  void (*particleStep)(int32_t system, const float* matrix, bool wrapped) = nullptr;

  // ---- sprites ----
  bool (*spriteOrigin)(int32_t sprite, float* x, float* y) = nullptr;
  CSequence* (*spriteFrames)(int32_t sprite) = nullptr;  // the sprite's frame sequence

  // ---- events ----
  // Runs the room's sequences' broadcast methods, then the Other 76 event of the instances made
  // before this call, for the broadcast whose map is the event data.
  void (*broadcastMessage)() = nullptr;
  // The map of the asynchronous event being dispatched (async_load); -1 outside one.
  int32_t (*asyncLoadMap)() = nullptr;
  // The id of the current room's sequence element that shows the instance (the cached id first),
  // -1 when none or no room runs.
  int32_t (*elementOfInstance)(int32_t instanceIndex, int32_t cachedId) = nullptr;
};
SequenceHooks& Sequence_Hooks();
