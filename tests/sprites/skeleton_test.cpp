// The skeletal-animation kit and the skeleton states over it: reading the texts (every bad index
// or count refused with a message), bone world transforms at chosen frames, skins, attachment
// keys, events, mixing between animations, playing backwards and across the loop, the turned
// bounding polygons with the hit tests, copies, and the skeleton payload of the data file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clock/game_clock.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_bounds.h"
#include "runtime/sprites/skeleton/skel_json.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skel_state.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/game_data.h"
#include "tests/sprites/record_fixture.h"
#include "tests/sprites/skeleton_fixture.h"
#include "tests/sprites/sprite_fixture.h"
#include "tests/support/resident_peak.h"
#include "tests/support/test_waits.h"
#include "tests/world/each_refusal.h"

using namespace skeletontest;

namespace {

// An event performed on an instance, as the hook saw it.
struct Performed {
  CInstance* instance;
  int32_t subtype;
  std::string name, text;
  double track, integer;
};
std::vector<Performed> g_performed;

class SkeletonTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = Sprites_Hooks();
    Sprites_Hooks() = SpritesHooks{};
    FrameTimer().SetFPS(60);
    Clock_SetRoomSpeed(true, 60);  // the frame operations' rate (older data)
    Sprites_Hooks().skeletonEvent = [](CInstance* i, int32_t subtype, int32_t map) {
      Performed p{i, subtype, "", "", 0, 0};
      if (map >= 0) {
        p.name = MapText(map, "name"), p.text = MapText(map, "string");
        p.track = MapNumber(map, "track"), p.integer = MapNumber(map, "integer");
        DSMap_DestroyByIndex(map);
      }
      g_performed.push_back(p);
    };
    g_performed.clear();
    hero = LoadSkeleton(kHeroJson, kHeroAtlas);
    ASSERT_TRUE(hero->IsValid()) << hero->LastError();
    timing.playbackSpeed = 30;  // a frame is 1/30 s
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    delete hero;
    Sprites_Hooks() = saved;
    FrameTimer().SetFPS(0);
    Clock_SetRoomSpeed(false, 0);
    Skeleton_CurrentDraw() = SkeletonDrawMark{};
  }
  // Plays the state to `frame` at (100, 200), unscaled and unturned.
  static void PlayTo(CSkeletonInstance* st, float frame, const CSprite* sprite, float angle = 0) {
    st->UpdateState(frame, 100, 200, 1, 1, angle, nullptr, sprite);
  }
  static const skel::Bone& Bone(CSkeletonInstance* st, const char* name) { return *st->skeleton->FindBone(name); }

  SpritesHooks saved;
  CSkeletonSprite* hero = nullptr;
  CSprite timing;
};

void ExpectNear(float got, float want, const char* what) { EXPECT_NEAR(got, want, 1e-3f) << what; }

