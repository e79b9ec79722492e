// Fuzz entry over the direct JSON reader: the input is JSON text (up to its first NUL), read by
// the direct reader and through json-c. Whatever the direct reader settles must be accepted by
// json-c and give the same value down to the bits and the member layout; and the whole parse
// (the direct reader with json-c behind it) must give json-c's result on every input. json-c is
// handed the text with the surrogate pairs it misreads written as UTF-8 (JsonCText), so that
// they read as their code point as the direct reader reads them; against json-c's own reading of
// the text itself, its verdict must be the same, and its tree too but for those pairs, which
// json-c alone reads as the replacement character (or joins with a low surrogate escaped next).
#include <json-c/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/utf8.h"
#include "runtime/core/value.h"
#include "runtime/ds/json/json.h"
#include "runtime/shell/startup.h"
#include "tests/support/global_object.h"
#include "tests/support/json_values.h"

namespace {
// Structs and arrays are made in an object world with a global object; a collection after each
// input frees them.
void SetupWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  Startup_InstallHooks();
  g_GCEnabled = true;
  g_Headless = false;
  g_GameRunning = false;
  World_CreateGlobalObject();
}

[[noreturn]] void Fail(const char* what, const std::string& text, const std::string& difference) {
  fprintf(stderr, "%s\ntext: %s\n%s\n", what, text.c_str(), difference.c_str());
  abort();
}

// json-c's tree of the text itself, as Json_Parse reads it but not handed through JsonCText;
// null when json-c refuses it.
json_object* JsonCOwnTree(const char* text) {
  json_tokener* tok = json_tokener_new_ex(kJsonMaxDepth + 1);
  json_object* json = json_tokener_parse_ex(tok, text, int(strlen(text) + 1));
  if (json_tokener_get_error(tok) != json_tokener_success) {
    json_object_put(json);
    json = nullptr;
  }
  json_tokener_free(tok);
  return json;
}

// The text with the UTF-8 of each code point whose low sixteen bits fall in D800-DFFF written as
// the replacement character, which is what json-c makes of such a code point escaped as a pair.
std::string AsJsonCMisreadsPairs(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    const auto b = [p](int i) { return static_cast<unsigned char>(p[i]); };
    if ((b(0) & 0xF8) == 0xF0 && UTF8_IsContinuation(b(1)) && UTF8_IsContinuation(b(2)) && UTF8_IsContinuation(b(3))) {
      const uint32_t code = (uint32_t(b(0) & 7) << 18) | (uint32_t(b(1) & 0x3F) << 12) | (uint32_t(b(2) & 0x3F) << 6) |
                            uint32_t(b(3) & 0x3F);
      if ((code & 0xF800) == 0xD800) {
        out += "\xEF\xBF\xBD";
        p += 4;
        continue;
      }
    }
    out += *p++;
  }
  return out;
}

// Whether a member name in the tree holds the replacement character or a code point of those
// pairs: json-c's misreading may have made two names one there, which the trees' texts do not
// show, so such trees are held to the verdict alone.
bool NameMayBeMisread(json_object* json) {
  if (json_object_is_type(json, json_type_array)) {
    for (size_t i = 0, n = json_object_array_length(json); i < n; ++i)
      if (NameMayBeMisread(json_object_array_get_idx(json, i))) return true;
    return false;
  }
  if (!json_object_is_type(json, json_type_object)) return false;
  json_object_object_foreach(json, key, member) {
    if (AsJsonCMisreadsPairs(key).find("\xEF\xBF\xBD") != std::string::npos || NameMayBeMisread(member)) return true;
  }
  return false;
}

// The unit of the escape "\uHHHH" at p, or -1 when there is none there.
int EscapedUnit(const char* p) {
  if (p[0] != '\\' || p[1] != 'u') return -1;
  int unit = 0;
  for (int i = 2; i < 6; ++i) {
    const char c = char(p[i] | 0x20);
    const int h = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

// Whether json-c's own reading may take an escape after one of those pairs along with it: a pair
// whose code point's low sixteen bits fall in D800-DBFF is a high surrogate again to json-c,
// which joins it with a low surrogate escaped next into a code point of neither. (Looked for
// anywhere in the text, strings or not.)
bool JsonCMayJoinAThirdEscape(const char* text) {
  for (const char* p = strchr(text, '\\'); p; p = strchr(p + 1, '\\')) {
    const int high = EscapedUnit(p);
    const int low = high >= 0xD800 && high <= 0xDBFF ? EscapedUnit(p + 6) : -1;
    if (low < 0xDC00 || low > 0xDFFF) continue;
    const uint32_t code = 0x10000 + (uint32_t(high - 0xD800) << 10) + uint32_t(low - 0xDC00);
    const int third = EscapedUnit(p + 12);
    if ((code & 0xFC00) == 0xD800 && third >= 0xDC00 && third <= 0xDFFF) return true;
  }
  return false;
}

// json-c's reading of the text as it is handed against its reading of the text itself.
void CompareWithJsonCsOwnReading(const std::string& text) {
  json_object* handed = Json_Parse(text.c_str());
  json_object* own = JsonCOwnTree(text.c_str());
  if (!handed != !own) Fail("json-c's verdict on the text it is handed differs from its verdict on the text", text, "");
  if (own && !NameMayBeMisread(own) && !JsonCMayJoinAThirdEscape(text.c_str())) {
    const std::string a = AsJsonCMisreadsPairs(json_object_to_json_string_ext(handed, JSON_C_TO_STRING_PLAIN));
    const std::string b = AsJsonCMisreadsPairs(json_object_to_json_string_ext(own, JSON_C_TO_STRING_PLAIN));
    if (a != b) Fail("json-c's tree of the text it is handed differs from its own", text, a + "\nvs\n" + b);
  }
  json_object_put(handed);
  json_object_put(own);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  SetupWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  RValue tree, direct, whole;
  tree.ConstructUndefined();
  direct.ConstructUndefined();
  whole.ConstructUndefined();
  const bool treeParsed = Json_ParseTextThroughTree(tree, text.c_str());
  if (Json_ReadDirect(direct, text.c_str())) {
    if (!treeParsed) Fail("read directly, rejected by json-c", text, "");
    const std::string d = JsonValueDifference(direct, tree);
    if (!d.empty()) Fail("the direct reader's value differs from json-c's", text, d);
  } else if (direct.kind != VALUE_UNDEFINED) {
    Fail("a declined read left a value", text, "");
  }
  if (Json_ParseText(whole, text.c_str()) != treeParsed) Fail("the parse's verdict differs from json-c's", text, "");
  const std::string d = JsonValueDifference(whole, tree);
  if (!d.empty()) Fail("the parse's value differs from json-c's", text, d);
  CompareWithJsonCsOwnReading(text);
  RValue::FreeIfOwning(tree);
  RValue::FreeIfOwning(direct);
  RValue::FreeIfOwning(whole);
  GC_Collect();  // the input's structs and arrays
  return 0;
}
