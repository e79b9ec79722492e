// The audio builtins: playback, sound and voice properties, emitters, the listener, groups,
// buses and effects, conversions. Each reads its arguments, calls one interface wrapper and
// stores the answer. Buffer sounds, play queues, streams, sync groups and recording answer
// their failure values: the core has none of them yet.
#pragma once

void Audio_RegisterBuiltins();
