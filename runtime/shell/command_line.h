// The runner's command line: the option table read once per pass of the outer loop (a restart
// pass reads its replacement words), and the words scripts read with parameter_count and
// parameter_string.
//
// The words come as the process got them (an argument vector, never a command line joined and
// split again). Each word is one token: double quotes in it are dropped (a quoted part keeps its
// blanks either way), a token keeps at most kMaxTokenBytes bytes (longer ones are cut there and
// the parse goes on) and the first kMaxKeptTokens tokens are kept for the scripts. Options match
// exactly and with regard to case; a later occurrence wins; an option whose argument is missing
// takes the empty string; a word that is no option is ignored (one that starts with "-" is named
// on stderr once, since it is most likely a mistyped option). Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMaxTokenBytes = 4095;
constexpr size_t kMaxKeptTokens = 100;

// -monitor's choices beside a monitor index.
enum : int32_t { MONITOR_SPAN = -2, MONITOR_MAIN = -1 };
// Debug-overlay flags set by -debug and -audiodebug.
enum : uint32_t { OVERLAY_FPS_WINDOW = 0x40000002u, OVERLAY_AUDIO_WINDOW = 0x40000010u };

// The switches only the runner shell reads (the loader's are Runner_StartupFlags(), load_game.h).
struct RunnerOptions {
  std::string exitGame;  // -exit: the game to run when this one ends; empty for none
  std::string dir, tdDebugPath;  // stored, read by nothing
  uint32_t debugOverlayFlags = 0;
  bool codeExecution = true;  // -oldexec turns it off
  bool externalCallsDisabled = false;
  bool noErrors = false;
  bool minidump = false, fullMinidump = false;
  std::string minidumpDir;
  bool outputDebugString = false;
  std::string outputFile;       // -output: the output console's lines appended there
  std::string debugOutputFile;  // -debugoutput: the debug console's lines appended there
  bool recording = false, playback = false;
  std::string recordFile;  // -record and -playback share it
  bool networkDebug = false;
  bool noDirectInput = false;
  std::string profileDumpFile;
  int32_t profileDumpCount = 0;
  // -debugserver <port>: the remote debugger's server on 127.0.0.1 (never without the option);
  // -debugping <port>: its announcement datagrams to 127.0.0.1:<port>. A port word that is not a
  // number from 1 to 65535 is named on stderr and leaves the option off (port 0).
  bool debugServer = false;
  int32_t debugServerPort = 0;
  int32_t debugPingPort = 0;
  int32_t monitor = MONITOR_MAIN;
};
RunnerOptions& Runner_Options();

// Parses the words (words[0], the program, is token 0 of the kept list). Before the first word:
// code execution on, overlay flags 0, external calls, recording, playback, audio off and forced
// window all off; no words ends the parse there. Sets Runner_StartupFlags() and Runner_Options()
// and hands the kept tokens to the scripts' parameter list.
void Runner_ParseCommandLine(const std::vector<std::string>& words);
// True when the words ask for the usage text (`--help` or `-h` after the program): the runner then
// prints Runner_Usage() and ends with 0 instead of starting a game.
bool Runner_WantsUsage(const std::vector<std::string>& words);
// The options the runner reads and the testing aids of its environment, for `--help`.
const char* Runner_Usage();
// The tokens the last parse kept (at most kMaxKeptTokens).
const std::vector<std::string>& Runner_KeptTokens();

// The game file before a parse: `exeDir` + "data.win" when that file opens for reading, else
// empty (no game file yet).
std::string Runner_DefaultGameFile(const std::string& exePath);
// Where that file is looked for.
std::string Runner_DefaultGameFilePath(const std::string& exePath);
