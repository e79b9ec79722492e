// Stand-ins for the parts of the objects area still to come (event dispatch, collision) and for
// the sprite sizes: the entries the builtin variables and the instance operations call. Unset
// entries do nothing. They disappear as those parts land.
#pragma once
#include <cstdint>

class CInstance;

struct InstanceServices {
  void (*performEventAll)(int32_t type, int32_t subtype);
  void (*computeBBox)(CInstance* inst, bool force);
  void (*markCollisionDirty)(CInstance* inst);
  void (*removeFromCollisionTree)(CInstance* inst);
  bool (*everyObjectInCollisionTree)();
  // Frame count of a sprite (0 when none).
  int32_t (*spriteFrameCount)(int32_t sprite);
};
InstanceServices& Instance_Services();

// Other-event subtypes performed by the lives and health variables.
enum : int32_t { EVENT_OTHER_NO_MORE_LIVES = 6, EVENT_OTHER_NO_MORE_HEALTH = 9 };
