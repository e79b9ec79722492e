// A writer-built room with skeleton sprites (the skeleton tests' hero: a torso region and a fist
// on a turned arm, once in its default skin and once armoured, scaled and turned) drawn by the
// default draw through the frame loop on headless OpenGL; its first frame saved by the
// screenshot testing aid and compared with the stored image.
//
// SW_UPDATE_IMAGES=1 writes the stored image from this run instead (look at it before keeping it).
#include <filesystem>

#include "game_frame_fixture.h"
#include "runtime/world/instances/instance.h"
#include "tests/sprites/skeleton_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

class SkeletonFrame : public GameFrameGL {
 protected:
  // The hero's 64 x 64 page: an orange torso with a dark band, a blue fist, a green open hand and
  // a grey plate with a white rim.
  static std::vector<uint8_t> Page() {
    TestPage page(64);
    page.Fill(0, 0, 16, 20, 0xFF8000);
    page.Fill(0, 8, 16, 4, 0x603000);
    page.Fill(16, 0, 8, 8, 0x2040FF);
    page.Fill(24, 0, 10, 8, 0x20C020);
    page.Fill(0, 32, 16, 16, 0xF0F0F0);
    page.Fill(2, 34, 12, 12, 0x808080);
    return page.px;
  }
};

void Armour(CInstance* self, CInstance*) {
  // The second hero wears its armour.
  if (CSkeletonInstance* st = self->GetSkeletonInstance()) st->SetSkinByName("armoured");
}

TEST_F(SkeletonFrame, TheFirstFrameMatchesTheStoredImage) {
  datafile::DataFileWriter w;
  w.AddTexture(datafile::PngPage(Page(), 64, 64));
  const int entry = w.AddTexturePageEntry({0, 0, 64, 64, 0, 0, 64, 64, 64, 64, 0});
  datafile::SpriteSpec hero = skeletontest::HeroSpec(entry);
  datafile::AddSprites(w, {hero});
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Object_obj_armoured_Create_0", reinterpret_cast<void*>(Armour), nullptr});
  const int armour = w.AddCode("bdl_Object_obj_armoured_Create_0");
  datafile::ObjectSpec plain, armoured;
  plain.name = "obj_hero";
  plain.sprite = 0;
  armoured.name = "obj_armoured";
  armoured.sprite = 0;
  armoured.events = {{0, 0, armour}};
  datafile::AddObjects(w, {plain, armoured});
  datafile::RoomSpec room;
  room.name = "rm_heroes";
  room.flags = 4;
  room.colour = 0x302010;
  datafile::LayerSpec inst;
  inst.name = "Instances", inst.id = 1, inst.type = 2, inst.depth = 0;
  inst.instances = {100001, 100002, 100003};
  room.layers = {inst};
  datafile::PlacedInstanceSpec a{160, 300, 0, 100001};
  a.xscale = a.yscale = 4;
  datafile::PlacedInstanceSpec b{380, 300, 1, 100002};
  b.xscale = b.yscale = 4;
  datafile::PlacedInstanceSpec c{540, 200, 0, 100003};
  c.xscale = c.yscale = 3;
  c.angle = 90;
  room.instances = {a, b, c};
  datafile::AddRooms(w, {room});
  w.GeneralInfo().lastInstanceId = 100003;
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  ExpectMatchesStoredImage(RunFirstFrame("frame1.png"), "skeleton_frame.png");
}

}  // namespace
