#include "runtime/graphics/graphics_hooks.h"

namespace {

GraphicsHooks Defaults() {
  GraphicsHooks h{};
  h.writeSaveFile = [](const char*, const void*, size_t) { return false; };
  h.formatVersion = [] { return int32_t(0); };
  h.activeCameraRotated = [] { return false; };
  h.fallbackSpritePage = [] { return int32_t(-1); };
  h.implicitLoading = [] { return true; };
  h.groupIsDynamic = [](int32_t) { return false; };
  h.groupLoaded = [](int32_t) { return true; };
  h.requestLoad = [](int32_t, bool, bool) {};
  h.groupName = [](int32_t) -> const char* { return nullptr; };
  h.groupStatusChanged = [](int32_t) {};
  return h;
}

GraphicsHooks g_hooks = Defaults();

}  // namespace

GraphicsHooks& Graphics_Hooks() { return g_hooks; }
void Graphics_ResetHooks() { g_hooks = Defaults(); }