TEST_F(SkeletonTest, BadTextsAreRefusedWithAMessage) {
  struct Case {
    const char* json;
    const char* atlas;
    const char* message;
  };
  const char* okAtlas = "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\n";
  const Case cases[] = {
      {"not json", okAtlas, "not a JSON object"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", okAtlas,
       "parent \"b\" is not a bone listed before it"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", okAtlas, "bone \"a\" is listed twice"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nobody"}]})", okAtlas,
       "bone \"nobody\" does not exist"},
      {R"({"bones": [{"name": "a", "x": "far"}]})", okAtlas, "\"x\" must be a finite number"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": [{"name": "default",
          "attachments": {"s": {"m": {"type": "mesh", "path": "r", "uvs": [0,0, 1,0, 0,1], "vertices": [0,0, 1,0, 0,1],
          "triangles": [0, 1, 3]}}}}]})",
       okAtlas, "a triangle names a vertex that does not exist"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": [{"name": "default",
          "attachments": {"s": {"b": {"type": "boundingbox", "vertexCount": 1, "vertices": [1, 7, 0, 0, 1]}}}}]})",
       okAtlas, "a vertex names a bone that does not exist"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": [{"name": "default",
          "attachments": {"s": {"b": {"type": "boundingbox", "vertexCount": 3, "vertices": [1, 0]}}}}]})",
       okAtlas, "weighted vertex is damaged"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": [{"name": "default",
          "attachments": {"s": {"x": {"path": "missing"}}}}]})",
       okAtlas, "region \"missing\" is not in the atlas"},
      {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"ghost": {"rotate": [{"time": 0}]}}}}})", okAtlas,
       "bone \"ghost\" does not exist"},
      {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
       okAtlas, "keys must come in time order"},
      {R"({"bones": [{"name": "a"}], "animations": {"w": {"events": [{"time": 0, "name": "nope"}]}}})", okAtlas,
       "event \"nope\" does not exist"},
      {R"({"bones": [{"name": "a"}]})", "p.png\nsize: 64, 64\nr\n  xy: 62, 62\n  size: 4, 4\n", "outside its page"},
      {R"({"bones": [{"name": "a"}]})", "p.png\nr\n  xy: 0, 0\n", "the page has no size"},
      {R"({"bones": [{"name": "a"}]})", "p.png\nsize: 8, 8\nr\n  shape: round\n", "an unknown region key"},
  };
  for (const Case& c : cases) {
    CSkeletonSprite* s = LoadSkeleton(c.json, c.atlas);
    EXPECT_FALSE(s->IsValid()) << c.message;
    EXPECT_NE(s->LastError().find(c.message), std::string::npos) << "got: " << s->LastError();
    delete s;
  }
}

// Names read as the text spells them: a surrogate pair is its code point (these two, U+1DA00 and
// U+1DA01, are the kind json-c alone would read as one replacement character, twice the same
// name), and an escaped backslash keeps the escape after it as text.
TEST_F(SkeletonTest, EscapedPairsInNamesAreTheirCodePoints) {
  CSkeletonSprite* s = LoadSkeleton(R"({"bones": [{"name": "\ud836\ude00"}, {"name": "\ud836\ude01"},
                                        {"name": "\\ud836\ude00"}]})",
                                    "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\n");
  ASSERT_TRUE(s->IsValid()) << s->LastError();
  EXPECT_EQ(s->data->FindBone("\xF0\x9D\xA8\x80"), 0);
  EXPECT_EQ(s->data->FindBone("\xF0\x9D\xA8\x81"), 1);
  EXPECT_EQ(s->data->FindBone("\\ud836\xEF\xBF\xBD"), 2);
  delete s;
}

TEST_F(SkeletonTest, BoneWorldTransformsFollowTheWalk) {
  CSkeletonInstance st(hero);
  ASSERT_NE(st.skeleton, nullptr);
  EXPECT_STREQ(st.GetAnimationName(0), "walk") << "the first animation plays from the start";
  EXPECT_STREQ(st.GetSkinName(), "default");
  PlayTo(&st, 0, &timing);
  // The artwork's y axis points up: 10 above the root is 10 up the screen.
  ExpectNear(Bone(&st, "hip").worldX, 100, "hip x");
  ExpectNear(Bone(&st, "hip").worldY, 190, "hip y");
  ExpectNear(Bone(&st, "arm").worldX, 120, "arm x");
  ExpectNear(Bone(&st, "arm").worldY, 190, "arm y");
  // Frame 15 is half a second: the hip has moved 5 and the arm turned 45 degrees
  // counter-clockwise on screen, so the fist's centre 10 along it lies up and to the right.
  PlayTo(&st, 15, &timing);
  ExpectNear(Bone(&st, "hip").worldX, 105, "hip x at 0.5 s");
  ExpectNear(Bone(&st, "arm").worldX, 125, "arm x at 0.5 s");
  ExpectNear(Bone(&st, "arm").WorldRotationX(), 45, "arm angle");
  float corners[8];
  const skel::Slot& hand = *st.skeleton->FindSlot("hand");
  static_cast<const skel::RegionAttachment*>(hand.attachment)->ComputeWorldVertices(hand, corners);
  const float cx = (corners[0] + corners[4]) / 2, cy = (corners[1] + corners[5]) / 2;
  ExpectNear(cx, 125 + 10 * std::sqrt(0.5f), "fist centre x");
  ExpectNear(cy, 190 - 10 * std::sqrt(0.5f), "fist centre y");
  // Scaled by 2: positions scale about the skeleton's place.
  st.UpdateState(15, 100, 200, 2, 2, 0, nullptr, &timing);
  ExpectNear(Bone(&st, "arm").worldX, 150, "scaled arm x");
  ExpectNear(Bone(&st, "arm").worldY, 180, "scaled arm y");
}

