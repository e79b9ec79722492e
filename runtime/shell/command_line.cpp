/*
 * Turns the words the process was started with into the runner's options and start-up flags, and
 * keeps the same words for the game's scripts. Runner_ParseCommandLine pulls tokens one by one
 * through TokenReader, which also records them in g_kept, and at the end passes that list to
 * Params_Set. The options and the kept tokens are process-wide, so a later parse works on what an
 * earlier one left, apart from the fields it resets first. The usage text and default game file
 * helpers leave that state alone.
 */
#include "runtime/shell/command_line.h"

#include "runtime/clock/game_clock.h"
#include "runtime/core/overlay_switches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/data/load_game.h"
#include "runtime/files/file_system/file_ops.h"
#include "platform/fs/fs.h"
#include "platform/window/window.h"

namespace {

// Runner_Usage spells the status out as a literal 74, so a change of the constant has to stop the
// build until the text is changed with it.
static_assert(plat::window::kDisplayLostExitStatus == 74, "the usage text names the status of a lost display");

// Lives as long as the process. Only the fields reset at the top of Runner_ParseCommandLine go
// back to their defaults on a new pass.
RunnerOptions g_options;
// Tokens in command-line order, the program first. The pointers given to Params_Set point into
// these strings, so the list must not change between collecting them and that call.
std::vector<std::string> g_kept;

// One word as a token: quotes dropped, cut at the token limit.
std::string Token(const std::string& word) {
  std::string t;
  t.reserve(word.size() < kMaxTokenBytes ? word.size() : kMaxTokenBytes);
  for (char c : word) {
    // Tested before the length, so quotes do not count towards the limit: "a b" in quotes becomes
    // the three bytes a, space, b.
    if (c == '"') continue;
    if (t.size() == kMaxTokenBytes) break;
    t.push_back(c);
  }
  return t;
}

// Holds the word list by reference, so the list must outlive the reader. Every token taken, option
// or value, goes through Next, which is what keeps the scripts' list in step with the parse.
class TokenReader {
 public:
  explicit TokenReader(const std::vector<std::string>& words) : m_words(words) {}
  bool AtEnd() const { return m_next >= m_words.size(); }
  // The next token (kept for the scripts while there is room); empty at the end.
  std::string Next() {
    // An option standing last without its value therefore gets an empty string, and nothing is
    // added to the kept tokens for it.
    if (AtEnd()) return std::string();
    std::string t = Token(m_words[m_next++]);
    // Past the limit a token is still returned and acted on as an option; only the scripts no
    // longer see it.
    if (g_kept.size() < kMaxKeptTokens) g_kept.push_back(t);
    return t;
  }

 private:
  const std::vector<std::string>& m_words;
  size_t m_next = 0;
};

// Takes the leading decimal number and ignores what follows: "12ms" gives 12, while "abc" and an
// empty word give 0.
int32_t Number(const std::string& s) { return int32_t(strtol(s.c_str(), nullptr, 10)); }

// A port word: decimal digits only, 1 to 65535; 0 for anything else, which is named on stderr
// with what the option then does not do (it would otherwise do nothing without a word).
int32_t PortNumber(const char* option, const std::string& word, const char* consequence) {
  int32_t port = 0;
  // Five characters at most keeps the value within 99999, so the conversion below cannot overflow.
  // "70000" passes here and fails the range test; "00080" gives 80.
  bool digits = !word.empty() && word.size() <= 5;
  // Signs and spaces, which strtol would accept, are refused here: "+80" is no port.
  for (char c : word) digits = digits && c >= '0' && c <= '9';
  if (digits) port = int32_t(strtol(word.c_str(), nullptr, 10));
  if (port >= 1 && port <= 65535) return port;
  if (word.empty())
    fprintf(stderr, "stonewake: %s needs a port number from 1 to 65535 and none was given; %s\n", option,
            consequence);
  else
    fprintf(stderr, "stonewake: %s port \"%s\" is not a number from 1 to 65535; %s\n", option, word.c_str(),
            consequence);
  return 0;
}

// Switches kept for the command lines other runners are started with; they change nothing here.
bool IsAcceptedWithoutEffect(const std::string& t) {
  // Without this list these words would reach the unknown-option branch and be reported on stderr.
  static const char* const kWords[] = {"-vmtrace", "-software", "-intel", "-vanillaGFX", "-compresstextures",
                                       "-runTest"};
  for (const char* w : kWords)
    if (t == w) return true;
  return false;
}

// A word that looks like an option but is none is still handed to the scripts; it is named once
// a process (a restart pass parses the same words again), so a mistyped option does not go unseen.
void NameUnknownOption(const std::string& t) {
  static std::vector<std::string> named;
  for (const std::string& n : named)
    if (n == t) return;
  // The cap bounds the memory this list can take, however many odd words are given.
  if (named.size() < kMaxKeptTokens) named.push_back(t);
  fprintf(stderr, "stonewake: unknown option %s (the runner ignores it; stonewake --help lists the options)\n",
          t.c_str());
}

}  // namespace

