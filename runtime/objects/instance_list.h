// What the runtime core needs of the objects area's instance lists (room order, per-object
// lists, the frame's pending lists and the id lookup). The objects area installs the services;
// until then every list is empty and no id is found.
#pragma once
#include <cstdint>

class CInstance;

// Flags bits that make an instance inactive: deleted, deactivated, destroy pending.
constexpr uint32_t kInstanceInactiveMask = 0x100003;
bool Instance_IsActive(const CInstance* inst);

enum InstanceListKind : int32_t {
  INSTANCE_LIST_ROOM = 0,        // the room's instance list, in list order
  INSTANCE_LIST_OBJECT = 1,      // instances of an object and its descendants, in list order
  INSTANCE_LIST_NEW = 2,         // created this frame, not yet in the object lists
  INSTANCE_LIST_ACTIVATION = 3,  // queued for activation
};

typedef void (*TInstanceVisitor)(CInstance* inst, void* context);

struct InstanceListServices {
  // Visits every instance of a list (inactive ones too), in list order; objectIndex is used by
  // INSTANCE_LIST_OBJECT only. The visitor must not change the list.
  void (*forEach)(InstanceListKind list, int32_t objectIndex, TInstanceVisitor visit,
                  void* context);
  // The instance with that id (the instance-id hash), or null.
  CInstance* (*findById)(int32_t id);
  bool (*objectExists)(int32_t objectIndex);
  // The parent object's index, or a negative value at the top of the chain.
  int32_t (*objectParent)(int32_t objectIndex);
};
void InstanceList_Install(const InstanceListServices& services);
const InstanceListServices& InstanceLists();
