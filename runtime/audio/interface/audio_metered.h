// What a failed bounded run (a debugger's watch, runtime/core/metering/metered_creations.h) made in the
// audio tables, and what the audio tables name for the take-back's census.
//
// Every entry the audio builtins add is noted where it is made, and a take-back that finds it
// gone (the code freed it itself) does nothing:
//   emitters, sync groups and recorders (given out as their slot numbers), play queues (as their
//   ids), buffer sounds and streams (as sound references): freed, a stream as
//   audio_destroy_stream frees one;
//   voices (a play's voice id, a plain number): stopped at once, and the ended event the stop
//   would raise is forgotten with the play. A watch's answer is "Unable to evaluate": nothing it
//   started is heard afterwards, a looping sound included, and the voices it took go back to
//   the game's sounds;
//   buses (objects): their mixer bus and their effects' placements go (the struct itself is the
//   collector's). An effect struct is the collector's too: it has a mixer instance only where a
//   bus holds it, and that goes with the bus, or stays with a bus of the game's that names it;
//   group loads (audio_interface.cpp): the load waiting for the frame step goes.
// Whatever names one keeps it: a kept emitter names the bus it is on, a kept voice its sound and
// emitter, a kept sync group the streams its tracks play, a kept buffer sound its buffer; and the
// game's own emitters, sync groups and buffer sounds name theirs (Audio_ReportHeld).
//
// Main thread only.
#pragma once
#include <cstdint>

class AudioBusStruct;
class MeteredCensus;
class MeteredTables;

// Each notes what a builtin made (an id or index of -1, or a null bus, is nothing) and answers it.
int32_t AudioMetered_Emitter(int32_t slot);
int32_t AudioMetered_BufferSound(int32_t id);
int32_t AudioMetered_Queue(int32_t id);
int32_t AudioMetered_Stream(int32_t id);
int32_t AudioMetered_SyncGroup(int32_t slot);
int32_t AudioMetered_Voice(int32_t voiceId);
int32_t AudioMetered_Recorder(int32_t index);
AudioBusStruct* AudioMetered_Bus(AudioBusStruct* bus);

// What the audio tables hold for the game that names a table entry: each buffer sound's binary
// buffer, each emitter's bus, each sync group's streams (of the entries the run did not make).
void Audio_ReportHeld(MeteredCensus& census);
// The live entries of each table the audio builtins add to.
void Audio_ReportTables(MeteredTables& tables);
