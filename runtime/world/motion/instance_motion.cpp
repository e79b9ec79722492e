// Instance motion and animation: the image animation with Animation End, friction and gravity,
// following a path with its end actions and End Of Path, and the two per-step walks over the
// room's active list.
#include "runtime/clock/game_clock.h"
#include "runtime/world/motion/instance_motion.h"

#include <cmath>
#include <numbers>

#include "runtime/data/general_info.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sprites/sprite.h"

namespace {
enum : int32_t { OTHER_ANIMATION_END = 7, OTHER_END_OF_PATH = 8 };
// Values of pathEndAction. AdvancePath treats any other value as a stop at position 1, whichever
// end was passed.
enum : int32_t { PATH_END_STOP = 0, PATH_END_RESTART = 1, PATH_END_CONTINUE = 2, PATH_END_REVERSE = 3 };


// A path offset (relative to the path's point at 0) scaled and turned by the orientation.
void Transform(const CInstancePathBlock* b, float px, float py, float* tx, float* ty) {
  // Angles run counterclockwise while y grows downward, hence the signs: at orientation 90 and
  // scale 1 the offset (1, 0) becomes (0, -1), straight up.
  const float o = b->pathOrientation * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(o), s = std::sin(o);
  *tx = (px * c + py * s) * b->pathScale;
  *ty = (py * c - px * s) * b->pathScale;
}

// The id of the layer element that shows the instance; -1 off the layers.
int32_t ElementIdOf(const CInstance* in) {
  if (!g_RunRoom) return -1;
  auto* entry = g_RunRoom->layers.instanceMap.Find(in->id);
  return entry && entry->value ? entry->value->id : -1;
}
}  // namespace

void CInstance::AdvanceAnimation() {
  const CSprite* s = Sprite_Get(spriteIndex);
  const float from = image_index;
  if (!GeneralInfo_Get().newerBehaviour || !s) {
    image_index = GetImageIndex() + image_speed;
  } else if (s->playbackSpeedType == 1) {
    image_index += image_speed * s->playbackSpeed;  // frames per game frame
  } else if (const double fps = Timing_GameSpeed(); fps != 0) {
    // A sprite of 15 frames per second in a game running at 60 advances 15 / 60 = 0.25 a step at
    // image_speed 1. At a game speed of 0 the index stands still and nothing is divided by 0.
    image_index += float(s->playbackSpeed / fps) * image_speed;  // frames per second
  }
  // Message keys of the sprite's frame sequence crossed by this advance go to the sprite queue.
  if (GeneralInfo_Get().newerBehaviour && image_index != from) {
    // Has to come before the wrap below, while image_index - from is still the true advance: from
    // 3.5 to 4.2 of 4 frames is 0.7, but after the wrap it would read as a jump back to 0.2.
    if (CSequence* q = Sequence_SpriteFrames(spriteIndex))
      Sequence_QueueSpriteFrameMessages(q, ElementIdOf(this), Sequence_FramesLastSecond(), from, image_index - from);
  }
  const float n = float(GetImageNumber());
  // One length is taken off or added per step: with 4 frames, 4.25 becomes 0.25 and -0.5 becomes
  // 3.5. Either wrap performs Animation End, whose handler sees the wrapped index.
  if (image_index >= n) {
    image_index -= n;
  } else if (image_index < 0) {
    image_index += n;
  } else {
    return;
  }
  Perform_Event(this, this, EVENT_OTHER, OTHER_ANIMATION_END);
}

void CInstance::ApplyFrictionAndGravity() {
  if (friction != 0 && speed != 0) {
    const float s = speed;
    // Pulls toward 0 from both sides: with friction 2, speed 5 goes to 3, 1 and 0, and speed -5 to
    // -3, -1 and 0.
    const float next = s > 0 ? s - friction : s + friction;
    // Friction stops at 0 and never reverses; a negative friction accelerates.
    if ((s > 0 && next < 0) || (s < 0 && next > 0)) {
      speed = 0;
      UpdateHVSpeed();
    } else if (next != s) {
      speed = next;
      UpdateHVSpeed();
    }
  }
  if (gravity != 0) {
    // Gravity is added to the components, from which direction and speed are then rebuilt.
    // Direction 270 raises vspeed, a pull down the screen.
    const float a = gravity_direction * std::numbers::pi_v<float> / 180.0f;
    hspeed += std::cos(a) * gravity;
    vspeed -= std::sin(a) * gravity;
    UpdateDirectionSpeed();
  }
}

