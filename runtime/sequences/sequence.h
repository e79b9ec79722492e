// Sequences: timelines whose tracks of keyframes drive sprites, instances, sounds, text and
// parameters, with message and moment keys of their own. The sequence table (CSequenceManager)
// holds the sequence assets of the data file at indices 0 .. N-1 and the sequences scripts make;
// the instance table holds the playing instances. Scripts see a sequence as the struct
// "Sequence" (name, loopmode, playbackSpeed, playbackSpeedType, length, xorigin, yorigin,
// volume, messageEventKeyframes, momentKeyframes, tracks) and its tracks as "SequenceTrack" and
// kin.
//
// SEQN payload (little-endian 32-bit words; offsets and text references count from the image's
// first byte, 0 none):
//   u32 format word (not read), i32 N, N x u32 record offset.
//   record:   name, i32 loop mode, f32 playback speed, i32 speed type, f32 length, i32 x origin,
//             i32 y origin, f32 volume, i32 M + M message keyframes, i32 T + T tracks,
//             i32 E + E x {i32 event id, function name}, i32 K + K moment keyframes.
//   keyframe: f32 frame, f32 length, i32 stretch, i32 disabled, i32 C, C channel entries, each
//             an i32 channel and the key's own words (by key class).
//   track:    model name ("??" + "RealTrack" ...), name, i32 sub-type, i32 traits, i32 creation
//             flag, i32 G, i32 R, i32 S, G tags {i32 type, type 0: i32 linked track id},
//             R owned resources {model name, "BdAnimCurve": an embedded curve}, S sub-tracks,
//             then, at the next multiple of 4 of the image, the keyframe section: real and colour
//             tracks an i32 interpolation, tracks with keys an i32 count and the keyframes.
// The records are read in place with every offset, count and index checked against the chunk;
// a record that does not hold fails the load with a message naming it.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/sequences/slot_table.h"
#include "runtime/sequences/tracks.h"

struct DataChunk;

class CSequence final : public CSequenceBaseClass {
 public:
  CSequence();
  ~CSequence() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  // A sequence the collector frees leaves the table (only when the table no longer keeps it, or
  // the collector's world is torn down).
  void PreFree() override;

  // Puts a track at the head of the top-level list.
  void PushTrack(CSequenceBaseTrack* track);
  int32_t TrackCount() const;
  // The distinct object indices of the sequence's instance keys, in first-seen order: tracks
  // depth first, then into the sequences that sequence keys name (each sequence once).
  std::vector<int32_t> CollectObjects() const;

  int32_t index = 0;
  char* name = nullptr;
  int32_t loopmode = 0;  // 0 one-shot, 1 loop, 2 ping-pong
  float playbackSpeed = 30;
  int32_t playbackSpeedType = 0;  // 0 frames per second, otherwise frames per game step
  float length = 0;
  float xorigin = 0, yorigin = 0;
  float volume = 1;
  bool fromDataFile = false;
  CKeyFrameStore<CMessageEventKey>* messageEventKeyframes;
  CKeyFrameStore<CMomentEventKey>* momentKeyframes;
  CSequenceBaseTrack* tracks = nullptr;
  CSequenceBaseTrack* lastTrack = nullptr;
  int32_t eventFunctionCount = 0;
  CHashMap<int32_t, int32_t> eventFunctions{8};  // event id -> function index
};

// An evaluation path: a copy of the evaluation stack (runtime/sequences/playback/evaluation.h),
// naming one key of one keyframe of one track in one nesting. Two paths are equal when they hold
// the same objects in the same order; the hash only picks the bucket.
struct SequencePath {
  SW_ENGINE_ALLOC
  int32_t count = 0;
  TdObjectBase** objects = nullptr;
  bool owned = false;  // a copy owns its objects array; a view of the stack borrows it
  ~SequencePath();
  // An owned copy; null without memory for it.
  static SequencePath* Copy(const SequencePath& from);
};
uint32_t SequencePath_Hash(const SequencePath* path);
bool SequencePath_Equals(const SequencePath* a, const SequencePath* b);
struct SequencePathTraits {
  static uint32_t Hash(const SequencePath* p) { return SequencePath_Hash(p); }
  static bool Equals(const SequencePath* a, const SequencePath* b) { return SequencePath_Equals(a, b); }
};