RunnerOptions& Runner_Options() { return g_options; }

// Looks at the words as given, before any token handling, and changes no state, so it can be asked
// before the parse. Word 0 is skipped as the program. A match counts anywhere, even where the word
// would be another option's value.
bool Runner_WantsUsage(const std::vector<std::string>& words) {
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i] == "--help" || words[i] == "-h") return true;
  return false;
}

// Written by hand, not derived from the parser: an option added to or changed in
// Runner_ParseCommandLine needs its line here too.
const char* Runner_Usage() {
  return "Usage: stonewake [-game <file>] [option ...]\n"
         "Runs a game's data file (without -game: data.win beside the program).\n"
         "\n"
         "Options:\n"
         "  -game <file>          the data file to run\n"
         "  -exit <file>          the data file to run next, in the same process, when this game ends\n"
         "  -headless             start up and shut down without a frame (no window, no collector thread)\n"
         "  -noaudio              leave the data file's sounds unread and play nothing\n"
         "  -inawindow            start in a window, never full screen\n"
         "  -sleepmargin <ms>     the most of each frame's wait spun after its sleep (default 10; 0 sleeps it all)\n"
         "  -manualvsync          pace frames by the runner's own wait instead of the display's\n"
         "  -multivb, -novb       vertex buffer methods of the graphics device\n"
         "  -debug                open the debug overlay (its frame-rate window collapsed)\n"
         "  -audiodebug           open the debug overlay's audio window\n"
         "  -trace                trace the script interpreter's calls\n"
         "  -oldexec              run scripts by the interpreter only\n"
         "  -ext                  refuse calls of extension libraries\n"
         "  -noerrors             report script errors to the console only, never in a dialog\n"
         "  -output <file>        append the output console's lines to the file\n"
         "  -debugoutput <file>   print the start-up lines; append the debug console's lines to the file\n"
         "  -minidump, -fullminidump  write a crash report from the fault handler\n"
         "  -minidumpdir <dir>    where crash reports go\n"
         "  -record <file>, -playback <file>  record the input of a run, or play it back\n"
         "  -profiledump <name> <seconds>  profile every frame; rewrite the table <name> in the save area\n"
         "  -debugserver <port>   the remote debugger's server on 127.0.0.1 (prints the run's token)\n"
         "  -debugping <port>     the debugger's announcement datagrams to 127.0.0.1:<port>\n"
         "  -networkdebug         log the network functions' traffic\n"
         "  -monitor <n|main|span>  the monitor the window opens on\n"
         "  -wallpaper            run as a live wallpaper\n"
         "  -h, --help            print this text and exit\n"
         "Other words are handed to the game (parameter_count, parameter_string).\n"
         "\n"
         "Exit status: the game's own (0 unless game_end gives another) when it ends, is closed or is\n"
         "asked to stop (Ctrl-C, SIGTERM, ...); 1 when it cannot start or a fatal error ends it; 74 when\n"
         "its display went away (the X server ended or closed the game's connection).\n"
         "\n"
         "Environment (testing aids):\n"
         "  STONEWAKE_MAX_FRAMES=N            end the game once N frames have run\n"
         "  STONEWAKE_NO_PACING=1             run frames back to back\n"
         "  STONEWAKE_SCREENSHOT=F:path[,...] save presented frame F as a PNG\n"
         "  STONEWAKE_ROOM=F:name[,...]       go to the named room at the end of frame F\n"
         "  STONEWAKE_CREATE=F:object:x:y[,...]  make an instance at the end of frame F\n"
         "  STONEWAKE_HOLD=object:variable:value[,...]  hold an instance variable at a number\n"
         "  STONEWAKE_FRAME_LOG=path          one line a frame: number, microseconds since the last, own work\n"
         "  STONEWAKE_STOP=F[,...]            stop the process at the end of frame F (until SIGCONT)\n"
         "  STONEWAKE_NO_DIALOGS=1            answer every dialog at once, as with no display\n"
         "With no display the game draws off screen (headless EGL); SDL_AUDIODRIVER=dummy plays no sound.\n";
}
const std::vector<std::string>& Runner_KeptTokens() { return g_kept; }