TEST_F(SkeletonTest, TheFrameCountAndFramesFollowThePlaybackSpeed) {
  CSkeletonInstance st(hero);
  EXPECT_FLOAT_EQ(st.FrameCount(&timing, 0), 30) << "1 s at 30 frames a second";
  EXPECT_FLOAT_EQ(st.FrameCount(nullptr, 0), 60) << "without a sprite, the game speed";
  timing.playbackSpeedType = 1;
  EXPECT_FLOAT_EQ(st.FrameCount(&timing, 0), 60) << "a speed per game frame counts game frames";
  st.state->GetCurrent(0)->SetTrackTime(2.5f);  // wrapped into the second: frame 30 of 60
  EXPECT_FLOAT_EQ(st.GetFrame(0), 30);
  st.SetFrame(0, 75);
  EXPECT_FLOAT_EQ(st.state->GetCurrent(0)->trackTime, 15.0f / 60) << "75 wraps to 15 frames";
  EXPECT_EQ(st.GetAnimationFrames("attack"), 60);
  EXPECT_EQ(st.GetAnimationFrames("nothing"), 0);
  EXPECT_NE(DebugConsole().TakeCapture().find("WARNING: Could not find animation \"nothing\""), std::string::npos);
  DebugConsole().StartCapture();
  EXPECT_EQ(st.GetEventFrames("attack", "hit"), (std::vector<double>{30}));
  EXPECT_TRUE(st.GetEventFrames("walk", "hit").empty());
}

TEST_F(SkeletonTest, SkinsSwitchTheirAttachments) {
  CSkeletonInstance st(hero);
  const skel::Slot& body = *st.skeleton->FindSlot("body");
  ASSERT_NE(body.attachment, nullptr);
  EXPECT_EQ(body.attachment->type, skel::AttachmentType::Region);
  st.SetSkinByName("armoured");
  EXPECT_STREQ(st.GetSkinName(), "armoured");
  ASSERT_NE(body.attachment, nullptr);
  EXPECT_EQ(body.attachment->type, skel::AttachmentType::Mesh) << "the armoured torso";
  EXPECT_EQ(static_cast<const skel::MeshAttachment*>(body.attachment)->region->name, "plate");
  EXPECT_STREQ(st.GetAttachmentName("hand"), "fist") << "what the skin lacks comes from the default skin";
  st.SetSkinByName("nobody");
  EXPECT_STREQ(st.GetSkinName(), "armoured") << "an unknown skin changes nothing";
  st.SetSkinByName(nullptr);
  EXPECT_EQ(body.attachment->type, skel::AttachmentType::Region) << "no name: the default skin";

  // A skin made of skins takes their entries; a name no skin has is reported and skipped.
  CSkeletonSkin* both = st.CreateSkin("both", {"armoured", "missing"});
  EXPECT_NE(DebugConsole().TakeCapture().find("Skin missing not found in skeleton"), std::string::npos);
  DebugConsole().StartCapture();
  st.SetSkinObject(both);
  EXPECT_EQ(both->useCount, 1);
  EXPECT_EQ(body.attachment->type, skel::AttachmentType::Mesh);
  st.SetSkinByName("default");
  EXPECT_EQ(both->useCount, 0) << "setting a skin by name lets the object go";
  delete both;
}