struct AudioVoiceEntry {
  int32_t voice = -1;
  int32_t direction = 1;
  int32_t emitter = -1;
};
struct TrackInstanceEntry {
  int32_t objectIndex = -1;
  int32_t instanceId = -1;
  bool createdBySequence = false;
};
// The maps own their path keys.
typedef CHashMap<SequencePath*, AudioVoiceEntry, SequencePathTraits> AudioVoiceMap;
typedef CHashMap<SequencePath*, TrackInstanceEntry, SequencePathTraits> TrackInstanceMap;

class TrackEvalNode;

// A playing sequence: its play state, the root of its evaluation tree and, per key path, the
// voices and game instances its audio and instance tracks drive.
class CSequenceInstance final : public CSequenceBaseClass {
 public:
  CSequenceInstance();
  ~CSequenceInstance() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void PreFree() override;

  TrackEvalNode* rootNode = nullptr;
  AudioVoiceMap audioVoices{8};
  TrackInstanceMap trackInstances{8};
  CHashMap<int32_t, int32_t> particleSystems{8};  // particle-track id -> particle system
  CHashMap<int32_t, CTrackKeyBase*> particleKeys{8};  // particle-track id -> key it was made from

  int32_t index = -1;
  int32_t sequenceIndex = -1;
  float headPosition = 0;
  float lastHeadPosition = 0;
  float headDirection = 1;
  float speedScale = 1;
  float volume = 1;
  bool paused = false;
  bool finished = false;
  bool started = false;
  bool wrapped = false;
  int32_t elementID = -1;
};

// A new sequence outside the table, every part made; null without memory for it.
CSequence* CSequence_New();

class CSequenceManager {
 public:
  // A new empty sequence in the lowest free slot of the sequence table; null without memory
  // for it.
  static CSequence* CreateSequence();
  // A new instance in the instance table; null without memory for it.
  static CSequenceInstance* CreateInstance();
  // Empty the object's slot and free it (or hand it to the collector); null does nothing.
  static void DestroySequence(CSequence* sequence);
  static void DestroyInstance(CSequenceInstance* instance);
  static CSequence* GetSequence(int32_t index);
  static CSequenceInstance* GetInstance(int32_t index);
  static bool ContainsSequence(const CSequence* sequence);
  // The first sequence in slot order named exactly `name` (case matters); null when none.
  static CSequence* FindSequenceByName(const char* name);
  static int32_t SequenceCapacity();
  static int32_t InstanceCapacity();
  // Destroys every sequence and instance and frees both tables.
  static void Clear();
  static SequenceSlotTable<CSequence>& Sequences();
};

// The SEQN chunk reader.
bool Sequence_LoadChunk(const DataChunk& chunk);
// Reads the sequence record embedded in a sprite record at `offset` of the chunk's image: a
// sequence outside the table, or null (noted on the debug console) when the record does not hold.
CSequence* Sequence_ReadSpriteSequence(const DataChunk& chunk, uint32_t offset);
// The SPRT chunk's reader: the sprites (Sprite_LoadChunk), then the frame sequence of every
// sprite whose record has one, which gives the sprite its origin. A record that does not hold
// leaves the sprite without a frame sequence and with its own origin.
bool Sequence_LoadSpriteChunk(const DataChunk& chunk);
// Binds the sequences' event functions and moment events; run once after all code is loaded.
bool Sequence_Prepare();

bool Sequence_Exists(int32_t index);
const char* Sequence_GetName(int32_t index);
int32_t Sequence_FindIndexByName(const char* name);
// Appends the index of every used slot of the table, ascending.
void Sequence_ListIndices(std::vector<int32_t>& out);
// How many sequences the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Sequence_ReportTables(MeteredTables& tables);

// Empties the sequence, instance and curve tables (runner shutdown and before another game is
// read).
void Sequences_Shutdown();
// Forgets the tables, the track registry and the views' prototypes without freeing anything:
// the collector's world they lived in was torn down (tests).
void Sequences_ForgetAll();
