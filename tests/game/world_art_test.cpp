// What a round draws in the arena reads as what it is: while bombers blow up at the base's wall
// and the class effects, blasts, drones, blades, grass and vehicles play, no sprite drawn in the
// world (by a Draw event, as an instance's own sprite or as a particle) is a captioned placeholder
// or a card's panel. The looks are read from the manifest the data file was packed from.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"
#include "tools/pack/manifest.h"

namespace {

class WorldArtTest : public RoundLoopTest {};

// A look that names itself: a caption on anything but a character's body (whose letter the
// figures carry by design), or the panel of a card or a button.
bool NamesItself(const pack::PlaceholderLook& look) {
  return (!look.label.empty() && look.shape != "figure") || look.shape == "button" || look.shape == "panel";
}

TEST_F(WorldArtTest, NothingDrawnInTheArenaIsACaptionedPanel) {
  pack::Manifest manifest;
  std::string error;
  ASSERT_TRUE(pack::ReadManifest(SW_CONTENT_DIR, &manifest, &error)) << error;
  Enter("rm_survival");
  game.SetGlobal("players", 2.0);
  ASSERT_TRUE(game.Step(2)) << game.Error() << game.Console();
  // Bombers at the base's wall, as in a second round, and the effects the classes, the defenses
  // and the world make, about the player so that the view holds them.
  const std::vector<int32_t> players = game.Instances("obj_player");
  ASSERT_FALSE(players.empty());
  const double px = Var(players[0], "x"), py = Var(players[0], "y");
  const std::vector<int32_t> walls = game.Instances("obj_wallwood");
  ASSERT_FALSE(walls.empty());
  for (size_t w = 0; w < walls.size() && w < 40; w += 8)
    game.Create("obj_bomber", Var(walls[w], "x") - 24, Var(walls[w], "y") - 24);
  const char* const kEffects[] = {"obj_explosion",    "obj_proj_disperse",    "obj_guardBreak",
                                  "obj_grass",        "obj_landmine",         "obj_drone",
                                  "obj_sword",        "obj_boomerang_shield", "obj_boomerang_shieldInstant",
                                  "obj_sword_hitbox", "obj_sward_hitbox",     "obj_bus",
                                  "obj_plane",        "obj_conductor"};
  int n = 0;
  for (const char* object : kEffects) {
    game.Create(object, px - 200 + 60 * (n % 8), py - 120 + 90 * (n / 8));
    ++n;
  }
  std::map<int32_t, std::string> drawn;  // sprite index -> how it was drawn
  const char* const kDrawCalls[] = {"draw_sprite",          "draw_sprite_ext",     "draw_sprite_stretched",
                                    "draw_sprite_part_ext", "draw_sprite_general", "draw_sprite_pos",
                                    "draw_sprite_tiled"};
  for (int frame = 0; frame < 90; ++frame) {
    std::vector<std::unique_ptr<BuiltinSpy>> spies;
    for (const char* call : kDrawCalls) spies.push_back(std::make_unique<BuiltinSpy>(call));
    BuiltinSpy particles("part_type_sprite");
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    game.DrawEvents();
    ASSERT_EQ(game.Error(), "");
    for (size_t s = 0; s < spies.size(); ++s)
      for (const BuiltinSpy::Call& c : spies[s]->calls)
        if (!c.args.empty()) drawn.emplace(int32_t(c.args[0]), kDrawCalls[s]);
    for (const BuiltinSpy::Call& c : particles.calls)
      if (c.args.size() > 1) drawn.emplace(int32_t(c.args[1]), "a particle");
    for (int32_t id : game.AllInstances())
      if (game.InstanceVar(id, "visible").AsReal() != 0)
        drawn.emplace(int32_t(Var(id, "sprite_index")), "the sprite of " + game.ObjectName(id));
  }
  std::set<std::string> seen;
  for (const auto& [index, how] : drawn) {
    if (index < 0 || size_t(index) >= manifest.sprites.size()) continue;
    const pack::SpriteEntry& s = manifest.sprites[size_t(index)];
    seen.insert(s.name);
    EXPECT_FALSE(NamesItself(s.look)) << s.name << " (" << how << ") is a " << s.look.shape << " captioned \""
                                      << s.look.label << "\"";
  }
  // The blast drew its fireball, flash and shock ring; the bombers and the effects were there.
  for (const char* name : {"spr_633", "spr_627", "spr_589", "spr_584", "spr_404"})
    EXPECT_TRUE(seen.count(name)) << name;
}

}  // namespace
