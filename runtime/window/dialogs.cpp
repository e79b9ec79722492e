// The dialogs: the prompt loop over the window's messages, message boxes, the asynchronous
// queue over the request list, the file prompts and the error dialog.
#include "runtime/window/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/system/system.h"
#include "platform/window/window.h"
#include "runtime/core/console.h"
#include "runtime/core/mutex.h"
#include "runtime/core/utf8.h"
#include "runtime/debug/debug_link.h"
#include "runtime/ds/ds_map.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/net/http_requests.h"

namespace {

using plat::window::Event;
using plat::window::EventKind;

constexpr int32_t kDialogSubtype = 63;
constexpr size_t kAnswerBytes = kDialogBufferBytes - 1;

struct Answer {
  bool ok = false;
  std::string text;      // query answer, or the user name
  std::string password;  // login only
};

// One asynchronous dialog: its texts and, once answered, its result.
struct DialogRecord {
  DialogKind kind = DIALOG_MESSAGE;
  std::string caption, prompt, defaultText;
  int32_t status = 0;
  std::string result, password;
};

std::map<int32_t, DialogRecord>& Records() {
  static std::map<int32_t, DialogRecord> records;
  return records;
}
// Request ids, oldest first; the front one is the one shown.
std::deque<int32_t>& Queue() {
  static std::deque<int32_t> queue;
  return queue;
}
plat::window::WindowBackend* Backend() { return Window_State().backend; }

bool g_unattended = false;
// Whether a dialog is put before the player: the window is on a display, and the run is watched.
bool Attended() { return Window_OnDisplay() && !g_unattended; }
// What an unattended dialog would have shown, for whoever reads the run's output.
void TellUnseen(const std::string& caption, const std::string& text) {
  fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

// A text prompt (a query, or the login's two fields) fed the window's messages: Enter accepts,
// Escape cancels, Tab moves between the login's fields; the window's title shows the prompt and
// what has been typed (the password as stars).
class Prompt {
 public:
  Prompt(DialogKind kind, std::string caption, std::string prompt, Answer start)
      : m_kind(kind), m_caption(std::move(caption)), m_prompt(std::move(prompt)), m_answer(std::move(start)) {}
  // Takes one message; true when it finished the prompt (the answer is then complete).
  bool Take(const Event& e) {
    std::string& edit = m_field == 0 ? m_answer.text : m_answer.password;
    switch (e.kind) {
      case EventKind::KeyDown:
        if (e.key == 13 || e.key == 27) {
          m_answer.ok = e.key == 13;
          return true;
        }
        if (e.key == 9 && m_kind == DIALOG_LOGIN) m_field ^= 1;
        return false;
      case EventKind::Char:
        if (e.ch == 8) {
          // Drop the last character (its continuation bytes with it).
          while (!edit.empty() && UTF8_IsContinuation(uint8_t(edit.back()))) edit.pop_back();
          if (!edit.empty()) edit.pop_back();
        } else if (e.ch >= 32 && e.ch != 127) {
          char buf[4];
          char* end = buf;
          UTF8_EncodeChar(&end, e.ch);
          const size_t n = size_t(end - buf);
          // The answer buffer is bounded: typing stops at its end.
          if (edit.size() + n <= kAnswerBytes) edit.append(buf, n);
        }
        return false;
      case EventKind::Close:
        Window_PostQuit();
        m_answer.ok = false;
        return true;
      default: return false;
    }
  }
  void ShowTitle(plat::window::WindowBackend* b) {
    std::string title = m_caption + " - " + (m_kind == DIALOG_LOGIN ? std::string("Username") : m_prompt) + " " + m_answer.text;
    if (m_kind == DIALOG_LOGIN) title += "  Password " + std::string(m_answer.password.size(), '*');
    if (b && title != m_shown) b->SetTitle(title);
    m_shown = title;
  }
  const Answer& answer() const { return m_answer; }

 private:
  DialogKind m_kind;
  std::string m_caption, m_prompt;
  Answer m_answer;
  int32_t m_field = 0;
  std::string m_shown;
};

// Runs a prompt on the window's messages until Enter or Escape (or the window closes); the title
// is given back afterwards. False when nothing can answer it.
bool RunPrompt(DialogKind kind, const std::string& caption, const std::string& prompt, Answer* a) {
  plat::window::WindowBackend* b = Backend();
  if (!b) return false;
  if (g_unattended) {
    TellUnseen(caption, prompt);
    return false;
  }
  struct TitleBack {
    plat::window::WindowBackend* b;
    ~TitleBack() { b->SetTitle(Window_GetCaption()); }
  } titleBack{b};
  Prompt p(kind, caption, prompt, *a);
  for (;;) {
    // Ctrl-C or a terminate request: nobody will answer, and the frame loop ends the game next.
    if (plat::System_StopRequested()) return false;
    p.ShowTitle(b);
    Event e;
    if (!b->WaitEvent(&e, 50)) {
      if (!b->Exists() || !b->NativeHandle()) return false;  // nothing will ever answer
      continue;
    }
    if (p.Take(e)) {
      *a = p.answer();
      return true;
    }
  }
}

int32_t MessageBox(const std::string& caption, const std::string& text, std::vector<std::string> buttons,
                   bool error = false) {
  plat::window::WindowBackend* b = Backend();
  if (!b) return -1;
  if (g_unattended) {  // the first button, as a desktop without a message system answers
    TellUnseen(caption, text);
    return 0;
  }
  plat::window::MessageBoxRequest r;
  r.title = caption;
  r.text = text;
  r.buttons = std::move(buttons);
  r.error = error;
  std::string why;
  const int32_t chosen = b->ShowMessageBox(r, &why);
  // A box that could not be shown (no message system, no font for it, a display that refused it,
  // one that did not come up), was closed without a choice or was ended by a stop request answers
  // as if it were closed: the console says which, or the question would seem never to have been
  // asked.
  if (chosen < 0)
    DebugConsole().Output("The message box \"%s\" %s: it counts as closed\n", caption.c_str(),
                          why.empty() ? "could not be shown on this desktop" : why.c_str());
  return chosen;
}

// Keeps a connected debugger served while a modal dialog blocks the main thread.
class ModalDialogScope {
 public:
  ModalDialogScope() {
    m_active = Debug_IsConnected();
    if (m_active) Debug_StartModalThread();
  }
  ~ModalDialogScope() {
    if (m_active) Debug_StopModalThread();
  }
  ModalDialogScope(const ModalDialogScope&) = delete;
  ModalDialogScope& operator=(const ModalDialogScope&) = delete;

 private:
  bool m_active = false;
};

// Shows a dialog (modal or the asynchronous one being opened) and gives its answer.
bool RunDialog(DialogKind kind, const std::string& caption, const std::string& prompt,
               const std::string& defaultText, const std::string& defaultPassword, Answer* a) {
  switch (kind) {
    case DIALOG_QUERY:
    case DIALOG_LOGIN:
      a->text = defaultText;
      a->password = defaultPassword;
      Dialog_BoundUtf8(a->text, kAnswerBytes);
      Dialog_BoundUtf8(a->password, kAnswerBytes);
      if (!RunPrompt(kind, caption, prompt, a)) return false;
      Dialog_BoundUtf8(a->text, kAnswerBytes);
      Dialog_BoundUtf8(a->password, kAnswerBytes);
      return true;
    case DIALOG_QUESTION: {
      const int32_t r = MessageBox(caption, prompt, {"Yes", "No"});
      if (r < 0) return false;
      a->ok = r == 0;
      DebugConsole().Output(a->ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
      return true;
    }
    case DIALOG_MESSAGE: {
      if (MessageBox(caption, prompt, {"OK"}) < 0) return false;
      a->ok = true;
      return true;
    }
  }
  return false;
}

// ---- the asynchronous queue --------------------------------------------------------------------

// The asynchronous text query or login being answered: it takes the window's keys while the
// game runs on (Dialog_TakeEvent), and completes its request when it finishes.
struct OpenPrompt {
  int32_t id = -1;
  std::unique_ptr<Prompt> prompt;
};
OpenPrompt& Open() {
  static OpenPrompt open;
  return open;
}
void CloseOpenPrompt() {
  OpenPrompt& o = Open();
  if (!o.prompt) return;
  o.prompt.reset();
  o.id = -1;
  if (plat::window::WindowBackend* b = Backend()) b->SetTitle(Window_GetCaption());
}

HttpRequest* FindRequest(int32_t id) {
  for (HttpRequest* r = Http_FirstRequest(); r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

void Complete(int32_t id, const Answer& a) {
  MutexLock lock(Http_Mutex());
  auto it = Records().find(id);
  HttpRequest* r = FindRequest(id);
  if (it == Records().end() || !r) return;
  DialogRecord& d = it->second;
  switch (d.kind) {
    case DIALOG_QUERY:
      d.status = a.ok ? 1 : 0;
      d.result = a.ok ? a.text : std::string();
      break;
    case DIALOG_QUESTION:
      d.status = a.ok ? 1 : 0;
      d.result = std::string(a.ok ? "1" : "");
      break;
    case DIALOG_MESSAGE:
      d.status = 1;
      d.result = "OK";
      break;
    case DIALOG_LOGIN:
      // The status is the user name's length + 1: an empty name gives 0 even after OK.
      d.result = a.ok ? a.text : std::string();
      d.password = a.ok ? a.password : std::string();
      d.status = a.ok && !a.text.empty() ? int32_t(a.text.size()) + 1 : 0;
      break;
  }
  r->state = HTTP_STATE_FINISHED;
}

void OpenOldest() {
  if (Queue().empty()) return;
  const int32_t id = Queue().front();
  auto it = Records().find(id);
  if (it == Records().end()) return;
  // The texts are copied: the record may change while the dialog runs.
  const DialogRecord d = it->second;
  Answer a;
  const std::string user = d.kind == DIALOG_LOGIN ? d.caption : d.defaultText;
  const std::string password = d.kind == DIALOG_LOGIN ? d.prompt : std::string();
  const std::string caption = d.kind == DIALOG_LOGIN ? std::string("Login") : d.caption;
  const std::string prompt = d.kind == DIALOG_LOGIN ? std::string() : d.prompt;
  if (d.kind == DIALOG_QUERY || d.kind == DIALOG_LOGIN) {
    // The text prompts do not hold the game up: they are answered from the window's messages
    // as the frames go by.
    a.text = user;
    a.password = password;
    Dialog_BoundUtf8(a.text, kAnswerBytes);
    Dialog_BoundUtf8(a.password, kAnswerBytes);
    CloseOpenPrompt();
    Open().id = id;
    Open().prompt = std::make_unique<Prompt>(d.kind, caption, prompt, a);
    Open().prompt->ShowTitle(Backend());
    return;
  }
  if (d.kind == DIALOG_QUESTION) Window_PumpMessages();
  if (RunDialog(d.kind, caption, prompt, user, password, &a)) Complete(id, a);
}

double NumberOf(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  return *end ? 0 : v;
}

// Delivery (the asynchronous pass, under the request list's lock): the map, the next dialog.
int32_t Deliver(HttpRequest* request, void*, int32_t* asyncLoad) {
  auto it = Records().find(request->id);
  if (it == Records().end()) return 0;
  const DialogRecord& d = it->second;
  const double id = request->id;
  switch (d.kind) {
    case DIALOG_QUERY:
      *asyncLoad = DSMap_CreateWithEntries(4, "id", id, nullptr, "result", 0.0, d.result.c_str(), "value",
                                           NumberOf(d.result), nullptr, "status", double(d.status), nullptr);
      break;
    case DIALOG_QUESTION:
      *asyncLoad = DSMap_CreateWithEntries(4, "id", id, nullptr, "result", 0.0, d.result.c_str(), "value",
                                           double(d.status), nullptr, "status", double(d.status), nullptr);
      break;
    case DIALOG_MESSAGE:
      *asyncLoad = DSMap_CreateWithEntries(2, "id", id, nullptr, "status", double(d.status), nullptr);
      break;
    case DIALOG_LOGIN:
      *asyncLoad = DSMap_CreateWithEntries(4, "id", id, nullptr, "username", 0.0, d.result.c_str(), "password",
                                           0.0, d.password.c_str(), "status", double(d.status), nullptr);
      break;
  }
  for (auto q = Queue().begin(); q != Queue().end(); ++q) {
    if (*q != request->id) continue;
    Queue().erase(q);
    break;
  }
  OpenOldest();
  return kDialogSubtype;
}

// The cleanup of a dialog's request: after delivery, at game end, or when a failed bounded run
// (a debugger's watch) that asked for the dialog takes it back, which closes it if it is open.
void Forget(HttpRequest* request) {
  const int32_t id = request->id;
  Records().erase(id);
  for (auto q = Queue().begin(); q != Queue().end(); ++q) {
    if (*q != id) continue;
    const bool shown = q == Queue().begin();
    Queue().erase(q);
    if (shown && Open().id == id) {
      CloseOpenPrompt();
      OpenOldest();
    }
    break;
  }
}

int32_t Enqueue(DialogKind kind, const char* caption, const char* prompt, const char* defaultText) {
  // The record takes the next request id; it is delivered once the dialog answers (state 7).
  auto* r = new HttpRequest(nullptr, 0, Deliver, Forget, nullptr);
  if (r && !Http_Link(r, true)) {
    delete r;
    r = nullptr;
  }
  if (!r) return -1;
  const int32_t id = r->id;
  DialogRecord d;
  d.kind = kind;
  d.caption = caption ? caption : "";
  d.prompt = prompt ? prompt : "";
  d.defaultText = defaultText ? defaultText : "";
  Records()[id] = std::move(d);
  Queue().push_back(id);
  if (Queue().size() == 1) OpenOldest();
  return id;
}

}  // namespace

void Dialog_BoundUtf8(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  size_t cut = maxBytes;
  // Back off to the start of the character that would be split.
  while (cut > 0 && UTF8_IsContinuation(uint8_t(text[cut]))) --cut;
  text.resize(cut);
}

std::string Dialog_DefaultExtension(const char* filter) {
  if (!filter) return {};
  const std::string f = filter;
  const size_t bar = f.find('|');
  if (bar == std::string::npos) return {};
  const size_t dot = f.find('.', bar + 1);
  if (dot == std::string::npos) return {};
  const size_t end = f.find('|', dot + 1);
  return f.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
}

bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string* result) {
  ModalDialogScope debugger;
  Answer a;
  if (!RunDialog(DIALOG_QUERY, caption ? caption : "", prompt ? prompt : "", defaultText ? defaultText : "", "",
                 &a) ||
      !a.ok) {
    if (result) result->clear();
    return false;
  }
  if (result) *result = a.text;
  return true;
}

bool InputQuery_ShowQuestion(const char* caption, const char* prompt) {
  ModalDialogScope debugger;
  Answer a;
  return RunDialog(DIALOG_QUESTION, caption ? caption : "", prompt ? prompt : "", "", "", &a) && a.ok;
}

bool InputQuery_ShowMessage(const char* caption, const char* text) {
  ModalDialogScope debugger;
  Answer a;
  return RunDialog(DIALOG_MESSAGE, caption ? caption : "", text ? text : "", "", "", &a);
}

namespace {
std::string FilePrompt(const char* title, const char* defaultName, const char* directory, bool save,
                       const char* filter) {
  std::string name = defaultName ? defaultName : "";
  Dialog_BoundUtf8(name, 259);
  std::string folder = directory ? directory : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (;;) {
    std::string typed;
    const std::string caption = title && *title ? title : (save ? "Save As" : "Open");
    if (!InputQuery_GetString(caption.c_str(), "File name:", name.c_str(), &typed) || typed.empty()) return {};
    std::string path = typed[0] == '/' ? typed : folder + typed;
    uint64_t size = 0;
    const bool exists = plat::Fs_FileSize(path.c_str(), &size);
    if (!save) {
      if (exists) return path;
      MessageBox(caption, "File not found:\n" + path, {"OK"});
      name = typed;
      continue;
    }
    const size_t slash = path.find_last_of('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
      const std::string ext = Dialog_DefaultExtension(filter);
      if (!ext.empty()) path += "." + ext;
    }
    if (plat::Fs_FileSize(path.c_str(), &size) &&
        !InputQuery_ShowQuestion(caption.c_str(), (path + " already exists.\nDo you want to replace it?").c_str())) {
      name = typed;
      continue;
    }
    return path;
  }
}
}  // namespace

std::string InputQuery_GetOpenFilename(const char* filter, const char* defaultName, const char* directory,
                                       const char* title) {
  return FilePrompt(title, defaultName, directory, false, filter);
}

std::string InputQuery_GetSaveFilename(const char* filter, const char* defaultName, const char* directory,
                                       const char* title) {
  return FilePrompt(title, defaultName, directory, true, filter);
}

int32_t ErrorDialog_Show(const char* text, bool ignore) {
  std::string shown = text ? text : "";
  for (;;) {
    std::vector<std::string> buttons = {"Abort"};
    if (ignore) buttons.push_back("Ignore");
    buttons.push_back("Copy");
    buttons.push_back("Clear");
    const int32_t r = MessageBox("Code Error", shown, buttons, true);
    if (r < 0) return 0;  // no dialog: nothing chose to abort
    if (r == 0) return 1;
    const std::string& chosen = buttons[size_t(r)];
    if (chosen == "Ignore") return 0;
    if (chosen == "Copy") Clipboard_SetText(shown.c_str());
    else shown.assign(1, ' ');
  }
}

void Dialog_SetUnattended(bool on) { g_unattended = on; }
bool Dialog_Unattended() { return g_unattended; }

int Dialog_ErrorMessageBox(const char* text) {
  if (!Attended()) {
    fprintf(stderr, "%s\n", text ? text : "");
    return 1;
  }
  return MessageBox("", text ? text : "", {"OK"}) < 0 ? 0 : 1;
}

bool ErrorDialog_Ask(const char* text, bool withChoice) {
  if (!Attended()) {
    fprintf(stderr, "%s\n", text ? text : "");
    return false;
  }
  return ErrorDialog_Show(text, withChoice) == 1;
}

int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText) {
  return Enqueue(DIALOG_QUERY, caption, prompt, defaultText);
}
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* prompt) {
  return Enqueue(DIALOG_QUESTION, caption, prompt, nullptr);
}
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message) {
  return Enqueue(DIALOG_MESSAGE, caption, message, nullptr);
}
int32_t InputQuery_GetLoginAsync(const char* user, const char* password) {
  // The login's texts ride in the caption and prompt fields of its record.
  return Enqueue(DIALOG_LOGIN, user, password, nullptr);
}

int32_t Dialog_QueuedCount() { return int32_t(Queue().size()); }

bool Dialog_TakeEvent(const plat::window::Event& e) {
  OpenPrompt& o = Open();
  if (!o.prompt) return false;
  if (e.kind != EventKind::KeyDown && e.kind != EventKind::KeyUp && e.kind != EventKind::Char) return false;
  if (e.kind == EventKind::KeyUp) return true;  // the prompt's keys are its own
  if (!o.prompt->Take(e)) {
    o.prompt->ShowTitle(Backend());
    return true;
  }
  const int32_t id = o.id;
  const Answer a = o.prompt->answer();
  CloseOpenPrompt();
  Complete(id, a);
  return true;
}

bool Dialog_PromptOpen() { return Open().prompt != nullptr; }

void Dialog_Reset() {
  CloseOpenPrompt();
  Queue().clear();
  Records().clear();
}
