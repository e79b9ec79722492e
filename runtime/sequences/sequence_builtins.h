// The sequence and animation-curve builtins (sequence_*, animcurve_*): sequence assets, their
// tracks, keyframes and keys, the curves and their channels. Registered only in the newer
// behaviour of the game data, in their fixed order.
#pragma once

void SequenceBuiltins_Register();

struct RValue;
class CSequence;
// A sequence argument given as its struct, its name or its index (reference or number); null
// when it names none.
CSequence* Sequence_FromArgument(RValue* args, int i);