// True when the step leaves the position at or beyond an end with a path speed other than 0; the
// caller performs the event. The local path pointer stays in use after pathIndex becomes -1, so a
// stopping instance is still placed on the end point.
bool CInstance::AdvancePath() {
  CInstancePathBlock* b = pathBlock;
  if (!b) return false;
  const CPath* path = Path_Get(b->pathIndex);
  if (!path || path->GetLength() <= 0) return false;
  const PathPoint here = path->GetPosition(b->pathPosition);
  // The position is a fraction of the path's length. Point speed 100, scale 1, path speed 4 and
  // length 200 give 100 / 100 * 4 / 200 = 0.02; scale 2 halves that, as the path is then twice as
  // long in the room.
  SetPathPosition(b->pathPosition + here.speed / (b->pathScale * 100) * b->pathSpeed / path->GetLength());

  bool ended = false;
  float p = b->pathPosition;
  if (p >= 1 || p <= 0) {
    ended = b->pathSpeed != 0;
    // Exactly 0 or 1 counts only when moving outward, so a position resting on an end with a speed
    // leading away from it gets no end action.
    const bool atStart = p < 0 || (p == 0 && b->pathSpeed < 0);
    const bool atEnd = p > 1 || (p == 1 && b->pathSpeed > 0);
    if (atStart || atEnd) {
      switch (b->pathEndAction) {
        case PATH_END_STOP:
          p = atStart ? 0.0f : 1.0f;
          b->pathIndex = -1;
          break;
        case PATH_END_CONTINUE: {
          // Moves the start by the transformed way from first to last point, so the next round
          // begins where this one ended: a path from x 0 to x 100 shifts it by 100 each round.
          const PathPoint first = path->GetPosition(0), last = path->GetPosition(1);
          float dx, dy;
          Transform(b, last.x - first.x, last.y - first.y, &dx, &dy);
          b->pathStartX += atStart ? -dx : dx;
          b->pathStartY += atStart ? -dy : dy;
          p += atStart ? 1.0f : -1.0f;
          break;
        }
        // Keeps the overshoot: 1.03 becomes 0.03, and the start stays where it was.
        case PATH_END_RESTART: p += atStart ? 1.0f : -1.0f; break;
        case PATH_END_REVERSE:
          // Mirrors the overshoot and sets the speed's sign: 1.03 becomes 0.97 running backward,
          // -0.03 becomes 0.03 running forward.
          if (atStart) {
            p = -p;
            b->pathSpeed = std::fabs(b->pathSpeed);
          } else {
            b->pathSpeed = -std::fabs(b->pathSpeed);
            p = 2 - p;
          }
          break;
        default:
          p = 1;
          b->pathIndex = -1;
          break;
      }
      b->pathPosition = p;  // not clamped
    }
  }

  const PathPoint origin = path->GetPosition(0), at = path->GetPosition(p);
  float tx, ty;
  Transform(b, at.x - origin.x, at.y - origin.y, &tx, &ty);
  tx += b->pathStartX;
  ty += b->pathStartY;
  // The motion points along the path, but the path moves the instance: speed ends at 0.
  if (hspeed != tx - x) {
    hspeed = tx - x;
    UpdateDirectionSpeed();
  }
  if (vspeed != ty - y) {
    vspeed = ty - y;
    UpdateDirectionSpeed();
  }
  // Left in place, the speed would move the instance a second time in Instance_StepMotion.
  if (speed != 0) {
    speed = 0;
    UpdateHVSpeed();
  }
  SetPosition(tx, ty);
  return ended;
}

void CInstance::StartPath(int32_t index, float pathSpeed, float scale, float orientation, bool relative,
                          int32_t endAction) {
  // Done for a negative index too, which is how F_PathEnd stops a path. The code below counts on
  // pathBlock being there for the others.
  SetPathIndex(index);
  if (index < 0) return;
  const CPath* path = Path_Get(index);
  CInstancePathBlock* b = pathBlock;
  if (!path || path->GetLength() <= 0) {
    b->pathIndex = -1;
    return;
  }
  b->pathSpeed = pathSpeed;
  // A negative speed starts at the far end and runs backward.
  b->pathPosition = pathSpeed >= 0 ? 0.0f : 1.0f;
  b->pathPositionPrevious = b->pathPosition;
  b->pathScale = scale;
  if (scale < 0) {
    b->pathIndex = -1;
    return;
  }
  b->pathOrientation = orientation;
  b->pathEndAction = endAction;
  if (relative) {
    b->pathStartX = x;
    b->pathStartY = y;
    return;
  }
  // An absolute path puts the instance on its starting point, the last one for a negative speed.
  // The start stored is still the first point, because AdvancePath measures offsets from there.
  const PathPoint at = path->GetPosition(b->pathPosition), origin = path->GetPosition(0);
  SetPosition(at.x, at.y);
  b->pathStartX = origin.x;
  b->pathStartY = origin.y;
}

void CInstance::AddMotion(float dir, float amount) {
  const float a = dir * std::numbers::pi_v<float> / 180.0f;
  hspeed += std::cos(a) * amount;
  vspeed -= std::sin(a) * amount;
  UpdateDirectionSpeed();
}

// ---- the per-step walks ----

void Instance_StepAnimation() {
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, 0); CInstance* in = it.Current(); it.Next()) {
    // Saved before AdvanceAnimation, whose Animation End handler may move the instance.
    in->xprevious = in->x;
    in->yprevious = in->y;
    if (CInstancePathBlock* b = in->pathBlock) b->pathPositionPrevious = b->pathPosition;
    in->AdvanceAnimation();
  }
}

void Instance_StepMotion() {
  const int64_t stamp = g_EventPhaseCounter++;
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, 0); CInstance* in = it.Current(); it.Next()) {
    in->ApplyFrictionAndGravity();
    // AdvancePath stands first in the test, so an instance made during this walk still moves along
    // its path and only misses the event.
    if (in->AdvancePath() && in->eventStamp <= stamp) Perform_Event(in, in, EVENT_OTHER, OTHER_END_OF_PATH);
    // After a path step both speeds are 0 unless the handler set new ones, which then already
    // count in this step.
    in->SetPosition(in->x + in->hspeed, in->y + in->vspeed);
  }
}
