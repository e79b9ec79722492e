// The packer: the build's data.win is what packing the manifest gives (so packing is
// deterministic), manifest and binding problems are refused with a message naming the asset,
// the packer program fails the build on an unbound event, placeholder frames animate, and the
// placeholders say what they are (captions, bodies, facing, the pointer) instead of an index.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "tools/pack/art.h"
#include "tools/pack/manifest.h"
#include "tools/pack/pack.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> GameRoutineNames() {
  int32_t count = 0;
  const game::Routine* table = game::Routines(&count);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(table[i].name);
  return names;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of content/ in a temporary folder, for tests that damage one file.
class ContentCopy {
 public:
  ContentCopy() {
    dir = fs::temp_directory_path() / ("sw_content_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(SW_CONTENT_DIR)) fs::copy_file(e.path(), dir / e.path().filename());
  }
  ~ContentCopy() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Replaces the first occurrence of `from` in the file.
  void Patch(const char* file, const std::string& from, const std::string& to) {
    std::string text = ReadText(dir / file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  }
  fs::path dir;
};

TEST(PackTest, TheBuiltDataFileIsWhatPackingTheManifestGives) {
  pack::Manifest m;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) << error;
  EXPECT_EQ(m.objects.size(), 468u);
  EXPECT_EQ(m.objects.size(), 468u);
  EXPECT_EQ(m.sprites.size(), 951u);
  EXPECT_EQ(m.sounds.size(), 89u);
  EXPECT_EQ(m.objects[17].name, "Camera");
  EXPECT_EQ(m.rooms[m.roomOrder[0]].name, "rm_pre_ini");
  EXPECT_EQ(m.rooms[m.roomOrder[1]].name, "rm_initialize");
  EXPECT_EQ(m.rooms[m.roomOrder[2]].name, "rm_profilemaker");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(pack::PackGame(m, GameRoutineNames(), {}, &bytes, &error)) << error;
  const std::string built = ReadText(SW_GAME_DATA_FILE);
  ASSERT_EQ(built.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), built.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
}

TEST(PackTest, ManifestProblemsNameTheAsset) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case kCases[] = {
      {"objects.json", "{\"index\": 17,", "{\"index\": 18,", "index 18 where 17 belongs"},
      {"objects.json", "\"name\": \"obj_slot_111\"", "\"name\": \"Camera\"", "used twice"},
      {"objects.json", "{\"index\": 17, \"name\": \"Camera\",", "{\"index\": 17, \"name\": \"Camera\", \"parent\": \"obj_nowhere\",",
       "its parent \"obj_nowhere\" is no object"},
      {"objects.json", "{\"index\": 0, \"name\": \"AI_avoid\"", "{\"index\": 0, \"name\": \"AI_avoid\", \"parent\": \"AI_test_2\"",
       nullptr},  // a parent is fine ...
      {"sprites.json", "\"width\": 32,", "\"width\": 0,", "size 1..2046"},
      // A frame and the border it is packed with fill at most a texture page.
      {"sprites.json", "\"width\": 32,", "\"width\": 2047,", "size 1..2046"},
      {"sprites.json", "\"height\": 32,", "\"height\": 2046,", nullptr},
      {"backgrounds.json", "\"width\": 640,", "\"width\": 2047,", "size 1..2046"},
      {"sprites.json", "\"frames\": 13, \"fps\": 20,", "\"frames\": 13, \"fps\": 0,", "fps above 0"},
      {"sprites.json", "\"frames\": 13, \"fps\": 20,", "\"frames\": 13, \"still\": true, \"fps\": 20,", "has no fps"},
      {"fonts.json", "DejaVuSans.ttf", "../../etc/passwd", "plain font file name"},
      {"rooms.json", "\"order\": [0,", "\"order\": [77,", "names room 77, which does not exist"},
      {"rooms.json", "\"object\": \"obj_username\"", "\"object\": \"obj_gone\"", "places \"obj_gone\""},
      {"rooms.json", "\"floor\": \"spr_arena_floor\"", "\"floor\": \"spr_gone\"", "floor \"spr_gone\", which is no sprite"},
      {"sounds.json", "\"seconds\": 0.25", "\"seconds\": 600", "0 to 60 seconds"},
      {"sprites.json", "\"shape\": \"grave\"", "\"shape\": \"tombstone\"", "unknown placeholder shape \"tombstone\""},
      {"sprites.json", "\"facing\": \"up\"", "\"facing\": \"north\"", "unknown placeholder facing \"north\""},
      {"sprites.json", "\"kind\": \"beast\"", "\"kind\": \"dragon\"", "unknown placeholder kind \"dragon\""},
      {"sprites.json", "\"frames\": 18,", "\"frames\": 17,", "more placeholder frames than frames"},
      {"sprites.json", "\"opacity\": 0.8", "\"opacity\": 1.5", "placeholder opacity outside"},
      {"sprites.json", "\"opacity\": 0.8", "\"opacity\": 0", "placeholder opacity outside"},
      {"sprites.json", "\"frames\": [{\"shape\": \"cross\"", "\"frames\": [{\"shape\": \"sword\"",
       "unknown placeholder shape \"sword\""},
      {"scripts.json", "\"constructors\": [\"_effect_windblown_particles\"", "\"constructors\": [\"instance_create\"",
       "instance_create is both a script and a constructor"},
  };
  for (const Case& c : kCases) {
    ContentCopy copy;
    copy.Patch(c.file, c.from, c.to);
    pack::Manifest m;
    std::string error;
    const bool ok = pack::ReadManifest(copy.dir.string(), &m, &error);
    if (!c.message) {
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok) << c.file << ": " << c.to;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.rfind("content/" + std::string(c.file), 0), 0u) << error;
  }
  // A parent loop would make every event lookup walk forever.
  ContentCopy loop;
  loop.Patch("objects.json", "{\"index\": 0, \"name\": \"AI_avoid\"", "{\"index\": 0, \"name\": \"AI_avoid\", \"parent\": \"AI_test_2\"");
  loop.Patch("objects.json", "{\"index\": 1, \"name\": \"AI_test_2\"", "{\"index\": 1, \"name\": \"AI_test_2\", \"parent\": \"AI_avoid\"");
  pack::Manifest m;
  std::string error;
  EXPECT_FALSE(pack::ReadManifest(loop.dir.string(), &m, &error));
  EXPECT_NE(error.find("its parents form a loop"), std::string::npos) << error;
}

