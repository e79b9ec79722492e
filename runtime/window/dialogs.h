// The runner's dialogs: a text query, a yes/no question, a login, a message and the error
// dialog, modal (the game waits) or asynchronous (the answer arrives as a Dialog event, subtype
// 63, with its async_load map). Asynchronous dialogs queue: one is shown at a time, oldest
// first; the next opens when the previous one's event has been delivered.
//
// Messages, questions and the error dialog are the window back end's message boxes; the text
// query, the login and the file prompts read typed text from the window's own messages (Enter
// accepts, Escape cancels, Tab moves between the login's two fields) and show it in the window's
// title. A modal prompt waits for its answer (or a stop request: Ctrl-C, a terminate request,
// which cancel it); an asynchronous one does not hold the game up: it
// takes the window's keys while the frames go on, and its answer completes its request. A dialog
// that cannot be shown answers as cancelled (modal) or stays unanswered (asynchronous). Main
// thread only.
#pragma once
#include <cstdint>
#include <string>

namespace plat::window {
struct Event;
}  // namespace plat::window

// Bytes the answer buffers hold, terminator included.
constexpr size_t kDialogBufferBytes = 8194;

enum DialogKind : int32_t { DIALOG_QUERY = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };


// Cuts UTF-8 text to at most maxBytes bytes, at a character boundary.
void Dialog_BoundUtf8(std::string& text, size_t maxBytes);
// The save dialog's default extension: the text after the first '.' that follows the first
// '|' of the filter, up to the next '|'.
std::string Dialog_DefaultExtension(const char* filter);

// Whether the dialogs are put on the desktop (the default), or each one is answered at once as
// with no display: its text goes to standard error, a message box takes its first button (OK,
// Yes), the error dialog does not abort and a text or file prompt is cancelled. For runs in a
// window that nobody watches (the runner's STONEWAKE_NO_DIALOGS=1), which would otherwise wait
// on the first box they meet.
void Dialog_SetUnattended(bool on);
bool Dialog_Unattended();

// ---- modal ---------------------------------------------------------------------------------------
bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string* result);
bool InputQuery_ShowQuestion(const char* caption, const char* prompt);
// A message with an OK button; false when it could not be shown.
bool InputQuery_ShowMessage(const char* caption, const char* text);
// Paths chosen through the file prompt; empty when cancelled. The process's current folder is
// never changed.
std::string InputQuery_GetOpenFilename(const char* filter, const char* defaultName, const char* directory,
                                       const char* title);
std::string InputQuery_GetSaveFilename(const char* filter, const char* defaultName, const char* directory,
                                       const char* title);
// The error dialog: 1 for Abort, 0 for Ignore (offered only with `ignore`). Copy puts the text
// on the clipboard, Clear blanks it; both keep the dialog open.
int32_t ErrorDialog_Show(const char* text, bool ignore);
// The error path's two questions (the code area's message box and dialog). Without a display
// nobody can answer: the text goes to standard error, the box counts as shown (1) and the dialog
// as not aborting. Dialog_ErrorMessageBox: 1 once the OK box was shown, 0 when it could not be.
// ErrorDialog_Ask: whether Abort was chosen.
int Dialog_ErrorMessageBox(const char* text);
bool ErrorDialog_Ask(const char* text, bool withChoice);

// ---- asynchronous (request ids) ----------------------------------------------------------------
int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* prompt);
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message);
int32_t InputQuery_GetLoginAsync(const char* user, const char* password);
// Queued asynchronous dialogs, the open one included.
int32_t Dialog_QueuedCount();
// While an asynchronous text prompt is open it takes the window's key and character messages
// (the window's message handling asks first): true when the message was the prompt's.
bool Dialog_TakeEvent(const plat::window::Event& event);
bool Dialog_PromptOpen();
// Game end: forgets the queue (the request list frees the requests).
void Dialog_Reset();
