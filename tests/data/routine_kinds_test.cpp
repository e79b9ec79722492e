// Every place of the data file that names a routine by code index (the global-init and game-end
// lists, scripts, object events, room and instance creation code, timeline moments) takes only
// routines of its own kind: any other kind fails the load, naming the record.
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "tests/data/game_fixture.h"
#include "tools/datafile/writer_rooms.h"

using datafile::DataFileWriter;
using namespace datatest;

namespace {

// One routine of each kind, at code indices 0..6 in this order (none ever runs: the load is
// what is checked).
const char* const kRoutines[] = {"bdl_Script_s",         "bdl_GlobalScript_s",  "bdl_Object_o_Draw_0",
                                 "bdl_Room_rm_Create",   "bdl_RoomCC_rm_0_Create", "bdl_Timeline_t_0",
                                 "bdl_GameEnd_0"};

struct Site {
  const char* what;
  int right;            // the index of kRoutines the site takes
  const char* record;   // how the load error names the record
  void (*write)(DataFileWriter& w, int32_t code);
};

// A room "rm" with one placed instance, whose field (the room's or the instance's) is `code`.
void WriteRoom(DataFileWriter& w, int32_t datafile::RoomSpec::*roomField,
               int32_t datafile::PlacedInstanceSpec::*instanceField, int32_t code) {
  datafile::RoomSpec r;
  r.name = "rm";
  r.instances.resize(1);
  if (roomField) r.*roomField = code;
  if (instanceField) r.instances[0].*instanceField = code;
  datafile::AddRooms(w, {r});
}

const Site kSites[] = {
    {"global init", 1, "Data file chunk GLOB: entry 0: code index",
     [](DataFileWriter& w, int32_t code) { w.SetGlobalInit({code}); }},
    {"game end", 6, "Data file chunk BdEN: entry 0: code index",
     [](DataFileWriter& w, int32_t code) { w.SetGameEnd({code}); }},
    {"script", 0, "Data file chunk SCPT: script 0 (s): code index",
     [](DataFileWriter& w, int32_t code) { datafile::AddScripts(w, {{true, "s", code}}); }},
    {"object event", 2, "Data file chunk OBJT: object 0: event (8, 0): code index",
     [](DataFileWriter& w, int32_t code) {
       datafile::ObjectSpec o;
       o.name = "o";
       o.events = {datafile::EventSpec{8, 0, code, 1}};
       datafile::AddObjects(w, {o});
     }},
    {"room creation", 3, "Data file chunk ROOM: room 0 (rm): creation code: code index",
     [](DataFileWriter& w, int32_t code) { WriteRoom(w, &datafile::RoomSpec::creationCode, nullptr, code); }},
    {"instance creation", 4, "Data file chunk ROOM: room 0 (rm): placed instance 0: creation code: code index",
     [](DataFileWriter& w, int32_t code) {
       WriteRoom(w, nullptr, &datafile::PlacedInstanceSpec::creationCode, code);
     }},
    {"instance pre-creation", 4, "Data file chunk ROOM: room 0 (rm): placed instance 0: pre-creation code: code index",
     [](DataFileWriter& w, int32_t code) {
       WriteRoom(w, nullptr, &datafile::PlacedInstanceSpec::preCreateCode, code);
     }},
    {"timeline moment", 5, "Data file chunk TMLN: timeline 0: moment 0: code index",
     [](DataFileWriter& w, int32_t code) { datafile::AddTimelines(w, {{true, "t", {{0, code, 1}}}}); }},
};

class RoutineKindsTest : public GameDataTest {
 protected:
  bool LoadNaming(const Site& site, int32_t code) {
    // Every load starts from a fresh fixture.
    GameDataTest::TearDown();
    GameDataTest::SetUp();
    DataFileWriter w;
    for (const char* name : kRoutines) AddRoutine(w, name, nullptr);
    site.write(w, code);
    return Load(w);
  }
};

TEST_F(RoutineKindsTest, EachPlaceTakesOnlyRoutinesOfItsKind) {
  for (const Site& site : kSites) {
    for (int32_t code = 0; code < int32_t(std::size(kRoutines)); ++code) {
      SCOPED_TRACE(std::string(site.what) + " naming " + kRoutines[code]);
      const bool loaded = LoadNaming(site, code);
      if (code == site.right) {
        EXPECT_TRUE(loaded) << LoadGame_LastError();
        continue;
      }
      EXPECT_FALSE(loaded);
      const std::string error = LoadGame_LastError();
      EXPECT_EQ(error.rfind(site.record, 0), 0u) << error;
      EXPECT_NE(error.find(std::string(kRoutines[code]) + ", " + RoutineKind_Describe(Code_RoutineKind(code))),
                std::string::npos)
          << error;
    }
  }
}

TEST_F(RoutineKindsTest, NoCodeAndIndicesPastTheTablePass) {
  // -1 is no code; an index past the table runs nothing (the global lists refuse it, as before).
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.what);
    const bool list = site.right == 1 || site.right == 6;
    if (!list) {
      EXPECT_TRUE(LoadNaming(site, -1)) << LoadGame_LastError();
    }
    EXPECT_EQ(LoadNaming(site, 40), !list) << LoadGame_LastError();
  }
}

TEST(RoutineKinds, KindsFollowTheRoutineNames) {
  std::vector<GeneratedFunction> table;
  for (const char* name : {"bdl_Script_a", "bdl_GlobalScript_a", "bdl_Object_o_Step_0", "bdl_Room_r_Create",
                           "bdl_RoomCC_r_3_Create", "bdl_Timeline_t_2", "bdl_GameEnd_1", "bdl_Roomy", "helper"})
    table.push_back(GeneratedFunction{name, nullptr, nullptr});
  table.push_back(GeneratedFunction{nullptr, nullptr, nullptr});
  Code_SetGeneratedFunctions(table.data(), int32_t(table.size()));
  const RoutineKind expected[] = {RoutineKind::Script,         RoutineKind::GlobalScript, RoutineKind::ObjectEvent,
                                  RoutineKind::RoomCreation,   RoutineKind::InstanceCreation,
                                  RoutineKind::TimelineMoment, RoutineKind::GameEnd,      RoutineKind::Unknown,
                                  RoutineKind::Unknown,        RoutineKind::Unknown};
  for (int32_t i = 0; i < int32_t(table.size()); ++i) EXPECT_EQ(Code_RoutineKind(i), expected[i]) << i;
  EXPECT_EQ(Code_RoutineKind(int32_t(0x80000000u | 2)), RoutineKind::ObjectEvent);  // bit 31 is not the index
  EXPECT_EQ(Code_RoutineKind(int32_t(table.size())), RoutineKind::None);
  Code_SetGeneratedFunctions(nullptr, 0);
  EXPECT_EQ(Code_RoutineKind(0), RoutineKind::None);
}

}  // namespace
