// The two motion steps of a frame's update over the running room's active list, every instance
// whatever its flags (the CInstance operations they use are in instance.h). Main thread only.
#pragma once

// Previous position and path position, then one animation step (Animation End performed at
// once).
void Instance_StepAnimation();
// Friction and gravity, one path step (End Of Path for instances that existed when the step
// began), then the move by hspeed and vspeed. Only in rooms without a physics world.
void Instance_StepMotion();
