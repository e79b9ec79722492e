/*
 * Keeps one table of instance list services whose entries always point at a callable function, so
 * users of InstanceLists can call them without a null check.
 */
#include "runtime/objects/instance_list.h"

#include "runtime/objects/instance.h"

namespace {
void NoInstances(InstanceListKind, int32_t, TInstanceVisitor, void*) {}
CInstance* NoInstance(int32_t) { return nullptr; }
bool NoObject(int32_t) { return false; }
int32_t NoParent(int32_t) { return -1; }
InstanceListServices g_lists{NoInstances, NoInstance, NoObject, NoParent};
}  // namespace

// A null instance counts as inactive.
bool Instance_IsActive(const CInstance* inst) {
  return inst && (inst->instanceFlags & kInstanceInactiveMask) == 0;
}

// Each null entry falls back to its empty default, so a partly filled table is accepted, and
// installing an empty one undoes an earlier install.
void InstanceList_Install(const InstanceListServices& s) {
  g_lists.forEach = s.forEach ? s.forEach : NoInstances;
  g_lists.findById = s.findById ? s.findById : NoInstance;
  g_lists.objectExists = s.objectExists ? s.objectExists : NoObject;
  g_lists.objectParent = s.objectParent ? s.objectParent : NoParent;
}
const InstanceListServices& InstanceLists() { return g_lists; }
