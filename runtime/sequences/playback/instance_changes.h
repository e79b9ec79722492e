// What instance tracks decide for the game instances they drive, as a list of changes the world
// carries out (SequenceWorld_ApplyInstanceChanges in runtime/world/layers/sequence_elements.cpp).
// Playback gathers the changes of one job (the spawn of a first update or an object override,
// one step's evaluation with its release on finishing, a pause, a release) and hands them to the
// hook table's applier in order when the job ends. The applier skips changes to instances that
// no longer live, so playback never asks whether one does; a create reports the new id in its
// change and playback keeps it in the instance's track entry. Main thread only.
#pragma once
#include <cstdint>

class CSequenceInstance;
class TrackEvalNode;
struct SequencePath;

enum SequenceInstanceChangeKind : uint8_t {
  // A new instance of `object` at (0, 0) on the layer `layerId` (depth 0 for -1), owned by
  // `owner` before its Create event runs; the applier sets `id` (-1 on failure).
  SEQ_CHANGE_CREATE,
  SEQ_CHANGE_DESTROY,  // destroys `id`
  // Sets the flags `set`, clears `clear` and links the owner (null unlinks).
  SEQ_CHANGE_LINK,
  // An instance key away from the head: linked as driven (in the sequence, controlled) and hidden.
  SEQ_CHANGE_HIDE,
  // The instance key under the head: linked as driven, shown, named by `node` (its instanceID)
  // and given what `drive` lists, in the order of the flags below.
  SEQ_CHANGE_DRIVE,
};

enum : uint32_t {
  SEQ_DRIVE_POSITION = 1u << 0,     // x, y
  SEQ_DRIVE_ANGLE = 1u << 1,        // angle (degrees)
  SEQ_DRIVE_SCALE = 1u << 2,        // xscale, yscale
  SEQ_DRIVE_BLEND = 1u << 3,        // colour (0x00BBGGRR), alpha
  SEQ_DRIVE_IMAGE_SPEED = 1u << 4,  // imageSpeed
  // The image index at `spriteFrames` frames into the instance's own sprite's frame sequence
  // (SequenceTrack_SpriteFrameIndex), for a sequence playing at `playbackSpeed`.
  SEQ_DRIVE_SPRITE_FRAME = 1u << 5,
  SEQ_DRIVE_IMAGE_INDEX = 1u << 6,  // imageIndex
};

struct SequenceInstanceChange {
  SequenceInstanceChangeKind kind = SEQ_CHANGE_LINK;
  int32_t id = -1;
  CSequenceInstance* owner = nullptr;
  uint32_t set = 0, clear = 0;
  // ---- create ----
  int32_t object = -1, layerId = -1;
  SequencePath* path = nullptr;  // the track entry the new id goes to (owned by the list)
  // ---- drive ----
  TrackEvalNode* node = nullptr;
  uint32_t drive = 0;
  float x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
  uint32_t colour = 0;
  float alpha = 1;
  float imageSpeed = 0, imageIndex = 0;
  float spriteFrames = 0, playbackSpeed = 0;
};

// The image index a driven instance shows `frames` frames into the frame sequence of `sprite`
// for a sequence playing at `playbackSpeed`: false when the sprite has no frame sequence with a
// sprite-frames track (the index is left alone); -1 when no key lies there.
bool SequenceTrack_SpriteFrameIndex(int32_t sprite, float frames, float playbackSpeed, float* index);
