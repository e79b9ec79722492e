// game_change: starting a new runner process for another game and handing over to it.
//
// The new runner inherits the block shared between runners (runner.h), whose thread-id field it
// learns the newest runner from: the starter writes its child's process id there, and a runner
// that itself changes game writes its own child's. Once the child runs, this runner stops taking
// input and ends its game at the end of the frame through the ordinary shutdown (which releases
// the audio, the graphics device, the buffers, the data structures and the collector), then waits,
// polling every 50 milliseconds, until the newest runner has ended; the process then exits with
// 0 (1 when a newer runner named in the block cannot be looked at). On this platform the new
// runner opens a window of its own. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The arguments text split into words at white space outside double quotes (quotes dropped).
std::vector<std::string> GameChange_SplitArguments(const char* text);

// Starts the program (empty: this runner's own executable, with the working folder appended
// directly to the current directory, as "Setting workingdir to %s\n" says; otherwise the given
// folder as it is) with the arguments. True when it runs; false (with "CreateProcess() failed
// with error code: 0x%x\n") when it could not be started, and this runner goes on as before.
// A null program does nothing.
bool GameChange_Launch(const char* program, const char* arguments, const char* workingFolder);
// game_change's back end: this runner's executable in `workingFolder` with `parameters`.
void GameChange_Request(const char* workingFolder, const char* parameters);
// Whether a runner was started and this one waits for it after its shutdown.
bool GameChange_Started();
// Waits while the runner started (and the newer ones it names in the shared block) runs; the
// exit code of this process.
int GameChange_WaitForRunners();
// Forgets a started runner (tests).
void GameChange_Reset();