// The manifest's text reads as it is spelled: a surrogate pair is its code point (U+1DA00 here,
// one that json-c alone reads as the replacement character).
TEST(PackTest, ManifestTextsReadEscapedPairsAsTheirCodePoints) {
  ContentCopy copy;
  copy.Patch("game.json", "\"display_name\": \"Stonewake\"", R"("display_name": "Stone\ud836\ude00wake")");
  pack::Manifest m;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(copy.dir.string(), &m, &error)) << error;
  EXPECT_EQ(m.displayName, "Stone\xF0\x9D\xA8\x80wake");
}

TEST(PackTest, BindingsAreCheckedBothWays) {
  pack::Manifest m;
  m.objects.push_back({0, "obj_hero", "", "", "", true, false, false, 0, {"Create", "DrawGUI", "Alarm3", "KeyPress:13", "Collision:obj_hero"}});
  m.rooms.push_back({0, "rm_one", 64, 64, 60, false, true, {{"obj_hero", 0, 0, true}}});
  m.scripts = {"scr_go"};
  m.startup = {"bdl_GlobalScript_0"};
  m.constructors = {"Hero"};  // bound by a start-up binder, no binder of its own
  const std::vector<std::string> complete = {
      "bdl_GlobalScript_0", "bdl_GlobalScript_scr_go", "bdl_Object_obj_hero_Alarm_3",
      "bdl_Object_obj_hero_Collision_obj_hero", "bdl_Object_obj_hero_Create_0", "bdl_Object_obj_hero_Draw_64",
      "bdl_Object_obj_hero_KeyPress_13", "bdl_RoomCC_rm_one_0_Create", "bdl_Room_rm_one_Create", "bdl_Script_Hero",
      "bdl_Script_scr_go"};
  std::string error;
  EXPECT_TRUE(pack::CheckBindings(m, complete, &error)) << error;
  // Each routine taken away is named with what binds it; an extra routine is bound by nothing.
  for (size_t drop = 0; drop < complete.size(); ++drop) {
    std::vector<std::string> routines = complete;
    routines.erase(routines.begin() + long(drop));
    EXPECT_FALSE(pack::CheckBindings(m, routines, &error));
    EXPECT_NE(error.find("no routine " + complete[drop] + " in game/"), std::string::npos) << error;
  }
  std::vector<std::string> extra = complete;
  extra.push_back("bdl_Object_obj_hero_Step_0");
  EXPECT_FALSE(pack::CheckBindings(m, extra, &error));
  EXPECT_NE(error.find("routine bdl_Object_obj_hero_Step_0 is bound by nothing"), std::string::npos) << error;
  m.objects[0].events.push_back("Teleport");
  EXPECT_FALSE(pack::CheckBindings(m, complete, &error));
  EXPECT_NE(error.find("unknown event \"Teleport\""), std::string::npos) << error;
}

