/*
 * Loads the packer's JSON files one after another into a Manifest and stops at the first problem,
 * which it describes in `error`. Each file is parsed into a tree that lives only for its own
 * block; small getters copy values out, and a missing or wrongly typed value becomes a default.
 * Lists of indexed assets go through one shared reader, which checks index and name before a
 * per-kind callback fills the other fields. Names of other assets stay plain text until every file
 * is read; a last pass then looks them up, so an entry may name one listed later.
 */
#include "tools/pack/manifest.h"

#include <json-c/json.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/ds/json/json.h"

namespace pack {

namespace {

// One manifest file: its parsed JSON and the name errors are reported under.
class File {
 public:
  File() = default;
  // The destructor gives up the one reference held in m_root, so a copied File would release the
  // same tree twice.
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (m_root) json_object_put(m_root);
  }
  // Call it once per File, since m_root is overwritten without releasing an earlier tree. The name
  // is set before anything can fail, and it begins with "content/" whatever `folder` is, so
  // messages read the same for any location.
  bool Open(const std::string& folder, const char* name, std::string* error) {
    m_name = std::string("content/") + name;
    std::ifstream in(folder + "/" + name, std::ios::binary);
    if (!in) {
      *error = m_name + ": cannot be read";
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const JsonCText readable(s.c_str(), s.size());
    json_tokener* tok = json_tokener_new();
    // When Text() is null the parser is not run, and the null root takes the error path below.
    m_root = readable.Text() ? json_tokener_parse_ex(tok, readable.Text(), int(readable.Length())) : nullptr;
    // The error code belongs to the tokener, so it has to be fetched before the tokener is freed.
    const json_tokener_error e = json_tokener_get_error(tok);
    json_tokener_free(tok);
    // Input that ends in the middle of a value gives a null root with the code
    // json_tokener_continue, so a truncated file is refused here. A root that parsed but is no
    // object is still released by the destructor.
    if (!m_root || e != json_tokener_success || !json_object_is_type(m_root, json_type_object)) {
      *error = m_name + ": not a JSON object (" + json_tokener_error_desc(e) + ")";
      return false;
    }
    return true;
  }
  // Borrowed: the tree goes away with this File. Whatever the Manifest keeps must be copied out,
  // as Text does by returning a std::string.
  json_object* Root() const { return m_root; }
  const std::string& Name() const { return m_name; }

 private:
  json_object* m_root = nullptr;
  std::string m_name;
};

// Gives a borrowed pointer that must not be released. Null stands for a missing key, for a JSON
// null and for an `o` that is no object, so callers need no separate test for these.
json_object* Member(json_object* o, const char* key) {
  json_object* v = nullptr;
  return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
// A value of another type counts as missing: "name": 5 yields the fallback, which ReadList then
// refuses as an empty name.
std::string Text(json_object* o, const char* key, const std::string& fallback = "") {
  json_object* v = Member(o, key);
  return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}
// Takes integers and doubles alike, but not numbers in quotes: "speed": "60" gives the fallback.
// Callers that cast to int32_t drop the fraction, so 12.7 becomes 12.
double Number(json_object* o, const char* key, double fallback) {
  json_object* v = Member(o, key);
  return v && (json_object_is_type(v, json_type_int) || json_object_is_type(v, json_type_double))
             ? json_object_get_double(v)
             : fallback;
}
// Only true and false count; "visible": 0 is an integer and leaves the fallback in force.
bool Flag(json_object* o, const char* key, bool fallback) {
  json_object* v = Member(o, key);
  return v && json_object_is_type(v, json_type_boolean) ? json_object_get_boolean(v) : fallback;
}
// Null covers both a missing key and a value that is no array. ReadList reports that as an error,
// while optional fields simply keep their defaults.
json_object* Array(json_object* o, const char* key) {
  json_object* v = Member(o, key);
  return v && json_object_is_type(v, json_type_array) ? v : nullptr;
}

// The look described by a placeholder object (the defaults when there is none).
PlaceholderLook LookOf(json_object* p) {
  PlaceholderLook look;
  if (!p) return look;
  look.shape = Text(p, "shape", "box");
  look.label = Text(p, "label");
  look.kind = Text(p, "kind");
  look.facing = Text(p, "facing");
  look.opacity = Number(p, "opacity", 1);
  // Read as 64 bits and then narrowed, because json_object_get_int clamps at 2147483647 and would
  // change a colour such as 4294967295.
  if (json_object* c = Array(p, "colours"))
    for (size_t i = 0; i < json_object_array_length(c); ++i)
      look.colours.push_back(uint32_t(json_object_get_int64(json_object_array_get_idx(c, i))));
  return look;
}
// An entry without a placeholder gets the default look, a box at opacity 1, which passes
// LookProblem.
PlaceholderLook Look(json_object* o) { return LookOf(Member(o, "placeholder")); }

// Empty when the look names a shape, body kind and facing the art knows; otherwise what is wrong.
std::string LookProblem(const PlaceholderLook& look) {
  // Names match exactly, case included. A shape the drawing code learns must be added here too, or
  // a manifest using it is refused.
  static const std::set<std::string> kShapes = {"figure", "button", "panel", "box",  "bolt",  "orb",    "dart",  "gem",
                                                "coin",   "cross",  "floor", "wall", "block", "arrow",  "grave",
                                                "cracks", "ring",  "padlock", "tree",    "flag",
                                                "go",     "none",   "note",  "bomb",    "track",
                                                "turret", "barframe", "heart", "shield", "reticle", "sign", "shock", "flash",
                                                "burst", "slash", "grass", "mine", "drone", "blade", "bus", "plane", "zigzag",
                                                "plate"};
  static const std::set<std::string> kKinds = {"",       "person", "beast",  "ghost", "blob",  "machine", "boss",
                                               "runner", "gunner", "bomber", "archer", "medic", "sniper",  "sword",
                                               "mage",   "duo",    "ninja",  "brawler", "walker", "card",
                                               "twin",   "rocket", "coil",   "wave",  "statcard", "cracked", "namecard", "choice"};
  static const std::set<std::string> kFacings = {"", "up", "down", "left", "right"};
  if (!kShapes.count(look.shape)) return "unknown placeholder shape \"" + look.shape + "\"";
  if (!kKinds.count(look.kind)) return "unknown placeholder kind \"" + look.kind + "\"";
  if (!kFacings.count(look.facing)) return "unknown placeholder facing \"" + look.facing + "\"";
  // Written as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!(look.opacity > 0 && look.opacity <= 1)) return "placeholder opacity outside 0 (exclusive) to 1";
  return "";
}

// The entries of `key`: objects with an "index" and a "name", indices 0..N-1 in order and names
// unique. `read` fills one entry.
template <typename T, typename Read>
bool ReadList(const File& f, const char* key, std::vector<T>* out, std::string* error, Read read) {
  // The list itself is required: a kind with no assets still needs an empty array in its file.
  json_object* list = Array(f.Root(), key);
  if (!list) {
    *error = f.Name() + ": no \"" + key + "\" list";
    return false;
  }
  // Lives for one call, so names are unique within a kind only; a sprite and an object may share
  // one.
  std::set<std::string> names;
  for (size_t i = 0; i < json_object_array_length(list); ++i) {
    json_object* e = json_object_array_get_idx(list, i);
    T entry;
    // The fallback of -1 matches no position, so an entry without an index, or one that is no
    // object at all, fails the check below before `read` sees it.
    entry.index = int32_t(Number(e, "index", -1));
    entry.name = Text(e, "name");
    const std::string what = f.Name() + ": entry " + std::to_string(i) + " (" + entry.name + ")";
    // Indices 0, 1, 3 fail at the third entry with "index 3 where 2 belongs". Once this holds, an
    // entry's index is also its position in the vector, which the parent walk in ReadManifest uses
    // to subscript `objects`.
    if (entry.index != int32_t(i)) {
      *error = what + ": index " + std::to_string(entry.index) + " where " + std::to_string(i) +
               " belongs (indices are pinned and every slot is listed)";
      return false;
    }
    if (entry.name.empty() || !names.insert(entry.name).second) {
      *error = what + ": the name is empty or used twice";
      return false;
    }
    // Runs after the index and name checks, and must set `error` itself when it returns false.
    // Entries accepted earlier stay in `out` even if this one fails.
    if (!read(e, entry, what, error)) return false;
    out->push_back(std::move(entry));
  }
  return true;
}

int32_t Find(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int32_t(i);
  return -1;
}

}  // namespace

// Yields -1 for an unknown name and also for an empty one, since ReadList admits no unnamed entry.
// The parent walk ends on that -1.
int32_t Manifest::FindObject(const std::string& name) const {
  for (const ObjectEntry& o : objects)
    if (o.name == name) return o.index;
  return -1;
}
int32_t Manifest::FindSprite(const std::string& name) const {
  for (const SpriteEntry& s : sprites)
    if (s.name == name) return s.index;
  return -1;
}

// `m` is reset first, so nothing of its former contents survives. After a false return it holds
// whatever was read up to the problem and should not be used. `error` is written only on failure
// and must not be null.
bool ReadManifest(const std::string& folder, Manifest* m, std::string* error) {
  *m = Manifest{};
  {
    File f;
    if (!f.Open(folder, "game.json", error)) return false;
    m->gameName = Text(f.Root(), "name", m->gameName);
    // Falls back to the game name read just above, so these two lines must keep their order.
    m->displayName = Text(f.Root(), "display_name", m->gameName);
    m->speed = int32_t(Number(f.Root(), "speed", 60));
    // An array of any length but two is ignored and the default size of 1280 by 720 stays.
    if (json_object* w = Array(f.Root(), "window"); w && json_object_array_length(w) == 2) {
      m->windowWidth = json_object_get_int(json_object_array_get_idx(w, 0));
      m->windowHeight = json_object_get_int(json_object_array_get_idx(w, 1));
    }
  }
  {
    File f;
    if (!f.Open(folder, "sprites.json", error) ||
        !ReadList(f, "sprites", &m->sprites, error, [](json_object* e, SpriteEntry& s, const std::string& what, std::string* err) {
          // Width and height fall back to 0, which the size check refuses, so both are mandatory;
          // a missing frame count means one frame.
          s.width = int32_t(Number(e, "width", 0));
          s.height = int32_t(Number(e, "height", 0));
          s.frames = int32_t(Number(e, "frames", 1));
          s.fps = Number(e, "fps", 15);
          if (!(s.fps > 0 && s.fps <= 1000)) {
            *err = what + ": fps above 0 and at most 1000 expected";
            return false;
          }
          s.still = Flag(e, "still", false);
          // Tests for the key itself, because s.fps already holds 15 when none was given.
          if (s.still && Member(e, "fps")) {
            *err = what + ": a still sprite's frames do not play, so it has no fps";
            return false;
          }
          // Each frame goes on a 2048 x 2048 texture page with a border of one texel all round.
          if (s.width < 1 || s.height < 1 || s.width > 2046 || s.height > 2046 || s.frames < 1 || s.frames > 256) {
            *err = what + ": size 1..2046 and 1..256 frames expected";
            return false;
          }
          if (json_object* o = Array(e, "origin"); o && json_object_array_length(o) == 2) {
            s.originX = json_object_get_int(json_object_array_get_idx(o, 0));
            s.originY = json_object_get_int(json_object_array_get_idx(o, 1));
          }
          // The box's edges are inclusive: a sprite 32 wide gets right = 31. This default covers
          // the whole image and is replaced only by a "bbox" of exactly four values.
          s.bbox[2] = s.width - 1;
          s.bbox[3] = s.height - 1;
          if (json_object* b = Array(e, "bbox"); b && json_object_array_length(b) == 4)
            for (int k = 0; k < 4; ++k) s.bbox[k] = json_object_get_int(json_object_array_get_idx(b, size_t(k)));
          // Not checked against a list: PackGame gives "precise" and "rotated" their own kinds and
          // treats any other word as kind 0.
          s.collision = Text(e, "collision", "rectangle");
          s.look = Look(e);
          // Each frame's look starts from the defaults and inherits nothing from the sprite's own:
          // a frame object with only a label is drawn as a box.
          if (json_object* p = Member(e, "placeholder"))
            if (json_object* frames = Array(p, "frames"))
              for (size_t k = 0; k < json_object_array_length(frames); ++k)
                s.frameLooks.push_back(LookOf(json_object_array_get_idx(frames, k)));
          // Fewer looks than frames is fine: with 4 frames and 2 looks, frames 2 and 3 use s.look.
          if (int32_t(s.frameLooks.size()) > s.frames) {
            *err = what + ": more placeholder frames than frames";
            return false;
          }
          // Holds the first problem found; later looks are skipped once it is set.
          std::string problem = LookProblem(s.look);
          for (const PlaceholderLook& look : s.frameLooks)
            if (problem.empty()) problem = LookProblem(look);
          if (!problem.empty()) {
            *err = what + ": " + problem;
            return false;
          }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "objects.json", error) ||
        !ReadList(f, "objects", &m->objects, error, [](json_object* e, ObjectEntry& o, const std::string&, std::string*) {
          // Parent, sprite and mask are resolved only after all files are read, so a parent may
          // come later in the list than its child.
          o.parent = Text(e, "parent");
          o.sprite = Text(e, "sprite");
          o.mask = Text(e, "mask");
          o.visible = Flag(e, "visible", true);
          o.persistent = Flag(e, "persistent", false);
          o.solid = Flag(e, "solid", false);
          o.depth = Number(e, "depth", 0);
          // Event names are taken as they are; CheckBindings reports the unknown ones when the
          // game is packed.
          if (json_object* ev = Array(e, "events"))
            for (size_t k = 0; k < json_object_array_length(ev); ++k)
              o.events.push_back(json_object_get_string(json_object_array_get_idx(ev, k)));
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "sounds.json", error) ||
        !ReadList(f, "sounds", &m->sounds, error, [](json_object* e, SoundEntry& s, const std::string& what, std::string* err) {
          // Decides how PackGame stores the sound: music is decoded while it plays, anything else
          // on load.
          s.music = Text(e, "kind") == "music";
          s.loop = Flag(e, "loop", false);
          json_object* p = Member(e, "placeholder");
          s.synth = p ? Text(p, "synth", "tone") : "tone";
          s.seconds = p ? Number(p, "seconds", 0.25) : 0.25;
          s.hertz = p ? Number(p, "hertz", 440) : 440;
          s.seed = p ? uint32_t(Number(p, "seed", 0)) : 0;
          // Applies to the defaults too, a tone of 0.25 seconds, which pass.
          if (!(s.seconds > 0 && s.seconds <= 60) || (s.synth != "tone" && s.synth != "noise" && s.synth != "bed")) {
            *err = what + ": a tone, noise or bed of 0 to 60 seconds expected";
            return false;
          }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "fonts.json", error) ||
        !ReadList(f, "fonts", &m->fonts, error, [](json_object* e, FontEntry& font, const std::string& what, std::string* err) {
          // PackGame appends this to the font folder's path, so a slash or ".." would lead out of
          // that folder.
          font.file = Text(e, "file");
          font.size = Number(e, "size", 12);
          // Fonts come from the system's font folder by plain file name.
          if (font.file.empty() || font.file.find('/') != std::string::npos || font.file.find("..") != std::string::npos ||
              !(font.size >= 4 && font.size <= 128)) {
            *err = what + ": a plain font file name and a size of 4 to 128 expected";
            return false;
          }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "paths.json", error) ||
        !ReadList(f, "paths", &m->paths, error, [](json_object* e, PathEntry& p, const std::string&, std::string*) {
          p.closed = Flag(e, "closed", false);
          p.smooth = Flag(e, "smooth", false);
          p.precision = int32_t(Number(e, "precision", 4));
          if (json_object* pts = Array(e, "points"))
            for (size_t k = 0; k < json_object_array_length(pts); ++k) {
              json_object* pt = json_object_array_get_idx(pts, k);
              // A point may leave out trailing values: [10, 20] becomes 10, 20, 100. Values after
              // the third are ignored.
              std::array<float, 3> v{0, 0, 100};
              for (size_t c = 0; c < 3 && c < json_object_array_length(pt); ++c)
                v[c] = float(json_object_get_double(json_object_array_get_idx(pt, c)));
              p.points.push_back(v);
            }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "curves.json", error) ||
        !ReadList(f, "curves", &m->curves, error, [](json_object* e, CurveEntry& c, const std::string&, std::string*) {
          json_object* ch = Member(e, "channels");
          // A curve without channels is accepted and stays empty.
          if (!ch || !json_object_is_type(ch, json_type_object)) return true;
          // json-c walks an object's keys in the order they were added, so channels keep the order
          // of the file.
          json_object_object_foreach(ch, key, value) {
            std::vector<std::pair<float, float>> points;
            // The type test stands in the loop condition so that a channel that is no array gets
            // no points and its length is never asked for.
            for (size_t k = 0; json_object_is_type(value, json_type_array) && k < json_object_array_length(value); ++k) {
              json_object* pt = json_object_array_get_idx(value, k);
              points.emplace_back(float(json_object_get_double(json_object_array_get_idx(pt, 0))),
                                  float(json_object_get_double(json_object_array_get_idx(pt, 1))));
            }
            c.channels.emplace_back(key, std::move(points));
          }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "backgrounds.json", error) ||
        !ReadList(f, "backgrounds", &m->backgrounds, error, [](json_object* e, BackgroundEntry& b, const std::string& what, std::string* err) {
          b.width = int32_t(Number(e, "width", 0));
          b.height = int32_t(Number(e, "height", 0));
          b.look = Look(e);
          if (const std::string problem = LookProblem(b.look); !problem.empty()) {
            *err = what + ": " + problem;
            return false;
          }
          // The same limit as for sprites, because PackGame places backgrounds through the same
          // PageAtlas.
          if (b.width < 1 || b.height < 1 || b.width > 2046 || b.height > 2046) {
            *err = what + ": size 1..2046 expected";
            return false;
          }
          return true;
        }))
      return false;
  }
  {
    File f;
    if (!f.Open(folder, "rooms.json", error) ||
        !ReadList(f, "rooms", &m->rooms, error, [](json_object* e, RoomEntry& r, const std::string&, std::string*) {
          r.width = int32_t(Number(e, "width", 640));
          r.height = int32_t(Number(e, "height", 480));
          r.speed = int32_t(Number(e, "speed", 60));
          r.persistent = Flag(e, "persistent", false);
          r.creationCode = Flag(e, "creation_code", false);
          r.floor = Text(e, "floor");
          // Positions in this list matter: PackGame numbers instance ids in this order and builds
          // creation code names from the position. Inserting an entry before others changes the
          // routine names expected for those after it.
          if (json_object* list = Array(e, "instances"))
            for (size_t k = 0; k < json_object_array_length(list); ++k) {
              json_object* p = json_object_array_get_idx(list, k);
              // The braces fill PlacedEntry by position, so this order must follow its members:
              // object, x, y, creationCode, depth.
              r.instances.push_back({Text(p, "object"), int32_t(Number(p, "x", 0)), int32_t(Number(p, "y", 0)),
                                     Flag(p, "creation_code", false), int32_t(Number(p, "depth", 0))});
            }
          return true;
        }))
      return false;
    // Must come after ReadList, since the range check needs the full room count: with 3 rooms,
    // only 0 to 2 are accepted.
    if (json_object* order = Array(f.Root(), "order"))
      for (size_t k = 0; k < json_object_array_length(order); ++k) {
        const int32_t room = json_object_get_int(json_object_array_get_idx(order, k));
        if (room < 0 || room >= int32_t(m->rooms.size())) {
          *error = f.Name() + ": the room order names room " + std::to_string(room) + ", which does not exist";
          return false;
        }
        m->roomOrder.push_back(room);
      }
    // Also catches a missing "order" list, so every manifest has to name at least one room.
    if (m->roomOrder.empty()) {
      *error = f.Name() + ": the room order is empty";
      return false;
    }
  }
  {
    File f;
    if (!f.Open(folder, "scripts.json", error)) return false;
    // These lists hold bare names without an index, so the position in the file sets the order. A
    // missing list is left empty.
    for (const char* key : {"scripts", "startup", "constructors"}) {
      std::vector<std::string>& list = std::string(key) == "scripts"   ? m->scripts
                                       : std::string(key) == "startup" ? m->startup
                                                                       : m->constructors;
      if (json_object* a = Array(f.Root(), key))
        for (size_t k = 0; k < json_object_array_length(a); ++k) {
          const std::string name = json_object_get_string(json_object_array_get_idx(a, k));
          // Compares within one list only; the clash between scripts and constructors is looked
          // for once all three are read.
          if (Find(list, name) >= 0) {
            *error = f.Name() + ": " + name + " is listed twice";
            return false;
          }
          list.push_back(name);
        }
    }
    // Both would be the routine bdl_Script_<name>.
    for (const std::string& name : m->constructors)
      if (Find(m->scripts, name) >= 0) {
        *error = f.Name() + ": " + name + " is both a script and a constructor";
        return false;
      }
  }

  // References between assets.
  for (const ObjectEntry& o : m->objects) {
    const std::string what = "content/objects.json: object " + std::to_string(o.index) + " (" + o.name + ")";
    if (!o.parent.empty() && m->FindObject(o.parent) < 0) {
      *error = what + ": its parent \"" + o.parent + "\" is no object";
      return false;
    }
    // A parent chain must end (the runtime walks it for every event).
    int32_t up = m->FindObject(o.parent), steps = 0;
    while (up >= 0 && steps++ <= int32_t(m->objects.size())) up = m->FindObject(m->objects[size_t(up)].parent);
    // Without a loop, N objects allow at most N - 1 ancestors, so the walk reaches -1 before its N
    // + 1 steps run out. Two objects that are each other's parent are still on a valid index after
    // 3 steps, which proves the loop. An object that merely descends from a loop is reported too.
    if (up >= 0) {
      *error = what + ": its parents form a loop";
      return false;
    }
    for (const std::string* s : {&o.sprite, &o.mask})
      if (!s->empty() && m->FindSprite(*s) < 0) {
        *error = what + ": sprite \"" + *s + "\" is no sprite";
        return false;
      }
  }
  for (const RoomEntry& r : m->rooms)
    if (!r.floor.empty() && m->FindSprite(r.floor) < 0) {
      *error = "content/rooms.json: room " + r.name + " has the floor \"" + r.floor + "\", which is no sprite";
      return false;
    }
  // Unlike a parent or a floor, the object of a placement is not optional: an empty name finds
  // nothing and is refused.
  for (const RoomEntry& r : m->rooms)
    for (const PlacedEntry& p : r.instances)
      if (m->FindObject(p.object) < 0) {
        *error = "content/rooms.json: room " + r.name + " places \"" + p.object + "\", which is no object";
        return false;
      }
  // From here on, the parents, sprites, masks, floors and placed objects that PackGame looks up by
  // name are all known to exist.
  return true;
}

}  // namespace pack
