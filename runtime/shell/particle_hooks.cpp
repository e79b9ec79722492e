// The particle systems' hook table: their elements on the current room's layers and the layers'
// effect systems (the world's), the room's size, and the frame timing.
#include "runtime/particles/particles_hooks.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/startup.h"
#include "runtime/world/layers/particle_elements.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

namespace {
double ParticleGameSpeed() { return World_Hooks().gameSpeed ? World_Hooks().gameSpeed() : 60; }
double FramesPerSecond() { return double(Run_LoopState().fps); }
int64_t DeltaTime() { return Run_LoopState().deltaTime; }
}  // namespace

void Startup_InstallParticleHooks() {
  ParticleHooks& p = Particle_Hooks();
  p = ParticleHooks{};
  p.addElement = Layer_AddParticleElement;
  p.addElementAtDepth = Layer_AddParticleElementAtDepth;
  p.addElementToLayer = Layer_AddParticleElementToLayer;
  p.addElementToNamedLayer = Layer_AddParticleElementToNamedLayer;
  p.findElement = Layer_FindParticleElement;
  p.deleteElement = Layer_DeleteParticleElement;
  p.unbindElement = Layer_UnbindParticleElement;
  p.layerEffectSystem = Layer_EffectSystemSlot;
  p.findLayer = Layer_FindTargetLayer;
  p.roomSize = Room_RunningSize;
  p.gameSpeed = ParticleGameSpeed;
  p.framesPerSecond = FramesPerSecond;
  p.deltaTime = DeltaTime;
}