TEST_F(SkeletonTest, AttachmentKeysAndEventsComeAtTheirTime) {
  CSkeletonInstance st(hero);
  EXPECT_FALSE(st.SetAnimation("attack", true, nullptr)) << "no mix from walk: it starts over";
  PlayTo(&st, 0, &timing);
  PlayTo(&st, 14, &timing);
  EXPECT_STREQ(st.GetAttachmentName("hand"), "fist");
  ExpectNear(Bone(&st, "arm").rotation, -84, "arm turning towards -90 at 14 / 30 s");
  EXPECT_TRUE(g_performed.empty()) << "nothing is being drawn: events are dropped";

  // Drawn for an instance, the key at 0.5 s shows the open hand and the event reaches it.
  auto* drawn = reinterpret_cast<CInstance*>(0x1000);
  Skeleton_CurrentDraw() = SkeletonDrawMark{drawn, &st};
  PlayTo(&st, 16, &timing);
  EXPECT_STREQ(st.GetAttachmentName("hand"), "open");
  ExpectNear(Bone(&st, "arm").rotation, -90, "stepped: held at -90");
  ASSERT_EQ(g_performed.size(), 1u);
  EXPECT_EQ(g_performed[0].instance, drawn);
  EXPECT_EQ(g_performed[0].subtype, 59);
  EXPECT_EQ(g_performed[0].name, "hit");
  EXPECT_EQ(g_performed[0].text, "whack");
  EXPECT_EQ(g_performed[0].integer, 3);
  EXPECT_EQ(g_performed[0].track, 0);
  // The same frame again applies nothing and raises nothing.
  PlayTo(&st, 16, &timing);
  EXPECT_EQ(g_performed.size(), 1u);
  // Given an instance, the update's own event runs each time.
  st.UpdateState(16, 100, 200, 1, 1, 0, drawn, &timing);
  ASSERT_EQ(g_performed.size(), 2u);
  EXPECT_EQ(g_performed[1].subtype, 58);
  // Once round the loop the event fires again.
  PlayTo(&st, 25, &timing);
  PlayTo(&st, 5, &timing);
  PlayTo(&st, 16, &timing);
  EXPECT_EQ(g_performed.size(), 3u);
}

TEST_F(SkeletonTest, MixingFromWalkToAttackBlendsOverItsTime) {
  CSkeletonInstance st(hero);
  PlayTo(&st, 0, &timing);
  PlayTo(&st, 15, &timing);
  st.SetMix("walk", "attack", 0.2f);
  EXPECT_TRUE(st.SetAnimation("attack", true, nullptr)) << "a mix is defined: it blends";
  // 0.1 s later the mix is halfway: walk (0.6 s) and attack (0.1 s) share the pose.
  PlayTo(&st, 18, &timing);
  ExpectNear(Bone(&st, "arm").rotation, 0.5f * 54 + 0.5f * -18, "arm halfway between the two");
  ExpectNear(Bone(&st, "hip").x, 0.5f * 6, "hip on its way back to setup (attack keys it not)");
  // At 0.2 s the walk is gone.
  PlayTo(&st, 21, &timing);
  ExpectNear(Bone(&st, "arm").rotation, -36, "attack alone");
  ExpectNear(Bone(&st, "hip").x, 0, "hip at setup");
  EXPECT_EQ(st.state->GetCurrent(0)->mixingFrom, nullptr);
}

TEST_F(SkeletonTest, PlayingBackwardsAndAcrossTheLoop) {
  CSkeletonInstance st(hero);
  PlayTo(&st, 0, &timing);
  for (float f : {1.0f, 2.0f, 3.0f}) PlayTo(&st, f, &timing);
  ExpectNear(st.state->GetCurrent(0)->trackTime, 0.1f, "one frame time a draw");
  // Going on from the last frame to 0 plays across the loop point instead of rewinding (so does
  // any step back right after steps forward).
  for (float f = 4; f < 30; ++f) PlayTo(&st, f, &timing);
  PlayTo(&st, 0, &timing);
  ExpectNear(st.state->GetCurrent(0)->trackTime, 1.0f, "a whole loop on");
  ExpectNear(Bone(&st, "arm").rotation, 0, "the walk's start again");
  // After a jump (more than half the animation) a step back moves the track back.
  PlayTo(&st, 20, &timing);
  const float before = st.state->GetCurrent(0)->trackTime;
  PlayTo(&st, 18, &timing);
  ExpectNear(st.state->GetCurrent(0)->trackTime, before - 2.0f / 30, "back two frames");
  ExpectNear(Bone(&st, "arm").rotation, 54, "the walk at 18 frames");
  // A track that does not loop cannot go below 0.
  st.SetAnimation("attack", false, nullptr);
  PlayTo(&st, 20, &timing);
  PlayTo(&st, 5, &timing);
  EXPECT_EQ(st.state->GetCurrent(0)->trackTime, 0);
  EXPECT_FALSE(st.IsLooping(0));
  st.state->GetCurrent(0)->SetTrackTime(1.5f);
  EXPECT_TRUE(st.IsFinished(0));
}

