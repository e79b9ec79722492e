// A sequence element drawn on headless OpenGL through the frame loop: a sprite placed by a
// position track, a line of text and a clip mask whose subject (a blue square) shows only where
// its mask (a smaller square) was drawn. The first frame is saved by the screenshot testing aid
// and compared with the stored image.
#include <tuple>

#include "game_frame_fixture.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/rooms/running_room.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

void AddKey(CSequenceBaseTrack* t, float frame, float length, std::initializer_list<CTrackKeyBase*> keys) {
  auto* map = new KeyChannelMap(4);
  int32_t ch = 0;
  for (CTrackKeyBase* k : keys) {
    k->channel = ch;
    map->Insert(ch++, k);
  }
  t->keyframeStore->AddKeyframe(frame, length, false, false, map);
}

CSequenceBaseTrack* Sub(CSequenceBaseTrack* parent, int32_t type) {
  CSequenceBaseTrack* t = Track_Create(type);
  parent->PushSubTrack(t);
  return t;
}

void Position(CSequenceBaseTrack* owner, float x, float y) {
  CSequenceBaseTrack* t = Sub(owner, TRACK_REAL);
  t->subType = 14;
  auto* kx = new CRealTrackKey();
  kx->value = x;
  auto* ky = new CRealTrackKey();
  ky->value = y;
  AddKey(t, 0, 120, {kx, ky});
}

CSequenceBaseTrack* Graphic(CSequenceBaseTrack* parent, CSequence* s, int32_t sprite) {
  CSequenceBaseTrack* t = Track_Create(TRACK_GRAPHIC);
  if (parent) parent->PushSubTrack(t);
  else s->PushTrack(t);
  auto* k = new CGraphicTrackKey();
  k->spriteIndex = sprite;
  AddKey(t, 0, 120, {k});
  return t;
}

class SequenceFrame : public GameFrameGL {
 protected:
  // The page: a red 32 x 32 square, a blue 32 x 32 square and a white 12 x 12 square.
  static std::vector<uint8_t> Page() {
    TestPage page(64);
    page.Fill(0, 0, 32, 32, 0xE02020);
    page.Fill(32, 0, 32, 32, 0x2040F0);
    page.Fill(0, 32, 12, 12, 0xFFFFFF);
    return page.px;
  }

  void LoadGame() {
    datafile::DataFileWriter w;
    w.AddTexture(datafile::PngPage(Page(), 64, 64));
    const int red = w.AddTexturePageEntry({0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0});
    const int blue = w.AddTexturePageEntry({32, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0});
    const int white = w.AddTexturePageEntry({0, 32, 12, 12, 0, 0, 12, 12, 12, 12, 0});
    std::vector<datafile::SpriteSpec> sprites;
    for (auto [name, entry, size] : {std::tuple{"spr_red", red, 32}, {"spr_blue", blue, 32}, {"spr_white", white, 12}}) {
      datafile::SpriteSpec s;
      s.name = name;
      s.width = s.height = size;
      s.bboxRight = s.bboxBottom = size - 1;
      s.frames = {entry};
      sprites.push_back(s);
    }
    datafile::AddSprites(w, sprites);
    datafile::RoomSpec room;
    room.name = "rm_sequence";
    room.flags = 4;
    room.colour = 0x303030;
    datafile::LayerSpec layer;
    layer.name = "Sequences", layer.id = 1, layer.type = 2, layer.depth = 0;
    room.layers = {layer};
    datafile::AddRooms(w, {room});
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }

  // Tracks in drawing order: the red sprite at (64, 64), the text at (64, 160), the clip mask at
  // (240, 64) whose 32 x 32 blue subject shows through a 12 x 12 mask 10 pixels in.
  static CSequence* BuildSequence() {
    CSequence* s = CSequenceManager::CreateSequence();
    s->length = 120;
    s->playbackSpeed = 1;
    s->playbackSpeedType = 1;
    CSequenceBaseTrack* clip = Track_Create(TRACK_CLIP_MASK);
    s->PushTrack(clip);
    Position(clip, 240, 64);
    CSequenceBaseTrack* subject = Sub(clip, TRACK_CLIP_MASK_SUBJECT);
    Graphic(subject, s, 1);
    CSequenceBaseTrack* mask = Sub(clip, TRACK_CLIP_MASK_MASK);
    Position(Graphic(mask, s, 2), 10, 10);
    CSequenceBaseTrack* text = Track_Create(TRACK_TEXT);
    s->PushTrack(text);
    auto* line = new CTextTrackKey();
    line->text = String_Duplicate("SEQUENCE 42");
    AddKey(text, 0, 120, {line});
    Position(text, 64, 160);
    Position(Graphic(nullptr, s, 0), 64, 64);
    return s;
  }
};

TEST_F(SequenceFrame, SpriteTextAndClipMaskMatchTheStoredImage) {
  LoadGame();
  const std::string shot = (dir / "frame1.png").string();
  Run_TestAids().screenshots = {{1, shot}};
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  CSequence* s = BuildSequence();
  CLayer* layer = Layer_FindById(g_RunRoom, 1);
  ASSERT_NE(layer, nullptr);
  CSequenceElement* e = Layer_NewSequenceElement();
  e->sequenceIndex = s->index;
  ASSERT_GE(Layer_AddElement(g_RunRoom, layer, e, true), 0);
  Run_Frame();
  ExpectMatchesStoredImage(shot, "sequence_frame.png");
}

}  // namespace
