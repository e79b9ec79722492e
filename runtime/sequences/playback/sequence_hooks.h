// What playing sequences need of the areas above them: the world applies what instance tracks
// decide for its game instances (runtime/sequences/playback/instance_changes.h), and the room
// broadcasts a message event. Sounds, sprites and particle systems sit beside sequences and are
// called directly; the game speed and the frames of the last second are the game clock's
// (runtime/clock/game_clock.h). The shell fills the table; with a slot left empty the matching
// work is skipped (an instance key drives nothing), which is what tests and headless tools
// without those areas get.
#pragma once
#include <cstdint>

struct SequenceInstanceChange;

// Instance flags that sequences set and clear.
enum : uint32_t {
  SEQ_INSTANCE_CREATED = 0x10000,      // made by a sequence
  SEQ_INSTANCE_IN_SEQUENCE = 0x20000,  // what in_sequence reports
  SEQ_INSTANCE_CONTROLLED = 0x800000,  // moved by an instance track
};

struct SequenceHooks {
  // ---- game instances ----
  // Carries out one job's instance changes in order; a create gives its change the new
  // instance's id (-1 on failure).
  void (*applyInstanceChanges)(SequenceInstanceChange* changes, int32_t count) = nullptr;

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
