#include "runtime/language/language_hooks.h"

#include "runtime/core/gc.h"

namespace {
double g_frameRate = 0;

TdObjectBase* DefaultTargetObject(CInstance* self, CInstance* other, int32_t target) {
  switch (target) {
    case -1: return reinterpret_cast<TdObjectBase*>(self);
    case -2: return reinterpret_cast<TdObjectBase*>(other);
    case -5: return GC_GlobalObject();
    default: return nullptr;
  }
}
int32_t DefaultInstanceId(TdObjectBase*) { return -1; }
const char* DefaultObjectName(TdObjectBase*) { return nullptr; }
double DefaultTargetFrameRate() { return g_frameRate; }
void DefaultSetFrameRate(double fps) { g_frameRate = fps; }

constexpr LanguageHooks kDefaults = {DefaultTargetObject, DefaultInstanceId, DefaultObjectName,
                                     DefaultTargetFrameRate, DefaultSetFrameRate};
LanguageHooks g_hooks = kDefaults;
}  // namespace

LanguageHooks& Language_Hooks() { return g_hooks; }

void Language_ResetHooks() {
  g_hooks = kDefaults;
  g_frameRate = 0;
}
