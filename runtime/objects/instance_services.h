// Stand-in for the part of the objects area still to come (event dispatch over every instance):
// the entry the builtin variables call. Unset, it does nothing. It disappears when that part
// lands.
#pragma once
#include <cstdint>

struct InstanceServices {
  void (*performEventAll)(int32_t type, int32_t subtype);
};
InstanceServices& Instance_Services();

// Other-event subtypes performed by the lives and health variables.
enum : int32_t { EVENT_OTHER_NO_MORE_LIVES = 6, EVENT_OTHER_NO_MORE_HEALTH = 9 };
