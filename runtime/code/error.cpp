// Runtime errors: the one reporter, the context message, the exception struct, the error dialog
// text and the unhandled-exception path.
#include "runtime/code/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"

namespace {

bool g_errorHappened = false;
bool g_abortInProgress = false;
SharedString* g_lastErrorText = nullptr;
RValue g_unhandledHandler = {0.0, 0, VALUE_UNDEFINED};

ErrorSettings g_settings;

// The native copy of the last raised error.
struct RaisedStore {
  std::string message, longMessage, script;
  std::vector<std::string> frames;
  std::vector<const char*> framePtrs;
  RaisedErrorRecord record{};
  bool present = false;
} g_raised;

const char* Safe(const char* s) { return s ? s : ""; }

}  // namespace

ErrorSettings& Error_Settings() { return g_settings; }

bool Error_ErrorHappened() { return g_errorHappened; }
const char* Error_LastErrorText() { return g_lastErrorText ? g_lastErrorText->text : nullptr; }
bool Error_AbortInProgress() { return g_abortInProgress; }
const RaisedErrorRecord* Error_LastRaised() { return g_raised.present ? &g_raised.record : nullptr; }

void Error_ResetState() {
  Error_ResetReportState();
  g_errorHappened = false;
  g_abortInProgress = false;
  if (g_lastErrorText) SharedString::Release(g_lastErrorText);
  g_lastErrorText = nullptr;
  g_unhandledHandler.SetUndefined();
  g_raised = RaisedStore();
}

void Exception_SetUnhandledHandler(const RValue* handler) {
  if (handler) g_unhandledHandler = *handler;
  else g_unhandledHandler.SetUndefined();
}
const RValue* Exception_GetUnhandledHandler() { return &g_unhandledHandler; }

// ---- composing ---------------------------------------------------------------------------------

