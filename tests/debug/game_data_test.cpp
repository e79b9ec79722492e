// The game-data packet and the instance record over the real packed game: every section walks
// to the packet's end, and names, objects, rooms and scripts are the loaded game's.
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/debug_messages.h"
#include "runtime/data/general_info.h"
#include "runtime/data/script_registry.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "tests/support/game_driver.h"

namespace {

std::string Text(DebugReader& r) {
  uint32_t size = 0;
  const uint8_t* p = r.Blob(&size);
  EXPECT_TRUE(p && size > 0 && p[size - 1] == 0);
  return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

// The link's reply to one packet of the command and payload.
DebugWriter Answer(uint32_t command, const DebugWriter& payload) {
  DebugWriter p;
  p.U32(kDebugPacketMagic);
  p.U32(44);
  p.U32(uint32_t(16 + payload.Size()));
  p.U32(command);
  p.Raw(payload.Data(), payload.Size());
  DebugWriter reply;
  ProcessDebugPacket(p.Data(), p.Size(), reply);
  return reply;
}

TEST(GameData, ThePacketDescribesTheLoadedGame) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  const DebugWriter reply = Answer(2, DebugWriter());
  DebugReader r(reply.Data(), reply.Size());
  EXPECT_EQ(r.U32(), kDebugPacketMagic);
  EXPECT_EQ(r.U32(), uint32_t(reply.Size()));
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 0x5645525Fu);
  EXPECT_EQ(r.U32(), 17u);
  EXPECT_EQ(r.U32(), 0u);

  EXPECT_EQ(r.U32(), 0x434F4445u);
  const uint32_t codes = r.U32();
  EXPECT_GT(codes, 0u);
  std::set<std::string> codeNames;
  for (uint32_t i = 0; i < codes; ++i) {
    r.U32();
    codeNames.insert(Text(r));
  }

  EXPECT_EQ(r.U32(), 0x4F424A5Fu);
  const uint32_t objects = r.U32();
  std::vector<int32_t> indices;
  Object_CollectIndices(indices);
  EXPECT_EQ(objects, indices.size());
  std::set<std::string> objectNames;
  uint32_t events = 0;
  for (uint32_t i = 0; i < objects; ++i) {
    const int32_t index = r.S32();
    r.Take(20);
    const std::string name = Text(r);
    EXPECT_EQ(name, Object_GetName(index));
    objectNames.insert(name);
    for (int type = 0; type < 15; ++type) {
      const uint32_t n = r.U32();
      events += n;
      for (uint32_t e = 0; e < n; ++e) {
        r.U32();
        r.U32();
        r.U64();
        const std::string code = Text(r);
        EXPECT_TRUE(codeNames.count(code)) << code << " of " << name;  // an event names a code unit of the list
      }
    }
  }
  EXPECT_GT(events, 0u);
  EXPECT_TRUE(objectNames.count("obj_cursor"));

  EXPECT_EQ(r.U32(), 0x53435254u);
  const uint32_t scripts = r.U32();
  EXPECT_EQ(int32_t(scripts), Script_GetCount());
  for (uint32_t i = 0; i < scripts; ++i) {
    if (r.U32() != 0xFFFFFFFFu) r.Take(16);
    EXPECT_EQ(Text(r), Script_GetName(int32_t(i)) ? Script_GetName(int32_t(i)) : "<null>");
  }

  EXPECT_EQ(r.U32(), 0x46554E43u);
  const uint32_t builtins = r.U32();
  EXPECT_EQ(int32_t(builtins), BuiltinFunction_Count());
  std::set<std::string> builtinNames;
  for (uint32_t i = 0; i < builtins; ++i) builtinNames.insert(Text(r));
  EXPECT_TRUE(builtinNames.count("instance_create_depth"));
  const int32_t variables = r.S32();
  EXPECT_GT(variables, 0);
  int32_t lastId = 0;
  for (int32_t i = 0; i < variables; ++i) {
    const int32_t id = r.S32();
    EXPECT_GT(id, lastId);
    lastId = id;
    Text(r);
  }
  EXPECT_GT(Debug_LinkState().variableLimit, lastId);

  EXPECT_EQ(r.U32(), 0x43434F44u);
  const uint32_t rooms = r.U32();
  EXPECT_EQ(int32_t(rooms), Room_GetCount());
  std::set<std::string> roomNames;
  for (uint32_t i = 0; i < rooms; ++i) {
    roomNames.insert(Text(r));
    if (r.U32() != 0xFFFFFFFFu) r.U64();
    const uint32_t placed = r.U32();
    for (uint32_t p = 0; p < placed; ++p) {
      r.Take(12);
      EXPECT_EQ(Text(r), "<null>");
      r.U32();
    }
  }
  EXPECT_TRUE(roomNames.count("rm_initialize"));

