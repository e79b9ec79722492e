/*
 * Swaps a builtin's table entry for a shared recorder while a spy lives, and looks up names and
 * the content manifest for the tests. A spy's constructor files the real routine and itself under
 * the builtin's index, the recorder finds both there on each call, and the destructor undoes it.
 */
#include "tests/game/game_fixture.h"

#include <map>

#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/rooms/room.h"
#include "tools/pack/manifest.h"

namespace {
std::map<int, std::pair<TRoutine, BuiltinSpy*>>& Spies() {
  static std::map<int, std::pair<TRoutine, BuiltinSpy*>> spies;
  return spies;
}

// One trampoline for every spied builtin: finds the spy by the entry being run.
void Recorder(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const int index = int(g_CurrentBuiltin - g_BuiltinFunctions);
  auto& [real, spy] = Spies()[index];
  static uint64_t order = 0;
  BuiltinSpy::Call call;
  // Numbered before the real routine runs but stored after it: if that routine sets off another
  // spied call, the inner one is stored first yet has the higher order.
  call.order = ++order;
  for (int i = 0; i < argc; ++i) {
    const int32_t kind = args[i].Kind();
    // Strings and undefined are never converted to a number; 0 keeps args, texts and kinds the
    // same length.
    call.args.push_back(kind == VALUE_STRING || kind == VALUE_UNDEFINED ? 0 : args[i].AsReal());
    call.texts.push_back(args[i].Kind() == VALUE_STRING && RValue::GetString(args[i]) ? RValue::GetString(args[i]) : "");
    call.kinds.push_back(kind);
  }
  try {
    real(result, self, other, argc, args);
  } catch (...) {
    spy->calls.push_back(std::move(call));  // a call the builtin refused with an error still counts
    throw;
  }
  const int32_t kind = result.Kind();
  call.result = (kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64) ? result.AsReal() : 0;
  spy->calls.push_back(std::move(call));
}
}  // namespace

BuiltinSpy::BuiltinSpy(const char* name) {
  if (!BuiltinFunction_Find(name, &m_index) || m_index < 0) {
    ADD_FAILURE() << name << " is not registered";
    m_index = -1;
    return;
  }
  m_real = g_BuiltinFunctions[m_index].routine;
  m_realForm = g_BuiltinFunctions[m_index].real;
  Spies()[m_index] = {m_real, this};
  g_BuiltinFunctions[m_index].routine = Recorder;
  g_BuiltinFunctions[m_index].real = nullptr;  // every call comes to the recorder
}

BuiltinSpy::~BuiltinSpy() {
  // The name was not found, so nothing was replaced.
  if (m_index < 0) return;
  g_BuiltinFunctions[m_index].routine = m_real;
  g_BuiltinFunctions[m_index].real = m_realForm;
  Spies().erase(m_index);
}

// Arguments 640 and "abc" give "640:abc". An empty text prints as its number, 0, and %g keeps six
// significant digits, so 1234567 reads 1.23457e+06.
std::vector<std::string> BuiltinSpy::Lines() const {
  std::vector<std::string> lines;
  for (const Call& c : calls) {
    std::string line;
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (i) line += ":";
      if (!c.texts[i].empty()) {
        line += c.texts[i];
      } else {
        char number[32];
        snprintf(number, sizeof number, "%g", c.args[i]);
        line += number;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

int32_t RoundLoopTest::ObjectIndex(const char* object) { return Object_FindIndexByName(object); }
int32_t RoundLoopTest::RoomIndex(const char* room) { return Room_FindByName(room); }
int32_t RoundLoopTest::Sprite(const char* sprite) { return Sprite_FindByName(sprite); }

const pack::Manifest& RoundLoopTest::Content() {
  // Read once, at the first call; a failed read fails only the test that made it.
  static const pack::Manifest manifest = [] {
    pack::Manifest m;
    std::string error;
    EXPECT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) << error;
    return m;
  }();
  return manifest;
}

// A negative frame turns into a huge size_t, so like one past the end it gets the sprite's own
// label. An unknown sprite gives "".
std::string RoundLoopTest::FrameLabel(int32_t sprite, int32_t frame) {
  for (const pack::SpriteEntry& s : Content().sprites)
    if (s.index == sprite)
      return size_t(frame) < s.frameLooks.size() ? s.frameLooks[size_t(frame)].label : s.look.label;
  return "";
}
