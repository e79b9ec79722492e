/*
 * Keeps one shared set of save options and a name table that says how an option's value is read
 * and where it goes. A caller first asks for the value kind, reads the script argument to match,
 * then hands name, text and number to the setter, which looks the name up again and runs the
 * entry's store function. The entry without a store function changes no option field; it passes a
 * folder check and extends the save allow-list instead. A reset assigns defaults into the same
 * object, so references handed out earlier stay valid.
 */
#include "runtime/files/buffers/buffer_async_options.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/files/path_utils.h"
#include "runtime/files/save_area.h"
#include "runtime/files/file_system/support_folders.h"

namespace {
BufferAsyncOptions g_options;

using Options = BufferAsyncOptions;
struct OptionEntry {
  const char* name;
  BufferOptionValue kind;
  int32_t result;
  void (*store)(Options& o, const char* text, int64_t number);
};

// Text options: the new text replaces the old (an empty one clears it).
#define SW_TEXT(field) [](Options& o, const char* t, int64_t) { o.field = t ? t : ""; }

// The kind tells the caller which of text and number to fill, and the lambda ignores the other.
// The two ps5 space options are read as integers but kept as bools, so 2 is stored as true. The
// third column is the script's result after a store: savepadindex stores its value and still gives
// 0, so a 0 alone does not mean refusal.
const OptionEntry kOptions[] = {
    {"subtitle", BufferOptionValue::Text, 1, SW_TEXT(subtitle)},
    {"ps4_titleid", BufferOptionValue::Text, 1, SW_TEXT(ps4TitleId)},
    {"ps4_fingerprint", BufferOptionValue::Text, 1, SW_TEXT(ps4Fingerprint)},
    {"ps5_titleid", BufferOptionValue::Text, 1, SW_TEXT(ps5TitleId)},
    {"ps5_fingerprint", BufferOptionValue::Text, 1, SW_TEXT(ps5Fingerprint)},
    {"slottitle", BufferOptionValue::Text, 1, SW_TEXT(slotTitle)},
    {"showdialog", BufferOptionValue::Boolean, 1, [](Options& o, const char*, int64_t n) { o.showDialog = n != 0; }},
    {"temprloc", BufferOptionValue::Text, 0, nullptr},
    {"savepadindex", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.savePadIndex = int32_t(n); }},
    {"saveslotsize", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.saveSlotSize = int32_t(n); }},
    {"vita_outofspace_msg", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.vitaOutOfSpaceMessage = int32_t(n); }},
    {"accountindex", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.accountIndex = int32_t(n); }},
    {"ps_create_backup", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.psCreateBackup = int32_t(n); }},
    {"ps5_nospace_dialog", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.ps5NoSpaceDialog = n != 0; }},
    {"ps5_retrysavewhennospace", BufferOptionValue::Integer, 0, [](Options& o, const char*, int64_t n) { o.ps5RetrySaveWhenNoSpace = n != 0; }},
};
#undef SW_TEXT

const OptionEntry* Find(const char* option) {
  if (!option) return nullptr;
  for (const OptionEntry& e : kOptions)
    if (strcmp(e.name, option) == 0) return &e;
  return nullptr;
}

int32_t Unknown(const char* option) {
  OutputConsole().Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n",
                         option ? option : "");
  return 0;
}
}  // namespace

BufferOptionValue BufferAsync_OptionValueKind(const char* option) {
  const OptionEntry* e = Find(option);
  return e ? e->kind : BufferOptionValue::Unknown;
}

int32_t BufferAsync_SetOption(const char* option, const char* text, int64_t number) {
  const OptionEntry* e = Find(option);
  if (!e) return Unknown(option);
  if (!e->store) {
    // "temprloc": a relocation of saves into the temporary or cache folder. Anything else
    // would let script text widen the sandbox to any folder, so it is refused as if unknown.
    std::string folder = Path_ToNative(text);
    // The test runs on the native form of the path, the same string that is added below, so what
    // was checked is what gets admitted.
    if (folder.empty() || folder[0] != '/' || !Support_IsInsideTempOrCache(folder.c_str()))
      return Unknown(option);
    PathList_Add(&g_SavePathList, folder.c_str(), 1);
    return e->result;
  }
  e->store(g_options, text, number);
  return e->result;
}

BufferAsyncOptions& BufferAsync_Options() { return g_options; }
void BufferAsync_ResetOptions() { g_options = BufferAsyncOptions(); }
