// The drawing switches that vector and skeleton sprites read while they draw; the drawing
// builtins set them (draw_enable_swf_aa, draw_set_swf_aa_level, draw_enable_skeleton_blendmodes)
// and the game start resets them. Main thread only.
#pragma once

struct SpriteDrawSwitches {
  bool vectorFringe = false;        // vector shapes draw their anti-aliasing fringe
  float vectorFringeLevel = 1;      // 0-1, the fringe's width
  bool skeletonBlendModes = false;  // slots' blend modes set the blend state while they draw
};
SpriteDrawSwitches& Sprite_DrawSwitches();
