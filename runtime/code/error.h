// Runtime errors: every error of every subsystem goes through Error_Report.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "runtime/core/value.h"

// The native exception thrown for script errors and `throw`: one value, the exception struct.
class TdBDLException {
 public:
  RValue value;
};

// printf-style report. From game load on it throws TdBDLException; while errors are
// suppressed it only records that an error happened and returns.
void Error_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The short text of the most recent report (what Error_Report formatted), for error_last and
// for tests.
const char* Error_LastReport();
void Error_SetSuppressed(bool on);
bool Error_IsSuppressed();
// Set by Error_Report while errors are suppressed; callers read and clear it.
bool Error_TakeErrorWhileSuppressed();

// Composes the context message and either throws the exception struct (once the variable
// tables exist) or shows and records the error (before that). abort/noThrow as the callers
// pass them (true/false everywhere in this runtime).
void Error_Raise(const char* text, bool abort, bool noThrow);
void Error_SetAndQuit(const char* text, bool abort);
bool Error_ShowDialog(const char* text, bool withChoice);
// A message box with the text, captioned with the window title (start-up failures); the box's
// result, or 0 when no window layer has installed one.
int Error_MessageBox(const char* utf8Text);
// The dialog text of Error_ShowDialog: the underscore line, tabs as seven spaces, each line
// break (CR LF, LF CR, CR CR, LF LF or a single CR or LF) as CR LF. Memory-manager text.
char* Error_LayoutDialogText(const char* text);

// Builds the exception struct into out (frames[i] are memory-manager texts, freed here).
void Exception_CreateStruct(RValue* out, CInstance* self, CInstance* other, const char* message,
                            const char* longMessage, const char* script, int line, char** frames,
                            int frameCount);
// The game's handler or the error text, then the process ends with the exit code.
[[noreturn]] void Exception_HandleUnhandled(TdBDLException* e);
// An "Error" struct for script-visible errors (message from args[0] as text).
void Error_CreateStruct(const char* name, TdObjectBase* prototype, RValue* out, int argc,
                        RValue* args);

// ---- error state ------------------------------------------------------------------------------
// Whether the variable tables exist: from then on a report throws. Starts true so that code run
// outside the start-up sequence (tools, tests) throws; the start-up sequence clears it before
// loading and the variable module sets it when it creates the name map.
void Error_SetVariableTablesExist(bool exist);
bool Error_ErrorHappened();
// The text of the last error shown or recorded by Error_SetAndQuit (null when none).
const char* Error_LastErrorText();
bool Error_AbortInProgress();
// Clears the flags, the last texts and the handler (tests and game restart).
void Error_ResetState();
// The unhandled-exception handler (a method value or undefined); copied in.
void Exception_SetUnhandledHandler(const RValue* handler);
const RValue* Exception_GetUnhandledHandler();

// What the error path reads of the event being run; kept by event dispatch and the room code.
struct ErrorEventContext {
  int32_t eventType;     // -2 room creation code, -1 shader compilation, 100000 time line
  int32_t eventSubtype;  // time-line step for time lines
  int32_t objectIndex;   // time-line index for time lines
  int32_t roomIndex;
  int32_t actionIndex;
  const char* shaderName;
  bool fragmentShader;
};
ErrorEventContext& Error_EventContext();

// Names and services the error path asks other areas for; unset entries give "" or nothing.
struct ErrorHooks {
  const char* (*roomName)(int32_t room);
  const char* (*objectName)(int32_t object);
  const char* (*eventName)(int32_t type, int32_t subtype);
  const char* (*timelineName)(int32_t timeline);
  // The message box of Error_MessageBox (the window layer's).
  int (*messageBox)(const char* utf8Text);
  // The error dialog: returns true when the user chose to abort.
  bool (*showDialog)(const char* layoutText, bool withChoice);
  bool (*debuggerConnected)();
  void (*debuggerPause)(const char* text);
  void (*clearInput)();
  // Ends the game: pending room change to the end-of-game code and a quit request.
  void (*endGame)();
  // The global object (self and other of the unhandled-exception handler).
  CInstance* (*globalObject)();
  // The process exit (tests may replace it); default std::exit.
  void (*exitProcess)(int code);
  bool headless;
  bool noErrors;         // -noerrors: no dialogs
  bool allErrorsFatal;   // the game option that makes every error abort
};
ErrorHooks& Error_Hooks();

// The bytecode location of an error, when a bytecode frame is current (bytecode interpreter).
struct BytecodeErrorLocation {
  bool present;
  bool hasLines;
  const char* codeName;  // the code unit's name
  const char* functionName;  // from the source-line lookup (may be null)
  int32_t line;
  const char* lineText;
};
typedef bool (*BytecodeLocationHook)(BytecodeErrorLocation* out);
void Error_SetBytecodeLocationHook(BytecodeLocationHook hook);

// The last raised error as composed, kept natively (what the exception struct holds) so that the
// unhandled path can print it even when the exception value is not a struct.
struct RaisedErrorRecord {
  const char* message;
  const char* longMessage;
  const char* script;
  int32_t line;
  int32_t frameCount;
  const char* const* frames;
};
const RaisedErrorRecord* Error_LastRaised();

// ---- consoles that compose texts ------------------------------------------------------------------
class tagIConsole {
 public:
  virtual ~tagIConsole() = default;
  virtual bool IsActive() = 0;
  virtual void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TErrStreamConsole : public tagIConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  bool IsActive() override { return true; }
  void Output(const char* fmt, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return m_text; }

 private:
  uint32_t m_capacity;
  char* m_text;
  uint32_t m_length;
};
