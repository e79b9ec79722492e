// The sequence and animation-curve builtins (sequence_*, animcurve_*): sequence assets, their
// tracks, keyframes and keys, the curves and their channels. Registered only in the newer
// behaviour of the game data, in their fixed order.
#pragma once

void SequenceBuiltins_Register();
