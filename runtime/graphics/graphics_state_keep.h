// The graphics state a builtin can change outside a draw event, kept whole for a caller that must
// leave it as it found it: a debugger's code run, which may set targets and leave them set, push
// GPU states and not pop them, change the shader, the blend, the colour, the alpha, the matrices
// or the view, or fail half way through any of it. Kept are the surface stack and the device's
// render-target stack behind it, the render and sampler states with the GPU state stack and the
// stage textures, the shader, the draw colour and alpha with the circle precision and the user
// primitive being built, the depth drawn at, the world, view and projection matrices with the 2-D
// view and the viewport, and the light table with its default shading. (The text state, the
// scripts' matrix stack and the switches of higher areas are kept by runtime/drawing/draw_state.h.)
//
// While a keep lives, what it names stays valid: a surface it holds as a target counts as a
// target (Surface_IsTarget), so it can be neither freed nor resized, and a texture freed
// meanwhile is forgotten in its GPU states as in the live ones. Main thread only.
#pragma once
#include <cstdint>
#include <memory>

struct GPUTexture;

class GraphicsStateKeep {
 public:
  // Takes the state as it is now; what is batched to be drawn is drawn first, with it.
  GraphicsStateKeep();
  ~GraphicsStateKeep();
  GraphicsStateKeep(const GraphicsStateKeep&) = delete;
  GraphicsStateKeep& operator=(const GraphicsStateKeep&) = delete;

  // Puts the state back as it was taken; what was batched meanwhile is drawn first, with the
  // state it was batched with.
  void Restore();

  struct Saved;

 private:
  std::unique_ptr<Saved> m_saved;
};

// Whether a live keep holds the surface (by id) or the texture as a target.
bool GraphicsStateKeep_HoldsSurface(int32_t id);
bool GraphicsStateKeep_HoldsTarget(const GPUTexture* texture);
// A texture is being freed: the live keeps forget it in the GPU states they hold.
void GraphicsStateKeep_ForgetTexture(const GPUTexture* texture);