std::string Runner_DefaultGameFilePath(const std::string& exePath) {
  size_t sep = exePath.find_last_of('/');
  // The slash is kept by the + 1: "/opt/game/stonewake" gives "/opt/game/data.win", and a bare
  // "stonewake" gives "./data.win".
  return (sep == std::string::npos ? std::string("./") : exePath.substr(0, sep + 1)) + "data.win";
}

// Opens the file only to learn that it can be read, then closes it. An empty result means there is
// no such file to run.
std::string Runner_DefaultGameFile(const std::string& exePath) {
  std::string path = Runner_DefaultGameFilePath(exePath);
  FILE* f = plat::Fs_OpenReadFile(path.c_str());  // a regular file only, never waited on
  if (!f) return std::string();
  fclose(f);
  return path;
}

// Can run more than once in a process. An option's value is whatever token follows it, even one
// starting with a dash, so "-game -debug" names a file "-debug" and does not open the overlay.
void Runner_ParseCommandLine(const std::vector<std::string>& words) {
  RunnerOptions& o = g_options;
  RunnerStartupFlags& f = Runner_StartupFlags();
  // These settings start afresh on each pass. Those not listed, such as noErrors or gamePath, keep
  // what an earlier pass or the caller put there unless an option below sets them.
  o.codeExecution = true;
  o.debugOverlayFlags = 0;
  DebugOverlayFlags = DebugOverlayMinimised = 0;
  o.externalCallsDisabled = false;
  o.recording = false;
  o.playback = false;
  f.noAudio = false;
  f.inAWindow = false;
  f.gameOption = false;
  // Without words the resets above still apply, but the kept tokens and the scripts' parameters
  // stay as they were.
  if (words.empty()) return;
  g_kept.clear();

  TokenReader in(words);
  // Taken before the loop so that it is never matched as an option, yet still kept as the first
  // token.
  in.Next();  // the program
  while (!in.AtEnd()) {
    const std::string t = in.Next();
    if (t == "-game") {
      f.gamePath = in.Next();
      f.gameOption = true;
    } else if (t == "-exit") {
      o.exitGame = in.Next();
    } else if (t == "-dir") {
      o.dir = in.Next();
    } else if (t == "-tddebugpath") {
      o.tdDebugPath = in.Next();
    } else if (t == "-debug") {
      // The overlay opens with its FPS window collapsed whatever the game file.
      DebugOverlayFlags = DebugOverlayMinimised = OVERLAY_FPS_WINDOW;
      // The debug mode only while no game file is set: none beside the program and no -game before.
      if (f.gamePath.empty()) {
        // Order matters here: with no game path set beforehand, "-debug -game a.win" gets here,
        // while "-game a.win -debug" finds the path filled and only opens the overlay.
        o.debugOverlayFlags = OVERLAY_FPS_WINDOW;
        f.debugOption = true;
      }
    } else if (t == "-trace") {
      f.traceOption = true;
    } else if (t == "-ext") {
      o.externalCallsDisabled = true;
    } else if (t == "-noerrors") {
      o.noErrors = true;
    } else if (t == "-oldexec") {
      o.codeExecution = false;
    } else if (t == "-noaudio") {
      f.noAudio = true;
    } else if (t == "-inawindow") {
      f.inAWindow = true;
    } else if (t == "-minidump") {
      o.minidump = true;
    } else if (t == "-fullminidump") {
      o.minidump = true;
      // Full dumps need the plain switch too, so this option sets both; a later -minidump does not
      // take the full form back.
      o.fullMinidump = true;
    } else if (t == "-minidumpdir") {
      o.minidumpDir = in.Next();
    } else if (t == "-outputdebugstring") {
      o.outputDebugString = true;
    } else if (t == "-output") {
      o.outputFile = in.Next();
    } else if (t == "-debugoutput") {
      o.debugOutputFile = in.Next();
    } else if (t == "-record") {
      o.recording = true;
      // Recording and playback share this one file name; the two flags tell which way it is used.
      o.recordFile = in.Next();
    } else if (t == "-playback") {
      o.playback = true;
      o.recordFile = in.Next();
    } else if (t == "-steam") {
      f.steam = true;
    } else if (t == "-audiodebug") {
      // Added to the flags with OR, so the frame-rate window of an earlier -debug stays. The
      // minimised set is left alone, so the audio window is not collapsed.
      o.debugOverlayFlags |= OVERLAY_AUDIO_WINDOW;
      DebugOverlayFlags |= OVERLAY_AUDIO_WINDOW;
    } else if (t == "-networkdebug") {
      o.networkDebug = true;
    } else if (t == "-headless") {
      f.headless = true;
      // A headless run also turns crash reports on, without -minidump being given.
      o.minidump = true;
    } else if (t == "-profiledump") {
      // Two values, read in separate statements because their order counts: "-profiledump t 5"
      // gives the name "t" and the count 5.
      o.profileDumpFile = in.Next();
      o.profileDumpCount = Number(in.Next());
    } else if (t == "-debugserver") {
      o.debugServerPort = PortNumber("-debugserver", in.Next(), "no debugger server is started");
      // Follows the port, so a refused port leaves the server off, and also turns off one asked
      // for earlier on the line.
      o.debugServer = o.debugServerPort != 0;
    } else if (t == "-debugping") {
      o.debugPingPort = PortNumber("-debugping", in.Next(), "no announcements are sent");
    } else if (t == "-sleepmargin") {
      f.sleepMargin = Number(in.Next());
      f.sleepMarginOption = true;
      // Takes effect during the parse itself, not when the options are read later.
      Timing_SetSleepMargin(f.sleepMargin);
    } else if (t == "-multivb") {
      f.vertexBufferMethod = 1;
      f.multiVB = true;
    } else if (t == "-novb") {
      // The last of -multivb and -novb decides the method.
      f.vertexBufferMethod = 2;
      f.noVB = true;
    } else if (t == "-manualvsync") {
      f.manualVSync = true;
      f.manualVSyncOption = true;
    } else if (t == "-nodirectinput") {
      o.noDirectInput = true;
    } else if (t == "-wallpaper") {
      f.liveWallpaper = true;
    } else if (t == "-monitor") {
      const std::string m = in.Next();
      // The two names are tried before the number; any other word goes through Number, so "1"
      // gives 1 and a missing value gives 0.
      o.monitor = m == "span" ? MONITOR_SPAN : m == "main" ? MONITOR_MAIN : Number(m);
    } else if (IsAcceptedWithoutEffect(t)) {
    } else if (t.size() > 1 && t[0] == '-') {
      // Reached only when no known option matched. A lone "-" is too short to count as an option
      // and passes without a message.
      NameUnknownOption(t);
    }
    // Any other word is ignored here: the scripts read it with parameter_string.
  }

  // Collected only now that g_kept has stopped growing: a push_back could move the strings and
  // leave earlier pointers dangling.
  std::vector<const char*> raw;
  raw.reserve(g_kept.size());
  for (const std::string& s : g_kept) raw.push_back(s.c_str());
  Params_Set(int32_t(raw.size()), raw.data());
}