TEST(PackTest, ThePackerFailsTheBuildOnAnEventWithoutItsRoutine) {
  ContentCopy copy;
  copy.Patch("objects.json", "\"AI_avoid\", \"depth\": 0, \"events\": []", "\"AI_avoid\", \"depth\": 0, \"events\": [\"Draw\"]");
  const fs::path out = copy.dir / "data.win";
  const std::string command = std::string(SW_PACK) + " " + copy.dir.string() + " " + out.string() + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_NE(text.find("event Draw of object AI_avoid in content/objects.json: no routine bdl_Object_AI_avoid_Draw_0 in game/"),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(out));
}

TEST(PackTest, PlaceholderFramesShowTheirLabelAndAnimate) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  pack::PlaceholderLook figure{"figure", {32768, 0}, "W"};  // green, a letter that reads mirrored
  const pack::Image a = pack::DrawPlaceholder(figure, 32, 32, 0, 4, font);
  const pack::Image b = pack::DrawPlaceholder(figure, 32, 32, 1, 4, font);
  EXPECT_NE(a.rgba, b.rgba);
  auto count = [](const pack::Image& im, auto test) {
    int n = 0;
    for (size_t i = 0; i < im.rgba.size(); i += 4) n += test(&im.rgba[i]) ? 1 : 0;
    return n;
  };
  // The body is green and the label sits on it.
  EXPECT_GT(count(a, [](const uint8_t* p) { return p[1] == 128 && p[0] == 0 && p[3] == 255; }), 50);
  pack::PlaceholderLook unlabelled = figure;
  unlabelled.label.clear();
  EXPECT_NE(a.rgba, pack::DrawPlaceholder(unlabelled, 32, 32, 0, 4, font).rgba);
  // The game turns a figure to face left by mirroring it: a letter that would read backwards
  // ("D", "R", "Z") is left off, so the figure is what it would be without one.
  for (const char* mirrored : {"D", "R", "Z", "Bo"}) {
    figure.label = mirrored;
    EXPECT_EQ(pack::DrawPlaceholder(figure, 32, 32, 0, 4, font).rgba, pack::DrawPlaceholder(unlabelled, 32, 32, 0, 4, font).rgba)
        << mirrored;
  }
  // A button's hover frame is lighter than its normal one, with the label on both.
  pack::PlaceholderLook button{"button", {0x503C28, 0xE0E0E0}, "Profile"};
  const pack::Image normal = pack::DrawPlaceholder(button, 128, 48, 0, 2, font);
  const pack::Image hover = pack::DrawPlaceholder(button, 128, 48, 1, 2, font);
  EXPECT_NE(normal.rgba, hover.rgba);
  const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  EXPECT_GT(count(normal, white), 20 + 2 * (128 + 48));  // the label besides the light frame
  // A choice's odd frame (the choice not taken) is dimmer, never the hover's lighter face; the
  // face is read in the middle of the card's left end, clear of the label.
  const auto faceAt = [](const pack::Image& im) { return int(im.rgba[(size_t(im.width) * 24 + 4) * 4]); };
  pack::PlaceholderLook choice = button;
  choice.kind = "choice";
  const pack::Image chosen = pack::DrawPlaceholder(choice, 128, 48, 0, 2, font);
  const pack::Image notTaken = pack::DrawPlaceholder(choice, 128, 48, 1, 2, font);
  EXPECT_EQ(chosen.rgba, normal.rgba);
  EXPECT_GT(faceAt(hover), faceAt(normal));
  EXPECT_LT(faceAt(notTaken), faceAt(chosen));
}