TEST_F(SkeletonTest, BoundsTurnWithTheInstanceAndTheHitTestsUseThem) {
  CSkeletonSprite* boxes = LoadSkeleton(kBoxesJson, kBoxesAtlas);
  ASSERT_TRUE(boxes->IsValid()) << boxes->LastError();
  CSkeletonInstance st(boxes);
  SpriteBox b;
  ASSERT_TRUE(st.GetBoundingBox(&b, SkeletonPose{0, 100, 100, 2, 1, 0}, nullptr));
  EXPECT_EQ(b.left, 80);
  EXPECT_EQ(b.right, 120);
  EXPECT_EQ(b.top, 90);
  EXPECT_EQ(b.bottom, 110);
  // Turned 90 degrees: the 40 x 20 box stands 20 x 40, counter-clockwise on screen.
  ASSERT_TRUE(st.GetBoundingBox(&b, SkeletonPose{0, 100, 100, 2, 1, 90}, nullptr));
  ExpectNear(b.left, 90, "turned left");
  ExpectNear(b.top, 80, "turned top");
  const SkeletonPose at{0, 100, 100, 1, 1, 0};
  EXPECT_TRUE(st.CollidePoint(at, 105, 95));
  EXPECT_FALSE(st.CollidePoint(at, 111, 95));
  EXPECT_TRUE(st.CollideLine(at, 0, 100, 200, 100));
  EXPECT_FALSE(st.CollideLine(at, 0, 80, 200, 80));
  EXPECT_TRUE(st.CollideRectangle(at, 95, 95, 130, 130));
  EXPECT_FALSE(st.CollideRectangle(at, 97, 80, 103, 85)) << "away from the square";
  // A polygon wholly inside the rectangle, clear of its sides and diagonal, does not count.
  EXPECT_FALSE(st.CollideRectangle(at, 0, 50, 300, 120));
  EXPECT_TRUE(st.CollideEllipse(at, 105, 95, 125, 115));
  EXPECT_FALSE(st.CollideEllipse(at, 112, 112, 130, 130));
  CSkeletonInstance other(boxes);
  EXPECT_TRUE(st.CollideSkeleton(at, &other, SkeletonPose{0, 115, 100, 1, 1, 0}));
  EXPECT_FALSE(st.CollideSkeleton(at, &other, SkeletonPose{0, 125, 100, 1, 1, 0}));
  std::string name;
  std::vector<float> points;
  ASSERT_TRUE(st.GetBounds(0, &name, &points));
  EXPECT_EQ(name, "square");
  EXPECT_EQ(points.size(), 8u);
  EXPECT_FALSE(st.GetBounds(1, &name, &points));
  delete boxes;
}

