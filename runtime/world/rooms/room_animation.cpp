// What moves once per step without an event: layers scrolling by their speeds, background,
// sprite and tilemap elements animating (newer behaviour), and the legacy background slots.
#include <cmath>

#include "runtime/data/general_info.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"

namespace {

// Frames of a sprite for wrapping an animation: 0 without the sprite; a skeleton sprite counts
// as one frame.
int32_t FrameCount(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) return 0;
  if (s->kind == SPRITE_KIND_SKELETON) return 1;
  return s->frameCount;
}

// One correction per step: at most one frame count added or taken away.
float Wrap(float index, int32_t n) {
  if (index >= float(n)) return index - float(n);
  if (index < 0) return index + float(n);
  return index;
}

// A sprite element whose sprite has timed frames: the frame position moves along the frame
// sequence by the sprite's speed (and the element's image speed and direction), the sequence's
// playback mode wraps it (a ping-pong turns the direction), the image index is the keyframe of the
// sprite-frames track that holds the position (-1 between keyframes), and the message keys passed
// go to the sprite queue under the element's id.
void StepTimedFrames(CSpriteElement* s, const CSprite* sprite, CSequence* q, double fps) {
  const double d = sprite->playbackSpeedType == 1 ? 1 : fps;
  if (d == 0) return;
  const float previous = s->framePosition;
  s->framePosition += float(sprite->playbackSpeed / d) * s->frameDirection * s->imageSpeed;
  bool finished = false, wrapped = false;
  Sequence_WrapHeadPosition(q, &s->framePosition, &s->frameDirection, &finished, &wrapped);
  if (IKeyframeStore* store = Sequence_SpriteFramesStore(q))
    s->imageIndex = float(KeyframeStore_FindKeyAt(store, s->framePosition, q->length));
  if (fps > 0 && q->messageEventKeyframes && q->messageEventKeyframes->keyframeCount > 0)
    Sequence_QueueSpriteMessages(q, s->id, fps, s->imageSpeed, s->frameDirection, previous, s->framePosition);
}

}  // namespace

void Room_UpdateLayers(CRoom* room, double fps) {
  if (!room || !GeneralInfo_Get().newerBehaviour) return;
  for (CLayer* l = room->layers.head; l; l = l->next) {
    l->xOffset += l->hSpeed;
    l->yOffset += l->vSpeed;
    for (CLayerElement* e = l->elementHead; e; e = e->next) {
      if (e->kind == LAYER_ELEMENT_INSTANCE) {
        // Deactivated instances sit at the tail: nothing after one animates this step.
        const CInstance* in = static_cast<CInstanceElement*>(e)->instance;
        if (in && (in->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) break;
      } else if (e->kind == LAYER_ELEMENT_BACKGROUND) {
        BackgroundElementProps* p = static_cast<CBackgroundElement*>(e)->props;
        if (!p) continue;
        if (p->imageSpeedType == 1) p->imageIndex += p->imageSpeed;
        else if (fps != 0) p->imageIndex += float(p->imageSpeed / fps);
        p->imageIndex = Wrap(p->imageIndex, FrameCount(p->spriteIndex));
      } else if (e->kind == LAYER_ELEMENT_SPRITE) {
        auto* s = static_cast<CSpriteElement*>(e);
        const CSprite* sprite = Sprite_Get(s->spriteIndex);
        if (!sprite) continue;
        if (CSequence* q = Sequence_SpriteFrames(s->spriteIndex)) {
          StepTimedFrames(s, sprite, q, fps);
          continue;
        }
        if (fps == 0) continue;
        const double d = sprite->playbackSpeedType == 1 ? 1 : fps;
        s->imageIndex += float(sprite->playbackSpeed / d) * s->imageSpeed;
        s->imageIndex = Wrap(s->imageIndex, FrameCount(s->spriteIndex));
      } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
        auto* t = static_cast<CTilemapElement*>(e);
        const CBackground* tileset = Background_Get(t->tileset);
        if (!tileset || fps == 0 || tileset->frameLength <= 0 || tileset->framesPerTile <= 0) continue;
        t->frame += float(1000000.0 / double(tileset->frameLength) / fps);
        t->frame = std::fmod(t->frame, float(tileset->framesPerTile));
      }
    }
  }
}

void Room_ScrollBackgrounds(CRoom* room) {
  if (!room) return;
  for (RoomBackground& b : room->backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}