// A sheet whose frames show different things draws each frame with its own look: the item
// sheet's frame n is item n, and no two items look alike.
TEST(PackTest, TheItemSheetShowsEachItemOnAFrameOfItsOwn) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  pack::Manifest m;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) << error;
  const pack::SpriteEntry& sheet = m.sprites[172];
  ASSERT_EQ(sheet.frames, 18);
  ASSERT_EQ(sheet.frameLooks.size(), 18u);
  EXPECT_EQ(sheet.frameLooks[0].shape, "cross");  // "HP Increase"
  EXPECT_EQ(sheet.frameLooks[14].shape, "wall");  // "Wooden Wall"
  std::vector<std::pair<int, std::vector<uint8_t>>> drawn;
  for (int f = 0; f < 18; ++f) {
    if (f >= 1 && f <= 3) continue;  // the three ids without a name or use share a look
    drawn.emplace_back(f, pack::DrawPlaceholder(sheet.frameLooks[size_t(f)], 16, 16, f, 18, font).rgba);
    for (size_t g = 0; g + 1 < drawn.size(); ++g)
      EXPECT_NE(drawn.back().second, drawn[g].second) << f << " " << drawn[g].first;
  }
  // A sprite without the list keeps one look for all its frames.
  EXPECT_TRUE(m.sprites[173].frameLooks.empty());
}

// Every sprite of the manifest says what it is: none is labelled with its index or any other
// bare number ("S685", "431"), every card and button a screen shows carries a caption, and the
// one chevron sprite without a word (the wind-blown particles' default, spr_685) claims none.
TEST(PackTest, NoPlaceholderIsLabelledWithANumber) {
  pack::Manifest m;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) << error;
  const std::regex number("S?[0-9]+");
  for (const pack::SpriteEntry& s : m.sprites)
    EXPECT_FALSE(std::regex_match(s.look.label, number)) << s.name << " is labelled " << s.look.label;
  EXPECT_EQ(m.sprites[size_t(m.FindSprite("spr_685"))].look.shape, "go");
  const char* const kCaptioned[] = {"spr_buy_money",   "spr_buy_spawnspeed",   "spr_buy_archyperk", "spr_card_back",
                                    "spr_btn_controls", "spr_btn_credits",    "spr_btn_achievements", "spr_btn_back",
                                    "spr_nav_guns",     "spr_nav_turrets",    "spr_nav_perks",        "spr_nav_fight",
                                    "spr_nav_shop",     "spr_nav_class",      "spr_nav_setup",        "spr_nav_next",
                                    "spr_nav_parade"};
  for (const char* name : kCaptioned) {
    const int32_t index = m.FindSprite(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_FALSE(m.sprites[size_t(index)].look.label.empty()) << name;
  }
}

// The pixels of columns x0 to x1 (not included), row by row.
std::vector<uint8_t> Columns(const pack::Image& im, int x0, int x1) {
  std::vector<uint8_t> out;
  for (int y = 0; y < im.height; ++y)
    out.insert(out.end(), im.rgba.begin() + (y * im.width + x0) * 4, im.rgba.begin() + (y * im.width + x1) * 4);
  return out;
}

int CountPixels(const pack::Image& im, int x0, int y0, int x1, int y1, bool opaque) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + 3] != 0) == opaque;
  return n;
}

// The buttons between the shop rooms say where they go: each one's word is drawn beside the "go
// on" chevrons (a 96-wide button), or, on the buttons laid out as shop cards, as the caption past
// pixel 96, where a lock's padlock and level leave it whole.
TEST(PackTest, NavigationButtonsCarryTheirWord) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  const std::vector<uint32_t> kNav = {0x503C28, 0xE0E0E0};
  const pack::Image bare = pack::DrawPlaceholder({"go", kNav, ""}, 96, 32, 0, 2, font);
  for (const char* word : {"Fight", "Shop", "Parade"})
    EXPECT_NE(pack::DrawPlaceholder({"go", kNav, word}, 96, 32, 0, 2, font).rgba, bare.rgba) << word;
  const pack::Image blank = pack::DrawPlaceholder({"go", kNav, "", "card"}, 152, 32, 0, 2, font);
  for (const char* word : {"Guns", "Turrets"}) {
    const pack::Image card = pack::DrawPlaceholder({"go", kNav, word, "card"}, 152, 32, 0, 2, font);
    EXPECT_EQ(Columns(card, 0, 97), Columns(blank, 0, 97)) << word;
    EXPECT_NE(Columns(card, 97, 152), Columns(blank, 97, 152)) << word;
  }
}

// The title picture is a slab that is opaque all through its middle, so that nothing shows between
// the title's letters.
TEST(PackTest, TheTitlePictureIsASlabOpaqueThroughItsMiddle) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  pack::Manifest m;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) << error;
  const int32_t title = m.FindSprite("spr_title_picture");
  ASSERT_GE(title, 0);
  const pack::SpriteEntry& s = m.sprites[size_t(title)];
  const pack::Image slab = pack::DrawPlaceholder(s.look, s.width, s.height, 0, s.frames, font);
  const int corner = s.height / 4 + 1;  // the rounded corners are clear
  EXPECT_EQ(CountPixels(slab, corner, 0, s.width - corner, s.height, false), 0);
  EXPECT_EQ(CountPixels(slab, 0, corner, s.width, s.height - corner, false), 0);
}