namespace {

// The message is cut at 32767 bytes, as the fixed buffer it was once composed in cut it; it is
// composed at its own length, so a short error costs no more than its text.
constexpr size_t kContextMessageLimit = 32768;

__attribute__((format(printf, 1, 2))) std::string Compose(const char* fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  if (out.size() >= kContextMessageLimit) out.resize(kContextMessageLimit - 1);
  return out;
}

std::string ContextMessage(const char* t, int action) {
  const ErrorEventContext& c = Error_EventContext();
  switch (c.eventType) {
    case -2:
      return Compose("%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                     Code_Hooks().roomName ? Safe(Code_Hooks().roomName(c.roomIndex)) : "", t);
    case -1: {
      const char* header = c.fragmentShader
                               ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                               : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
      return Compose("%s%s\n\n\n%s\n", header, Safe(c.shaderName), t);
    }
    case 100000:
      return Compose("%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", "", action,
                     c.eventSubtype,
                     Code_Hooks().timelineName ? Safe(Code_Hooks().timelineName(c.objectIndex)) : "", t);
    default:
      return Compose("%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "", action,
                     Code_Hooks().eventName ? Safe(Code_Hooks().eventName(c.eventType, c.eventSubtype)) : "",
                     Code_Hooks().objectName ? Safe(Code_Hooks().objectName(c.objectIndex)) : "", t);
  }
}

}  // namespace

void Error_Raise(const char* text, bool abort, bool noThrow) {
  // The error's record and struct are made whatever bound the allocation meter holds: code
  // stopped at its bound (a refused allocation) is told so by this error.
  MemoryMeterGrant grant;
  const char* t = text ? text : "";
  int action = Error_EventContext().actionIndex + 1;
  int line = 0;
  std::string bytecodeName;

  BytecodeErrorLocation loc{};
  auto location = Code_Hooks().bytecodeLocation;
  bool bytecode = location && location(&loc) && loc.present;
  if (bytecode && loc.hasLines) {
    line = loc.line;
    if (loc.functionName) {
      bytecodeName = loc.functionName;
      if (strncmp(loc.functionName, "bdl_Object", 10) == 0) {
        // The action number is the decimal number that ends the name.
        const char* end = loc.functionName + strlen(loc.functionName);
        const char* p = end;
        while (p > loc.functionName && p[-1] >= '0' && p[-1] <= '9') --p;
        if (p < end) action = atoi(p);
      }
    }
  }

  // The chain of generated frames, innermost first.
  const char* name = nullptr;
  std::vector<std::string> frames;
  for (StackTraceFrame* f = StackTrace_Top(); f; f = f->previous) {
    if (name == nullptr) name = f->functionName;
    char tmp[512];
    if (f->currentLine >= 0) snprintf(tmp, sizeof tmp, "%s (line %d)", Safe(f->functionName), f->currentLine);
    else snprintf(tmp, sizeof tmp, "%s", Safe(f->functionName));
    frames.emplace_back(tmp);
  }

  std::string context = ContextMessage(t, action);
  TErrStreamConsole console;
  console.Output("%s\n", context.c_str());
  std::string longMessage = context;
  if (bytecode) {
    if (loc.hasLines)
      console.Output(" at %s (line %d) - %s\n",
                     bytecodeName.empty() ? Safe(loc.codeName) : bytecodeName.c_str(), loc.line,
                     Safe(loc.lineText));
    else
      console.Output("at %s\n", Safe(loc.codeName));
    longMessage = console.Text();
  }

  const char* script = name ? name : (bytecode && loc.codeName ? loc.codeName : "unknown");

  // Keep the native record (what the struct will hold).
  g_raised.message = t;
  g_raised.longMessage = longMessage;
  g_raised.script = script;
  g_raised.frames = frames;
  g_raised.framePtrs.clear();
  for (auto& s : g_raised.frames) g_raised.framePtrs.push_back(s.c_str());
  g_raised.record = RaisedErrorRecord{g_raised.message.c_str(), g_raised.longMessage.c_str(),
                                      g_raised.script.c_str(), line,
                                      int32_t(g_raised.framePtrs.size()),
                                      g_raised.framePtrs.data()};
  g_raised.present = true;

  if (!noThrow && Error_VariableTablesExist()) {
    std::vector<char*> copies;
    copies.reserve(frames.size());
    for (auto& s : frames) copies.push_back(String_Duplicate(s.c_str()));
    TdBDLException e;
    e.value.ConstructUndefined();
    // Without memory for the struct, or a part of it, the exception carries what could be made
    // (undefined at worst: the native record above stands for it). What the making reports is
    // only recorded: raised, it would make another struct without memory, and so on without end.
    const bool wasSuppressed = Error_IsSuppressed();
    const bool wasPending = Error_TakeErrorWhileSuppressed();
    const std::string report = Error_LastReport();
    Error_SetSuppressed(true);
    Exception_CreateStruct(&e.value, nullptr, nullptr, t, longMessage.c_str(), script, line,
                           copies.data(), int(copies.size()));
    Error_Report("%s", report.c_str());  // the last report is this error's again
    if (!wasPending) Error_TakeErrorWhileSuppressed();
    Error_SetSuppressed(wasSuppressed);
    throw e;
  }
  Error_SetAndQuit(console.Text(), abort);
}

void Error_SetAndQuit(const char* text, bool abort) {
  if (g_abortInProgress) return;
  if (g_settings.allErrorsFatal) abort = true;
  if (!g_settings.headless && !g_settings.noErrors) {
    if (abort) Error_ShowDialog(text, false);
    else abort = Error_ShowDialog(text, true);
  }
  if (Code_Hooks().clearInput) Code_Hooks().clearInput();
  if (g_lastErrorText) SharedString::Release(g_lastErrorText);
  g_lastErrorText = SharedString::Create(Safe(text));
  if (!Error_IsSuppressed()) OutputConsole().Output("ERROR!!! :: %s\n", Safe(text));
  g_errorHappened = true;
  if (!abort) return;
  g_abortInProgress = true;
  if (Code_Hooks().abortGame) Code_Hooks().abortGame();
}

char* Error_LayoutDialogText(const char* text) {
  // Laid out in a growable string: the text may hold any number of tabs.
  std::string out = "\r\n___________________________________________\r\n";
  std::string lineBuf;
  const char* p = Safe(text);
  while (*p) {
    char c = *p++;
    if (c == '\t') {
      lineBuf += "       ";
    } else if (c == '\r' || c == '\n') {
      out += lineBuf;
      out += "\r\n";
      lineBuf.clear();
      if (*p == '\r' || *p == '\n') ++p;
    } else {
      lineBuf += c;
    }
  }
  out += lineBuf;
  return String_Duplicate(out.c_str());
}

int Error_MessageBox(const char* utf8Text) {
  return Code_Hooks().messageBox ? Code_Hooks().messageBox(Safe(utf8Text)) : 0;
}

bool Error_ShowDialog(const char* text, bool withChoice) {
  char* layout = Error_LayoutDialogText(text);
  bool aborted = false;
  if (Code_Hooks().showDialog) aborted = Code_Hooks().showDialog(layout, withChoice);
  MM_FREE(layout);
  return aborted;
}

// ---- exception struct ---------------------------------------------------------------------------

namespace {
// A fresh prototype of class "[[TdBDLException]]" whose toString is the default struct text;
// without memory for it the struct keeps the plain struct prototype.
void GiveExceptionPrototype(TdObjectBase* obj) {
  TdObjectBase* proto = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
  if (!proto) return;
  proto->className = "[[TdBDLException]]";
  proto->flags |= OBJECT_FLAG_EXTENSIBLE;
  proto->getOwnPropertyHook = Core_Hooks().getOwnProperty;
  obj->SetPrototype(proto);
  GC_WriteBarrier(obj, proto);
  if (!Core_Hooks().structToString) return;
  GCRootScope protoRoot(proto);
  RValue fn;
  fn.ConstructUndefined();
  Objects().createMethod(&fn, nullptr, nullptr);
  if (auto* m = static_cast<CScriptRef*>(fn.pObj)) {
    m->builtinRoutine = Core_Hooks().structToString;
    m->methodName = "toString";
    proto->SetMemberValue("toString", fn, MEMBER_ATTR_HIDDEN);
  }
  RValue::FreeIfOwning(fn);
}
}  // namespace

void Exception_CreateStruct(RValue* out, CInstance*, CInstance*, const char* message,
                            const char* longMessage, const char* script, int line, char** frames,
                            int frameCount) {
  const ObjectServices& o = Objects();
  TdObjectBase* obj = o.createStruct(out);
  if (obj) {
    GCRootScope root(obj);
    o.setClassName(obj, "TdBDLException");
    GiveExceptionPrototype(obj);
    RValue v;
    v.ConstructUndefined();
    RValue::SetString(v, Safe(message));
    o.setMember(obj, "message", &v, 0);
    RValue::SetString(v, Safe(longMessage));
    o.setMember(obj, "longMessage", &v, 0);
    RValue::SetString(v, Safe(script));
    o.setMember(obj, "script", &v, 0);
    v.SetReal(double(line));
    o.setMember(obj, "line", &v, 0);
    RValue arr;
    arr.ConstructUndefined();
    o.createArray(&arr, frameCount);
    for (int i = 0; i < frameCount; ++i) {
      RValue::SetString(v, Safe(frames[i]));
      o.setElement(&arr, i, &v);
    }
    o.setMember(obj, "stacktrace", &arr, 0);
    RValue::FreeIfOwning(arr);
    RValue::FreeIfOwning(v);
  }
  for (int i = 0; i < frameCount; ++i) MM_FREE(frames[i]);
}

void Error_CreateStruct(const char* name, TdObjectBase* prototype, RValue* out, int argc,
                        RValue* args) {
  const char* message = argc <= 0 ? "" : TdGS(args, 0);
  std::string copy = message;  // TdGS text lives in the nursery; keep our own
  const ObjectServices& o = Objects();
  TdObjectBase* obj = o.createStruct(out);
  if (obj == nullptr) return;
  GCRootScope root(obj);
  (void)prototype;  // the prototype link is the object model's (Struct_CreateNew with prototype)
  o.setClassName(obj, "Error");
  RValue v;
  v.ConstructUndefined();
  RValue::SetString(v, copy.c_str());
  o.setMember(obj, "message", &v, 0);
  RValue::SetString(v, Safe(name));
  o.setMember(obj, "name", &v, 0);
  RValue::SetString(v, "");
  o.setMember(obj, "callstack", &v, 0);
  RValue::FreeIfOwning(v);
}

// ---- unhandled exceptions -------------------------------------------------------------------------

namespace {
// A member of the exception struct as text (empty when absent).
std::string MemberText(TdObjectBase* obj, const char* name) {
  RValue v;
  v.ConstructUndefined();
  std::string s;
  if (Objects().getMember(obj, name, &v) && v.Kind() == VALUE_STRING) s = RValue::GetString(v);
  RValue::FreeIfOwning(v);
  return s;
}
const std::string kHashLine(92, '#');
}  // namespace

namespace {

// The end of the process with the unhandled path's exit code.
[[noreturn]] void EndProcess(int exitCode) {
  fflush(stdout);
  fflush(stderr);
  if (Code_Hooks().exitProcess) Code_Hooks().exitProcess(exitCode);
  std::exit(exitCode);
}

// The error text of an exception value: the exception struct's long message and stack trace
// between lines of '#', the native record of the same error when there was no object model to
// hold the struct, else the value's text form.
void ComposeErrorText(const RValue& value, TErrStreamConsole& console) {
  const bool isStruct = value.Kind() == VALUE_OBJECT && value.pObj &&
                        strcmp(Safe(Objects().className(value.pObj)), "TdBDLException") == 0;
  if (isStruct) {
    console.Output("%s\n", kHashLine.c_str());
    console.Output("%s", MemberText(value.pObj, "longMessage").c_str());
    console.Output("%s\n", kHashLine.c_str());
    RValue st;
    st.ConstructUndefined();
    if (Objects().getMember(value.pObj, "stacktrace", &st) && st.Kind() == VALUE_ARRAY && st.pArray) {
      int32_t n = Objects().arrayLength(st.pArray);
      for (int32_t i = 0; i < n; ++i) {
        RValue el;
        el.ConstructUndefined();
        Objects().readElement(st.pArray, i, &el);
        console.Output("%s\n", RValue::GetString(el));
        RValue::FreeIfOwning(el);
      }
    }
    RValue::FreeIfOwning(st);
  } else if (value.Kind() == VALUE_UNDEFINED && g_raised.present) {
    // No object model to hold the struct: the native record of the same error.
    console.Output("%s\n", kHashLine.c_str());
    console.Output("%s", g_raised.longMessage.c_str());
    console.Output("%s\n", kHashLine.c_str());
    for (auto& f : g_raised.frames) console.Output("%s\n", f.c_str());
  } else {
    Error_SetSuppressed(true);  // the text form must not raise again
    TextBuilder tb{};
    tb.AppendValue(&value);
    console.Output("%s\n", tb.Text());
    tb.Free();
    Error_SetSuppressed(false);
  }
}

}  // namespace

void Exception_HandleUnhandled(TdBDLException* e) {
  // One that no script caught inside metered code (a debugger's watch, which may make instances
  // and so run their events, or call a game script) fails that code's run, which answers for it:
  // it ends nothing.
  if (MemoryManager_MeterOn()) throw *e;
  // One raised while the game's handler runs (in an event the handler's code performs, whose
  // wrapper lands here) is the handler's own error: it goes on to the handler's call below, which
  // ends the game with it, rather than calling the handler again, and again.
  static bool handlerRuns = false;
  if (handlerRuns) throw *e;
  const RValue* shown = &e->value;
  // The handler's own error, when it raises one: that is the error the game ends with.
  TdBDLException handlerError{};
  handlerError.value.ConstructUndefined();
  if (g_unhandledHandler.Kind() == VALUE_OBJECT && g_unhandledHandler.pObj &&
      Objects().objectKind(g_unhandledHandler.pObj) == OBJECT_KIND_METHOD) {
    CInstance* global = Code_Hooks().globalObject ? Code_Hooks().globalObject() : nullptr;
    RValue result;
    result.ConstructFromDouble(1.0);
    result.flags = 0;
    RValue arg;
    arg.CopyConstruct(e->value);
    bool handled = false, raised = false;
    struct Running {
      bool& flag;
      explicit Running(bool& f) : flag(f) { flag = true; }
      ~Running() { flag = false; }
    } running(handlerRuns);
    try {
      try {
        handled = Objects().callValue(global, global, &result, &g_unhandledHandler, 1, &arg) != 1;
      } catch (const std::exception& native) {
        Error_ReportNativeFailure(native);
      }
    } catch (TdBDLException& inner) {
      handlerError = inner;
      raised = true;
    }
    RValue::FreeIfOwningNoThrow(arg);
    if (handled && !raised) {
      // The conversion of the handler's result must not raise again.
      Error_SetSuppressed(true);
      const int exitCode = result.Kind() == VALUE_UNDEFINED ? 0 : RValue_ToInt32(&result);
      RValue::FreeIfOwningNoThrow(result);
      EndProcess(exitCode);
    }
    RValue::FreeIfOwningNoThrow(result);
    if (raised) shown = &handlerError.value;
  }
  TErrStreamConsole console;
  ComposeErrorText(*shown, console);
  Error_SetAndQuit(console.Text(), true);
  EndProcess(1);
}

namespace {
std::string NativeFailureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Out of memory";
  return std::string("Internal error: ") + e.what();
}
}  // namespace

void Error_ReportNativeFailure(const std::exception& e) { Error_Report("%s", NativeFailureText(e).c_str()); }

void Exception_HandleEscaped(std::exception_ptr escaped) {
  std::string text;
  try {
    std::rethrow_exception(escaped);
  } catch (TdBDLException& e) {
    Exception_HandleUnhandled(&e);
  } catch (const std::exception& native) {
    // A debugger's code run answers for what escapes it (and ends nothing).
    if (MemoryManager_MeterOn()) throw;
    text = NativeFailureText(native);
  } catch (...) {
    if (MemoryManager_MeterOn()) throw;
    text = "Internal error: an unknown exception";
  }
  // A C++ exception: the runtime error it stands for, raised as Error_Report raises it.
  try {
    Error_Report("%s", text.c_str());
  } catch (TdBDLException& raised) {
    Exception_HandleUnhandled(&raised);
  }
  // Errors are suppressed, so nothing was raised: the text alone ends the game.
  Error_SetAndQuit(text.c_str(), true);
  EndProcess(1);
}