  EXPECT_EQ(r.U32(), 0x544D4C4Eu);
  const uint32_t timelines = r.U32();
  for (uint32_t i = 0; i < timelines; ++i) {
    Text(r);
    const uint32_t moments = r.U32();
    r.Take(size_t(moments) * 16);
  }
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(GameData, AnInstanceRecordCarriesItsPropertiesAndVariables) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  Debug_LinkState().variableLimit = 0;  // as before any game-data packet
  const int32_t id = game.Create("obj_cursor", 40, 72);
  game.SetInstanceVar(id, "debug_probe", 3.5);
  DebugWriter ids;
  ids.U32(1);
  ids.S32(id);
  const DebugWriter reply = Answer(7, ids);
  DebugReader r(reply.Data(), reply.Size());
  r.Take(12);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.S32(), id);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.S32(), id);
  EXPECT_EQ(r.S32(), Object_FindIndexByName("obj_cursor"));
  float x, y;
  memcpy(&x, r.Take(4), 4);
  memcpy(&y, r.Take(4), 4);
  EXPECT_EQ(x, 40.0f);
  EXPECT_EQ(y, 72.0f);
  // Items 5 to 81 (the layer item and the sequence value included), then the variables.
  r.Take(300);  // items 5 to 79: 75 words
  if (GeneralInfo_Get().newerBehaviour) r.Take(4);
  const uint32_t sequenceKind = r.U32();
  if ((sequenceKind & 0xFFFFFF) == VALUE_OBJECT) r.Take(12);
  const uint32_t members = r.U32();
  bool found = false;
  for (uint32_t i = 0; i < members && !r.Failed(); ++i) {
    const int32_t vid = r.S32();
    std::string name;
    if (vid == -1) name = Text(r);
    const uint32_t kind = r.U32();
    double value = 0;
    if ((kind & 0xFFFFFF) == VALUE_REAL) value = r.F64();
    else if ((kind & 0xFFFFFF) == VALUE_STRING) Text(r);
    else if ((kind & 0xFFFFFF) == VALUE_INT32) r.S32();
    else if ((kind & 0xFFFFFF) == VALUE_OBJECT) r.Take(12);
    else if ((kind & 0xFFFFFF) == VALUE_ARRAY || (kind & 0xFFFFFF) == VALUE_INT64) r.U64();
    // No game-data packet was sent: every variable comes by name.
    if (name == "debug_probe") {
      found = true;
      EXPECT_EQ(value, 3.5);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(r.Remaining(), 0u);
}

// Paused, with no routine running: the render-state words and the surface list are there only
// when asked for, and they are the game's current ones.
TEST(GameData, ThePausedStateCarriesTheRenderStateAndTheSurfaces) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  const int32_t surface = int32_t(game.Call("surface_create", {GameValue(64.0), GameValue(32.0)}).AsReal());
  ASSERT_GE(surface, 0);
  RenderStateManager::SetRenderState(RS_SRCBLEND, 7);
  Graphics_SetColour(0x123456);
  Graphics_SetAlpha(0.5);
  Debug_LinkState().paused = true;
  for (int32_t flags : {0x06, 0}) {
    DebugWriter w;
    w.S32(flags);
    const DebugWriter reply = Answer(11, w);
    DebugReader r(reply.Data(), reply.Size());
    r.Take(12);
    EXPECT_EQ(r.U32(), 1u);
    r.Take(12);  // memory figures
    EXPECT_EQ(r.U64(), ~uint64_t(0));  // no routine runs
    EXPECT_EQ(r.U32(), 0u);            // no globals asked for
    Text(r);                           // the console capture
    r.Take(24);                        // data-structure counts
    EXPECT_EQ(r.U32(), 0u);            // no instance list asked for
    const uint32_t words = r.U32();
    if (flags) {
      ASSERT_EQ(words, 38u);
      std::vector<uint32_t> w32(38);
      for (uint32_t& v : w32) v = r.U32();
      EXPECT_EQ(w32[RS_SRCBLEND - 1], 7u);
      EXPECT_EQ(w32[35], Graphics_GetColour());
      EXPECT_EQ(w32[36], uint32_t(Colour_AlphaToByte(0.5)));
      EXPECT_EQ(w32[37], 0u);
    } else {
      EXPECT_EQ(words, 0u);
    }
    const uint32_t pages = r.U32(), surfaces = r.U32();
    if (!flags) {
      EXPECT_EQ(pages + surfaces, 0u);
    } else {
      EXPECT_EQ(surfaces, uint32_t(Surface_Count()));
      bool pageListed = false, surfaceListed = false;
      for (uint32_t i = 0; i < pages; ++i) pageListed |= r.S32() == Surface_GetTexture(surface);
      for (uint32_t i = 0; i < surfaces; ++i) {
        const int32_t id = r.S32(), texture = r.S32();
        if (id == surface) surfaceListed = texture == Surface_GetTexture(surface);
      }
      EXPECT_TRUE(pageListed);
      EXPECT_TRUE(surfaceListed);
    }
    Text(r);  // the pending error
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Remaining(), 0u);
  }
  Debug_LinkState().paused = false;
}

