// What moves once per step without an event: layers scrolling by their speeds, background,
// sprite and tilemap elements animating (newer behaviour), and the legacy background slots.
#include <cmath>

#include "runtime/data/general_info.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/sequences/playback/evaluation.h"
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
        if (fps == 0 || !sprite) continue;
        const double d = sprite->playbackSpeedType == 1 ? 1 : fps;
        const float from = s->imageIndex;
        s->imageIndex += float(sprite->playbackSpeed / d) * s->imageSpeed;
        if (CSequence* q = SequenceWorld_SpriteFrames(s->spriteIndex))
          Sequence_QueueSpriteFrameMessages(q, s->id, fps, from, s->imageIndex - from);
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
