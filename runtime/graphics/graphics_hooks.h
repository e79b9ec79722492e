// What the graphics area needs of areas that sit beside or above it (files, data, sprites,
// rooms) and of the texture load manager, as one table of functions. Start-up fills it; every
// entry has a safe default, so the graphics area works (and is tested) without them.
#pragma once
#include <cstddef>
#include <cstdint>

struct GraphicsHooks {
  // Files: replaces a file of the save area with the bytes. Default: refuses (nothing written).
  bool (*writeSaveFile)(const char* name, const void* data, size_t length);
  // Data: the loaded game data's format version (byte 1 of the general information), 0 before.
  int32_t (*formatVersion)();
  // Rooms: true when the active camera exists and its view is not axis-aligned. Default false.
  bool (*activeCameraRotated)();
  // Sprites: the texture id of the load manager's fallback sprite's first frame, -1 for none.
  int32_t (*fallbackSpritePage)();

  // The texture load manager (texture groups). Defaults: implicit mode, no groups.
  bool (*implicitLoading)();                    // loads on demand while true
  bool (*groupIsDynamic)(int32_t group);        // its pages' images live in files
  bool (*groupLoaded)(int32_t group);
  // Queues (or with `synchronous` runs) the load of a page, or of its whole dynamic group with
  // `byGroup`; a request already queued for it is not queued twice.
  void (*requestLoad)(int32_t textureId, bool byGroup, bool synchronous);
  const char* (*groupName)(int32_t group);     // for texture debug messages; null: none
  void (*groupStatusChanged)(int32_t group);   // a page of the group was loaded or dropped
};
GraphicsHooks& Graphics_Hooks();
// Puts every hook back to its default (tests).
void Graphics_ResetHooks();