// A see-through look is the same picture with every pixel's alpha scaled.
TEST(PackTest, ASeeThroughLookScalesTheAlphaOfTheSamePicture) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  pack::PlaceholderLook look{"figure", {0xF0E0A0, 0}, "Ally", "ghost", ""};
  const pack::Image solid = pack::DrawPlaceholder(look, 32, 32, 1, 4, font);
  look.opacity = 0.5;
  const pack::Image half = pack::DrawPlaceholder(look, 32, 32, 1, 4, font);
  ASSERT_EQ(solid.rgba.size(), half.rgba.size());
  int opaque = 0;
  for (size_t p = 0; p < solid.rgba.size(); p += 4) {
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(solid.rgba[p + k], half.rgba[p + k]);
    EXPECT_NEAR(half.rgba[p + 3], solid.rgba[p + 3] * 0.5, 0.5);
    opaque += solid.rgba[p + 3] == 255;
  }
  EXPECT_GT(opaque, 100);  // there was a body to see through
}

TEST(PackTest, PlaceholdersShowCaptionsBodiesAndFacing) {
  pack::LabelFont font(std::string(pack::SystemFontFolder()) + "/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(font.Loaded());
  // Every shape the manifest accepts has its own drawing (none falls back to the plain box), and
  // fills exactly the size asked, down to a single pixel, on every frame.
  const pack::PlaceholderLook box{"box", {0x3060C0, 0xE0E0E0}, "Go", "beast", "left"};
  for (const char* shape : {"figure", "button", "panel", "bolt", "orb", "dart", "gem", "coin", "cross", "floor", "wall",
                            "block", "arrow", "grave", "cracks", "ring", "padlock", "flag", "go", "none", "note", "bomb", "track", "turret",
                            "barframe", "heart", "shield", "reticle", "shock", "flash", "burst", "slash", "grass", "mine",
                            "drone", "blade", "bus", "plane", "zigzag", "plate"}) {
    pack::PlaceholderLook look = box;
    look.shape = shape;
    EXPECT_NE(pack::DrawPlaceholder(look, 96, 32, 1, 3, font).rgba, pack::DrawPlaceholder(box, 96, 32, 1, 3, font).rgba)
        << shape;
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{96, 32}})
      for (int frame = 0; frame < 3; ++frame) {
        const pack::Image im = pack::DrawPlaceholder(look, w, h, frame, 3, font);
        ASSERT_EQ(im.width, w);
        ASSERT_EQ(im.height, h);
        ASSERT_EQ(im.rgba.size(), size_t(w) * size_t(h) * 4) << shape;
      }
  }
  // A caption is drawn: the captioned card differs from the same card without one.
  const pack::Image plain = pack::DrawPlaceholder({"panel", {0x503C28, 0xE0E0E0}, "", "card"}, 152, 32, 0, 1, font);
  const pack::Image captioned = pack::DrawPlaceholder({"panel", {0x503C28, 0xE0E0E0}, "Sell Gold", "card"}, 152, 32, 0, 1, font);
  EXPECT_NE(plain.rgba, captioned.rgba);
  // A locked shop card (152 wide, its origin 48 in) has its padlock laid over the left end and
  // its level, up to two digits, written from 32 left of the origin to 48 right of it (pixels 16
  // to 96): the caption keeps to the pixels past those, so neither hides it.
  for (const char* caption : {"Sell Gold", "Stamina", "Bosses", "Specials+"}) {
    const pack::Image card = pack::DrawPlaceholder({"panel", {0x503C28, 0xE0E0E0}, caption, "card"}, 152, 32, 0, 1, font);
    EXPECT_EQ(Columns(card, 0, 97), Columns(plain, 0, 97)) << caption;
    EXPECT_NE(Columns(card, 97, 152), Columns(plain, 97, 152)) << caption;
  }
  // A player's card is tinted in the class's colour (white for one) under white text: the face
  // where the texts fall stays dark under a white tint, while the rim still takes the tint.
  const pack::Image name = pack::DrawPlaceholder({"panel", {0xF0F0F0, 0x606060}, "", "namecard"}, 96, 32, 0, 2, font);
  auto brightest = [&name](int x0, int y0, int x1, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int ch = 0; ch < 3; ++ch) most = std::max<int>(most, name.rgba[(size_t(y) * 96 + x) * 4 + ch]);
    return most;
  };
  EXPECT_LT(brightest(4, 4, 92, 22), 80);
  EXPECT_GT(brightest(0, 24, 96, 32), 200);
  // A bar's frame is laid over its bar: rails above and below the bar's rows, the bar's own
  // rows clear so that its fill and number show (64 x 64, as the stat panels stretch it).
  const pack::Image frame = pack::DrawPlaceholder({"barframe", {0x101010, 0xE0E0E0}, ""}, 64, 64, 0, 1, font);
  EXPECT_EQ(CountPixels(frame, 0, 19, 64, 45, true), 0);
  EXPECT_EQ(CountPixels(frame, 0, 14, 64, 19, true), 64 * 5);
  EXPECT_EQ(CountPixels(frame, 0, 45, 64, 50, true), 64 * 5);
  // The low-health heart is the heart broken, not another picture in the same place.
  const pack::Image heart = pack::DrawPlaceholder({"heart", {0xF0F0FF, 0x80}, ""}, 16, 16, 0, 1, font);
  const pack::Image cracked = pack::DrawPlaceholder({"heart", {0xF0F0FF, 0x80}, "", "cracked"}, 16, 16, 0, 1, font);
  EXPECT_NE(heart.rgba, cracked.rgba);
  EXPECT_EQ(CountPixels(heart, 0, 0, 16, 16, true), CountPixels(cracked, 0, 0, 16, 16, true));
  // "none" draws nothing at all.
  EXPECT_EQ(CountPixels(pack::DrawPlaceholder({"none", {0x503C28, 0}, "x"}, 32, 32, 0, 1, font), 0, 0, 32, 32, true), 0);
  // The kinds of body are told apart by their outline, not only by colour.
  auto silhouette = [](const pack::Image& im) {
    std::vector<bool> solid;
    for (size_t i = 3; i < im.rgba.size(); i += 4) solid.push_back(im.rgba[i] != 0);
    return solid;
  };
  std::vector<pack::Image> bodies;
  for (const char* kind : {"person", "beast", "ghost", "blob", "machine", "boss", "runner", "gunner", "bomber", "archer",
                           "medic", "sniper", "sword", "mage", "duo", "ninja", "brawler", "walker"}) {
    bodies.push_back(pack::DrawPlaceholder({"figure", {0x808080, 0}, "", kind, ""}, 32, 32, 0, 1, font));
    for (size_t k = 0; k + 1 < bodies.size(); ++k)
      EXPECT_NE(silhouette(bodies[k]), silhouette(bodies.back())) << kind;
  }
  // A figure facing right reaches further right than left, and the other way round.
  for (const char* kind : {"person", "beast", "machine"}) {
    const pack::Image right = pack::DrawPlaceholder({"figure", {0x808080, 0}, "", kind, "right"}, 32, 32, 0, 1, font);
    const pack::Image left = pack::DrawPlaceholder({"figure", {0x808080, 0}, "", kind, "left"}, 32, 32, 0, 1, font);
    EXPECT_GT(CountPixels(right, 24, 0, 32, 32, true), CountPixels(right, 0, 0, 8, 32, true)) << kind;
    EXPECT_GT(CountPixels(left, 0, 0, 8, 32, true), CountPixels(left, 24, 0, 32, 32, true)) << kind;
  }
  // The pointer's tip is its top-left pixel; the far corner stays clear.
  const pack::Image arrow = pack::DrawPlaceholder({"arrow", {0xFFFFFF, 0}, ""}, 16, 16, 0, 1, font);
  EXPECT_EQ(CountPixels(arrow, 0, 0, 1, 1, true), 1);
  EXPECT_EQ(CountPixels(arrow, 12, 0, 16, 4, true), 0);
  EXPECT_GT(CountPixels(arrow, 0, 0, 16, 16, true), 16 * 16 / 4);
  // Floors tile: a stone joint runs along the top and left edges, so repeated images line up.
  const pack::Image floor = pack::DrawPlaceholder({"floor", {0x406080, 0x202020}, ""}, 32, 32, 0, 1, font);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(0, std::memcmp(&floor.rgba[size_t(i) * 4], &floor.rgba[0], 3)) << i;
    EXPECT_EQ(0, std::memcmp(&floor.rgba[size_t(i) * 32 * 4], &floor.rgba[0], 3)) << i;
  }
}

}  // namespace
