// The game's asset manifest (content/*.json) as the packer reads it: one file per asset kind,
// every asset with its pinned index. Reading checks what the packer relies on: indices are
// 0..N-1 with none missing or repeated, names are unique within their kind, and every name an
// asset refers to (a parent, a sprite, a placed object, a room of the order) exists. A problem
// is reported as "<file>: <asset>: <what>".
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pack {

// How a placeholder image looks: a shape (see DrawPlaceholder in tools/pack/art.h), its colours
// (game colours, blue-green-red integers), a label drawn on it, and for figures their kind of
// body ("person", "beast", "ghost", "blob", "machine", "boss") and the way they face ("up",
// "down", "left", "right"; empty: no facing).
struct PlaceholderLook {
  std::string shape = "box";
  std::vector<uint32_t> colours;
  std::string label;
  std::string kind;
  std::string facing;
  double opacity = 1;  // every pixel's alpha times this (0 < opacity <= 1): a see-through body
};

struct SpriteEntry {
  int32_t index = 0;
  std::string name;
  int32_t width = 1, height = 1, originX = 0, originY = 0, frames = 1;
  int32_t bbox[4] = {0, 0, 0, 0};  // left, top, right, bottom
  std::string collision = "rectangle";
  double fps = 15;  // animation frames per second at the room's speed
  // The frames are states the game picks (a button's hover face, a lock's blank back, a damage
  // stage), not an animation: written with a playback speed of 0, so that the runtime never steps
  // an instance showing the sprite from one state to the next, whatever its image_speed.
  bool still = false;
  PlaceholderLook look;
  // Looks of single frames (placeholder "frames"): frame n is drawn with frameLooks[n] when the
  // list reaches it, else with `look` (a sheet whose frames show different things).
  std::vector<PlaceholderLook> frameLooks;
};

struct ObjectEntry {
  int32_t index = 0;
  std::string name;
  std::string parent, sprite, mask;  // empty: none
  bool visible = true, persistent = false, solid = false;
  double depth = 0;
  std::vector<std::string> events;  // "Create", "Step", "Alarm0", "KeyPress:13", "Other:10" ...
};

struct SoundEntry {
  int32_t index = 0;
  std::string name;
  bool music = false, loop = false;
  std::string synth = "tone";  // "tone", "noise" or "bed"
  double seconds = 0.25, hertz = 440;
  uint32_t seed = 0;
};

struct FontEntry {
  int32_t index = 0;
  std::string name, file;
  double size = 12;
};

struct PathEntry {
  int32_t index = 0;
  std::string name;
  bool closed = false, smooth = false;
  int32_t precision = 4;
  std::vector<std::array<float, 3>> points;
};

struct CurveEntry {
  int32_t index = 0;
  std::string name;
  std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> channels;
};

struct BackgroundEntry {
  int32_t index = 0;
  std::string name;
  int32_t width = 1, height = 1;
  PlaceholderLook look;
};

struct PlacedEntry {
  std::string object;
  int32_t x = 0, y = 0;
  bool creationCode = false;  // bound to bdl_RoomCC_<room>_<n>_Create, n its place in the list
  int32_t depth = 0;  // the depth of the instance layer it is placed on (0: the room's own)
};

struct RoomEntry {
  int32_t index = 0;
  std::string name;
  int32_t width = 640, height = 480, speed = 60;
  bool persistent = false;
  bool creationCode = false;  // bound to bdl_Room_<room>_Create
  std::vector<PlacedEntry> instances;
  std::string floor;  // a sprite tiled over the room under everything; empty: the plain colour
};

struct Manifest {
  std::string gameName = "Stonewake", displayName = "Stonewake";
  int32_t windowWidth = 1280, windowHeight = 720, speed = 60;
  std::vector<SpriteEntry> sprites;
  std::vector<ObjectEntry> objects;
  std::vector<SoundEntry> sounds;
  std::vector<FontEntry> fonts;
  std::vector<PathEntry> paths;
  std::vector<CurveEntry> curves;
  std::vector<BackgroundEntry> backgrounds;
  std::vector<RoomEntry> rooms;
  std::vector<int32_t> roomOrder;
  std::vector<std::string> scripts;  // top-level scripts, in script index order
  std::vector<std::string> startup;  // start-up runners, after the scripts' binders
  // Constructor functions declared inside a script (bound by that script's binder, which the
  // start-up list names): records of their names marked as constructors, after the scripts.
  std::vector<std::string> constructors;

  int32_t FindObject(const std::string& name) const;
  int32_t FindSprite(const std::string& name) const;
};

// Reads content/<kind>.json from `folder`. False with the first problem in `error`.
bool ReadManifest(const std::string& folder, Manifest* out, std::string* error);

}  // namespace pack
