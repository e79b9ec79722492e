/*
 * Holds the one hook table of the process and the default entries it starts with. Language_Hooks
 * returns a reference to that table, and a reset assigns fresh defaults into it, so references
 * taken earlier stay valid.
 */
#include "runtime/language/language_hooks.h"

#include "runtime/core/objects/gc.h"

namespace {
LanguageHooks g_hooks;
}  // namespace

namespace language_default {
TdObjectBase* TargetObject(CInstance* self, CInstance* other, int32_t target) {
  switch (target) {
    case -1: return reinterpret_cast<TdObjectBase*>(self);
    case -2: return reinterpret_cast<TdObjectBase*>(other);
    case -5: return GC_GlobalObject();
    default: return nullptr;
  }
}
int32_t InstanceId(TdObjectBase*) { return -1; }
const char* InstanceObjectName(TdObjectBase*) { return nullptr; }
}  // namespace language_default

LanguageHooks& Language_Hooks() { return g_hooks; }

void Language_ResetHooks() {
  g_hooks = LanguageHooks{};
}