// A skeleton and a precise sprite scaled so hugely that a walk of every sample of their overlap
// would not end: the skeleton's mask and ellipse tests sample at the finer of the mask's pixel and
// the polygons' size, end, and answer clear-cut cases (the square deep in the ring's hole, the
// square under a side of the ring, an ellipse over the square's middle, one clear of its corner)
// as at a scale of 10, turned or not, mirrored or not. NaN and the infinities end too. A child
// process that an alarm ends runs them (a bound far past the child's time anywhere,
// Test_EndIfHung), so a test that never ends fails.
TEST_F(SkeletonTest, MaskAndEllipseTestsAtHugeScalesEndAndAnswerAsAtSmallOnes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CSkeletonSprite* boxes = LoadSkeleton(kBoxesJson, kBoxesAtlas);
  ASSERT_TRUE(boxes->IsValid()) << boxes->LastError();
  auto run = [boxes] {
    Test_EndIfHung();
    CSkeletonInstance st(boxes);
    // A ring two pixels thick round a hole 5 pixels wide, origin at its middle pixel.
    std::unique_ptr<CSprite> ring(spritetest::SpriteFromFrames(
        {{"#########", "#########", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##", "#########",
          "#########"}},
        4, 4));
    int wrong = 0;
    auto expect = [&](bool got, bool want, const char* what, float S, float T, float angle) {
      if (got == want) return;
      fprintf(stderr, "wrong: %s at scales %g, %g turned %g\n", what, double(S), double(T), double(angle));
      ++wrong;
    };
    // The ring at ten times the skeleton's scale, its pixel (u, v) over the room origin, turned;
    // its box the turned image's.
    auto ringAt = [&](float S, float T, float angle, double u, double v, SpriteBox* box) {
      const double a = -double(angle) * 3.141592653589793 / 180.0, sn = std::sin(a), cs = std::cos(a);
      const double X = 10.0 * S, Y = 10.0 * T;
      auto room = [&](double pu, double pv, double* rx, double* ry) {
        const double lu = (pu - 4) * X, lv = (pv - 4) * Y;
        *rx = lu * cs - lv * sn, *ry = lu * sn + lv * cs;
      };
      double dx, dy;
      room(u, v, &dx, &dy);
      const double px = -dx, py = -dy;
      double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
      for (double cu : {0.0, 9.0})
        for (double cv : {0.0, 9.0}) {
          room(cu, cv, &dx, &dy);
          l = std::min(l, px + dx), r = std::max(r, px + dx), t = std::min(t, py + dy), b = std::max(b, py + dy);
        }
      *box = SpriteBox{float(l), float(t), float(r), float(b)};
      return SkeletonPose{0, float(px), float(py), float(X), float(Y), angle};
    };
    for (float angle : {0.0f, 30.0f, 45.0f, 90.5f})
      for (float size : {10.0f, 1e5f, 3e9f, 2147483647.0f, 1e30f})
        for (float sx : {1.0f, -1.0f})
          for (float sy : {1.0f, -1.0f}) {
            const float S = sx * size, T = sy * size;
            // The square 20 units across at the origin, turned as the ring is.
            const SkeletonPose at{0, 0, 0, S, T, angle};
            SpriteBox box;
            SkeletonPose op = ringAt(S, T, angle, 4.5, 4.5, &box);
            expect(st.CollideMask(at, ring.get(), box, op), false, "the square in the hole", S, T, angle);
            op = ringAt(S, T, angle, 1.0, 4.5, &box);
            expect(st.CollideMask(at, ring.get(), box, op), true, "the square under the left side", S, T, angle);
            op = ringAt(S, T, angle, 30, -20, &box);
            expect(st.CollideMask(at, ring.get(), box, op), false, "the ring far off", S, T, angle);
            const float a = std::fabs(size);
            expect(st.CollideEllipse(at, -3 * a, -3 * a, 3 * a, 3 * a), true, "an ellipse over the middle", S, T, angle);
            expect(st.CollideEllipse(at, 9.5f * a, 9.5f * a, 16.5f * a, 16.5f * a), false, "an ellipse off the corner", S,
                   T, angle);
          }
    // Whatever these answer, they end.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float ends[] = {1e30f, -1e30f, 1e5f, -1e5f, 3e9f, 2147483647.0f, inf, -inf, nan};
    for (float angle : {30.0f, nan})
      for (float S : ends)
        for (float T : ends) {
          const SkeletonPose at{0, 0, 0, S, T, angle};
          const SkeletonPose op{0, 0, 0, T, S, -angle};
          for (const SpriteBox& box : {SpriteBox{-1e30f, -1e30f, 1e30f, 1e30f}, SpriteBox{-inf, -inf, inf, inf}}) {
            (void)st.CollideMask(at, ring.get(), box, op);
            (void)st.CollideEllipse(at, box.left, box.top, box.right, box.bottom);
          }
        }
    fflush(stderr);
    _exit(wrong == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  delete boxes;
}

TEST_F(SkeletonTest, CopiesKeepPoseSkinMixesAndCustomAttachments) {
  CSkeletonInstance st(hero);
  st.SetSkinByName("armoured");
  st.SetMix("walk", "attack", 0.3f);
  PlayTo(&st, 0, &timing);
  PlayTo(&st, 9, &timing);
  skel::Color white;
  st.CreateCustomAttachment("badge", "page", -1, 4, 4, 0, 0, 1, 1, 1, 2, 1, 1, 0, white, false);
  st.SetAttachment("hand", "badge", false);
  std::unique_ptr<CSkeletonInstance> copy(st.Clone());
  EXPECT_STREQ(copy->GetSkinName(), "armoured");
  EXPECT_STREQ(copy->GetAttachmentName("hand"), "badge");
  EXPECT_FLOAT_EQ(copy->stateData->GetMix(copy->data->FindAnimation("walk"), copy->data->FindAnimation("attack")),
                  0.3f);
  ExpectNear(copy->skeleton->FindBone("hip")->worldX, Bone(&st, "hip").worldX, "same pose");
  EXPECT_TRUE(st.DestroyCustomAttachment("badge"));
  EXPECT_STREQ(st.GetAttachmentName("hand"), "") << "a destroyed attachment leaves its slots";
  EXPECT_STREQ(copy->GetAttachmentName("hand"), "badge") << "the copy has its own";
}

// The skeleton read from its texts, a pose over it, a copy of a pose and a custom attachment, with
// the allocation meter refusing each request of the making in turn: each is made whole or not at
// all (an invalid skeleton, no pose, a runtime error), and what is made plays at once.
TEST_F(SkeletonTest, WhatIsMadeWithoutMemoryIsWholeOrNotMade) {
  CSkeletonInstance held(hero);
  PlayTo(&held, 3, &timing);
  const skel::Color white;
  std::vector<uint8_t> json(kHeroJson, kHeroJson + strlen(kHeroJson)), atlas(kHeroAtlas, kHeroAtlas + strlen(kHeroAtlas));
  Skeleton_Scramble(json.data(), json.size());
  Skeleton_Scramble(atlas.data(), atlas.size());
  const struct {
    const char* what;
    std::function<bool()> make;  // whether it was made (and played)
  } rows[] = {
      {"skeleton", [&] {
         std::unique_ptr<CSkeletonSprite> s(new CSkeletonSprite());
         if (!s || !s->LoadFromDataV2(json.data(), int32_t(json.size()), atlas.data(), int32_t(atlas.size()),
                                      {CSkeletonSprite::PagePreset{64, 64, nullptr}}))
           return false;
         std::unique_ptr<CSkeletonInstance> st(s->CreateInstance());
         if (st) PlayTo(st.get(), 5, &timing);
         return true;
       }},
      {"pose", [&] {
         std::unique_ptr<CSkeletonInstance> st(hero->CreateInstance());
         if (!st) return false;
         EXPECT_NE(st->skeleton, nullptr);
         PlayTo(st.get(), 5, &timing);
         return true;
       }},
      {"copy", [&] {
         std::unique_ptr<CSkeletonInstance> copy(held.Clone());
         if (!copy) return false;
         PlayTo(copy.get(), 5, &timing);
         return true;
       }},
      {"custom attachment", [&] {
         CSkeletonInstance st(hero);
         if (!st.skeleton) return false;
         st.CreateCustomAttachment("badge", "page", -1, 4, 4, 0, 0, 1, 1, 1, 2, 1, 1, 0, white, false);
         st.SetAttachment("hand", "badge", false);
         PlayTo(&st, 5, &timing);
         return strcmp(st.GetAttachmentName("hand"), "badge") == 0;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_GT(EachRefusal([&] { row.make(); }, [] {}), 0);
    EXPECT_TRUE(row.make()) << "with memory it is made";
  }
}

// json-c's tree of a skeleton's text and the skeleton made of it live outside the memory manager:
// under a bound far below them the text is refused before either is made, and the process does
// not grow by them. (The growth is weighed against the unbounded load's, so that it holds under
// the sanitizers too, whose shadow memory grows with every byte the process touches.)
TEST_F(SkeletonTest, ALargeSkeletonUnderTheAllocationMetersBoundIsRefused) {
  std::string json = R"({"bones": [{"name": "b0"})";
  for (int i = 1; i < 50000; ++i) json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + "\"}";
  json += "]}";
  const char* atlas = "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\n";
  ResidentPeak_Reset();
  long before = ResidentPeak_Kb();
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  MemoryManager_SetMeterBound(uint64_t(4) << 20);
  CSkeletonSprite* refused = LoadSkeleton(json.c_str(), atlas);
  const uint64_t refusals = MemoryManager_MeterRefusals();
  MemoryManager_StopMeter();
  const long boundedGrowth = ResidentPeak_Kb() - before;
  EXPECT_GT(refusals, 0u);
  EXPECT_FALSE(refused->IsValid());
  delete refused;
  ResidentPeak_Reset();
  before = ResidentPeak_Kb();
  CSkeletonSprite* whole = LoadSkeleton(json.c_str(), atlas);
  const long wholeGrowth = ResidentPeak_Kb() - before;
  EXPECT_TRUE(whole->IsValid()) << whole->LastError();
  delete whole;
  EXPECT_LT(boundedGrowth * 3, wholeGrowth) << "refused: " << boundedGrowth << " kB, whole: " << wholeGrowth << " kB";
}

// The kind-2 record of the data file: the payload the writer makes, read with its texts
// unscrambled and its page taking the sprite's entry; a skeleton that does not read stays with a
// report.
using SkeletonPayloadTest = spritetest::SpriteRecordTest;

TEST_F(SkeletonPayloadTest, TheWritersSkeletonSpriteLoads) {
  datafile::DataFileWriter w;
  const int32_t entry = w.AddTexturePageEntry(0);
  datafile::SpriteSpec bad = HeroSpec(entry);
  bad.name = "spr_bad";
  bad.skeleton.json = R"({"bones": [{"name": "a", "parent": "z"}]})";
  datafile::SpriteSpec old = HeroSpec(entry);
  old.name = "spr_old";
  old.skeleton.version = 1;
  old.skeleton.pageWidth = old.skeleton.pageHeight = 64;
  datafile::AddSprites(w, {HeroSpec(entry), bad, old});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const std::string printed = output;
  const CSprite* s = Sprite_Get(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON);
  EXPECT_EQ(s->frameCount, 2147483647);
  ASSERT_NE(s->skeleton, nullptr);
  ASSERT_TRUE(s->skeleton->IsValid());
  EXPECT_EQ(s->skeleton->GetAtlasPageCount(), 1);
  EXPECT_EQ(s->skeleton->GetAtlasTexture(-5), s->skeleton->GetAtlasTexture(0));
  EXPECT_EQ(s->skeleton->data->bones.size(), 3u);
  EXPECT_EQ(s->skeleton->GetSlotAttachmentNames("body"), (std::vector<std::string>{"torso"}));
  EXPECT_EQ(s->skeleton->GetSlotAttachmentNames("hand"), (std::vector<std::string>{"fist", "open"}));
  ASSERT_NE(Sprite_Get(1), nullptr);
  EXPECT_FALSE(Sprite_Get(1)->skeleton->IsValid()) << "the damaged one stays, unusable";
  EXPECT_NE(printed.find("Skeleton Error Detected: spr_bad - "), std::string::npos) << printed;
  EXPECT_NE(printed.find(std::string(77, '!')), std::string::npos);
  EXPECT_TRUE(Sprite_Get(2)->skeleton->IsValid()) << "the older layout reads too";
}

}  // namespace
