// Every word of the object, script and timeline chunks of a small game is overwritten in turn
// with hostile values: each load either succeeds or fails with a load error, and never reads
// outside the image, hangs or leaks (the sanitizer build runs the same cases). A game with a
// second object and timeline chunk is refused, and so is every damaged copy of it.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/world/instances/cobject.h"
#include "tests/data/game_fixture.h"

using datafile::DataFileWriter;
using datafile::EventSpec;
using datafile::ObjectSpec;
using namespace datatest;

namespace {

void Routine(CInstance*, CInstance*) {}

class DamagedDataTest : public GameDataTest {
 protected:
  std::vector<uint8_t> Game(bool twice) {
    DataFileWriter w;
    int code = AddRoutine(w, "bdl_Object_a_Step_0", reinterpret_cast<void*>(&Routine));
    int script = AddRoutine(w, "bdl_Script_x", reinterpret_cast<void*>(&Routine));
    int moment = AddRoutine(w, "bdl_Timeline_t_5", reinterpret_cast<void*>(&Routine));
    std::vector<ObjectSpec> objects(4);
    objects[0].name = "base";
    objects[0].events = {EventSpec{4, 2, code}, EventSpec{3, 0, code}};
    objects[1].name = "mid";
    objects[1].parent = 0;
    objects[1].points = {{1, 2}, {3, 4}};
    objects[1].events = {EventSpec{2, 1, -1, 0}};
    objects[2].name = "leaf";
    objects[2].parent = 1;
    objects[3].present = false;
    datafile::AddObjects(w, objects);
    datafile::AddScripts(w, {{true, "bdl_Script_x", script}, {false, "", 0}});
    datafile::AddTimelines(w, {{true, "t", {{5, moment}, {9, -1, 2}}}, {false, "", {}}});
    if (twice) {
      datafile::AddObjects(w, objects);
      datafile::AddTimelines(w, {{true, "u", {{1, moment}}}});
    }
    return w.Build();
  }
  // Payload ranges of the chunks with the given tags.
  static std::vector<std::pair<uint32_t, uint32_t>> Payloads(const std::vector<uint8_t>& f) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t at = 8; at + 8 <= f.size();) {
      uint32_t len;
      memcpy(&len, &f[at + 4], 4);
      if (!memcmp(&f[at], "OBJT", 4) || !memcmp(&f[at], "SCPT", 4) || !memcmp(&f[at], "TMLN", 4))
        out.emplace_back(at + 8, at + 8 + len);
      at += 8 + len;
    }
    return out;
  }
};

TEST_F(DamagedDataTest, EveryWordOverwrittenLoadsOrFailsCleanly) {
  for (bool twice : {false, true}) {
    std::vector<uint8_t> good = Game(twice);
    WriteBytes(good);
    ASSERT_EQ(LoadPath((dir / "data.win").string()), !twice) << LoadGame_LastError();
    if (twice) {
      EXPECT_NE(LoadGame_LastError().find("Data file chunk OBJT: a second chunk of its kind at offset "),
                std::string::npos)
          << LoadGame_LastError();
    }
    const uint32_t size = uint32_t(good.size());
    int failures = 0, loads = 0;
    for (auto [from, to] : Payloads(good)) {
      for (uint32_t at = from; at + 4 <= to; at += 4) {
        uint32_t original;
        memcpy(&original, &good[at], 4);
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, size - 4, original + 4, 0u}) {
          GameData_FreeObjectRegistries();
          LoadGame_Free();
          Error_ResetState();
          std::vector<uint8_t> bad = good;
          memcpy(&bad[at], &value, 4);
          ++loads;
          WriteBytes(bad);
          if (!LoadPath((dir / "data.win").string())) {
            ++failures;
            ASSERT_FALSE(LoadGame_LastError().empty()) << "word " << at << " = " << value;
          }
        }
      }
    }
    EXPECT_GT(failures, 0);
    if (twice)
      EXPECT_EQ(failures, loads);
    else
      EXPECT_LT(failures, loads);
  }
}

}  // namespace