// Every list query answers what fits in one reply, whatever a request of under a megabyte asks
// for: the instances, structs, arrays and data structures of the game named again and again,
// each far larger than a reply once multiplied. The reply stays within its bound, its first
// count is of the entries it holds (fewer than asked), and the debugger's message queue says it
// was cut.
TEST(GameData, EveryListQueryStaysWithinTheReplyBound) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  Debug_SetDataFileSwitches(true, false);
  const int32_t id = game.Create("obj_cursor", 40, 72);
  const GameValue text = game.Call("string_repeat", {GameValue::Text("x"), GameValue(200000.0)});
  game.SetInstanceVar(id, "debug_text", text);
  const GameValue array = game.Call("array_create", {GameValue(200000.0), GameValue(1.5)});
  game.SetInstanceVar(id, "debug_array", array);
  const int32_t list = int32_t(game.Call("ds_list_create").AsReal());
  for (int i = 0; i < 50; ++i) game.Call("ds_list_add", {GameValue(double(list)), text});
  const uint64_t structHandle = Debug_ObjectHandle(CInstance_FindById(id));
  const uint64_t arrayHandle = Debug_ArrayHandle(array.v.pArray);
  ASSERT_NE(structHandle, 0u);
  ASSERT_NE(arrayHandle, 0u);

  struct Case {
    uint32_t command, asked;
    std::function<void(DebugWriter&)> entry;
  };
  const Case cases[] = {
      {7, 262000, [&](DebugWriter& w) { w.S32(id); }},
      {8, 100000, [&](DebugWriter& w) { w.U64(structHandle); }},
      {12, 80000, [&](DebugWriter& w) {
         w.U64(arrayHandle);
         w.S32(0);
       }},
      {13, 60000, [&](DebugWriter& w) {
         w.U32(0);
         w.S32(list);
         w.S32(0);
       }},
      {19, 50000, [&](DebugWriter& w) {
         w.S32(13);
         w.U32(1);
         w.U32(0);
         w.S32(list);
         w.S32(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DebugWriter request;
    request.U32(c.asked);
    for (uint32_t i = 0; i < c.asked; ++i) c.entry(request);
    ASSERT_LT(request.Size() + 16, size_t(1) << 20);
    Debug_ClearMessages();
    const DebugWriter reply = Answer(c.command, request);
    ASSERT_GE(reply.Size(), 16u);
    EXPECT_LE(reply.Size(), size_t(4) << 20);
    DebugReader r(reply.Data(), reply.Size());
    r.Take(4);
    EXPECT_EQ(r.U32(), uint32_t(reply.Size()));
    EXPECT_EQ(r.U32(), c.command);
    const uint32_t answered = r.U32();
    EXPECT_GT(answered, 0u);
    EXPECT_LT(answered, c.asked);
    const DebugMessageQueue& q = Debug_MessageQueue();
    ASSERT_EQ(q.count, 1);
    EXPECT_NE(strstr(q.items[0].text, "answered in part"), nullptr) << q.items[0].text;
  }
  // One array is longer than what fits: its length stays the array's and its count is of the
  // values sent.
  DebugWriter one;
  one.U32(1);
  one.U64(arrayHandle);
  one.S32(0);
  const DebugWriter reply = Answer(12, one);
  DebugReader r(reply.Data(), reply.Size());
  r.Take(16);
  EXPECT_EQ(r.U64(), arrayHandle);
  EXPECT_EQ(r.U32(), 200000u);
  EXPECT_EQ(r.U32(), 0u);
  const uint32_t values = r.U32();
  EXPECT_GT(values, 0u);
  EXPECT_LT(values, 200000u);
  r.Take(size_t(values) * 12);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0u);
  Debug_ClearMessages();
  Debug_SetDataFileSwitches(false, false);
}

}  // namespace
