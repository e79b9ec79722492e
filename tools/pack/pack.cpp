#include "tools/pack/pack.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_audio.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_curves.h"
#include "tools/datafile/writer_fonts.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/pack/art.h"
#include "tools/pack/page_atlas.h"

namespace pack {

namespace {

constexpr int32_t kFirstInstanceId = 100001;

// A collision mask from an image: a pixel is solid where it is drawn at all (rows of bits, the
// first pixel in the top bit, each row padded to whole bytes).
std::vector<uint8_t> MaskFromAlpha(const Image& im) {
  const size_t stride = (size_t(im.width) + 7) / 8;
  std::vector<uint8_t> out(stride * size_t(im.height), 0);
  for (int32_t y = 0; y < im.height; ++y)
    for (int32_t x = 0; x < im.width; ++x)
      if (im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + 3] != 0)
        out[size_t(y) * stride + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
  return out;
}

int32_t IndexOf(const std::map<std::string, int32_t>& table, const std::string& name) {
  auto it = table.find(name);
  return it == table.end() ? -1 : it->second;
}

struct Binding {
  std::string routine;
  std::string boundBy;  // for messages
};

// Every routine the manifest binds, with what binds it.
std::vector<Binding> Bindings(const Manifest& m, std::string* error) {
  std::vector<Binding> out;
  for (const std::string& s : m.scripts) {
    out.push_back({"bdl_Script_" + s, "script " + s + " in content/scripts.json"});
    out.push_back({"bdl_GlobalScript_" + s, "the binder of script " + s + " in content/scripts.json"});
  }
  for (const std::string& r : m.startup) out.push_back({r, "the start-up list in content/scripts.json"});
  for (const std::string& c : m.constructors)
    out.push_back({"bdl_Script_" + c, "constructor " + c + " in content/scripts.json"});
  for (const ObjectEntry& o : m.objects)
    for (const std::string& e : o.events) {
      std::string routine;
      int32_t type, subtype;
      if (!EventRoutine(m, o.name, e, &routine, &type, &subtype)) {
        *error += "content/objects.json: object " + o.name + ": unknown event \"" + e + "\"\n";
        continue;
      }
      out.push_back({routine, "event " + e + " of object " + o.name + " in content/objects.json"});
    }
  for (const RoomEntry& r : m.rooms) {
    if (r.creationCode) out.push_back({"bdl_Room_" + r.name + "_Create", "the creation code of room " + r.name});
    for (size_t n = 0; n < r.instances.size(); ++n)
      if (r.instances[n].creationCode)
        out.push_back({"bdl_RoomCC_" + r.name + "_" + std::to_string(n) + "_Create",
                       "the creation code of instance " + std::to_string(n) + " in room " + r.name});
  }
  return out;
}

}  // namespace

bool EventRoutine(const Manifest& m, const std::string& object, const std::string& event, std::string* routine,
                  int32_t* type, int32_t* subtype) {
  struct Simple {
    const char* name;
    int32_t type, subtype;
    const char* suffix;
  };
  static const Simple kSimple[] = {
      {"Create", 0, 0, "Create_0"},       {"Destroy", 1, 0, "Destroy_0"},     {"Step", 3, 0, "Step_0"},
      {"BeginStep", 3, 1, "Step_1"},      {"EndStep", 3, 2, "Step_2"},        {"Draw", 8, 0, "Draw_0"},
      {"DrawGUI", 8, 64, "Draw_64"},      {"DrawBegin", 8, 72, "Draw_72"},    {"DrawEnd", 8, 73, "Draw_73"},
      {"CleanUp", 12, 0, "CleanUp_0"},    {"PreCreate", 14, 0, "PreCreate_0"}, {"OutsideRoom", 7, 0, "Other_0"},
      {"GameStart", 7, 2, "Other_2"},     {"GameEnd", 7, 3, "Other_3"},       {"RoomStart", 7, 4, "Other_4"},
      {"RoomEnd", 7, 5, "Other_5"},       {"EndOfPath", 7, 8, "Other_8"},
  };
  for (const Simple& s : kSimple)
    if (event == s.name) {
      *type = s.type, *subtype = s.subtype;
      *routine = "bdl_Object_" + object + "_" + s.suffix;
      return true;
    }
  // Numbered kinds: "Alarm<n>" and "<Kind>:<n>".
  auto number = [](const std::string& text, int32_t* out) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    *out = std::stoi(text);
    return true;
  };
  if (event.rfind("Alarm", 0) == 0 && number(event.substr(5), subtype) && *subtype < 12) {
    *type = 2;
    *routine = "bdl_Object_" + object + "_Alarm_" + std::to_string(*subtype);
    return true;
  }
  const size_t colon = event.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = event.substr(0, colon), arg = event.substr(colon + 1);
  if (kind == "Collision") {
    const int32_t target = m.FindObject(arg);
    if (target < 0) return false;
    *type = 4, *subtype = target;
    *routine = "bdl_Object_" + object + "_Collision_" + arg;
    return true;
  }
  static const Simple kNumbered[] = {{"Keyboard", 5, 0, "Keyboard_"}, {"Mouse", 6, 0, "Mouse_"},
                                     {"Other", 7, 0, "Other_"},       {"KeyPress", 9, 0, "KeyPress_"},
                                     {"KeyRelease", 10, 0, "KeyRelease_"}, {"Gesture", 13, 0, "Gesture_"}};
  for (const Simple& s : kNumbered)
    if (kind == s.name && number(arg, subtype)) {
      *type = s.type;
      *routine = "bdl_Object_" + object + "_" + s.suffix + arg;
      return true;
    }
  return false;
}

bool CheckBindings(const Manifest& m, const std::vector<std::string>& routines, std::string* error) {
  std::string problems;
  const std::set<std::string> table(routines.begin(), routines.end());
  std::set<std::string> bound;
  for (const Binding& b : Bindings(m, &problems)) {
    if (!table.count(b.routine))
      problems += b.boundBy + ": no routine " + b.routine + " in game/\n";
    bound.insert(b.routine);
  }
  for (const std::string& r : routines)
    if (!bound.count(r)) problems += "game/: routine " + r + " is bound by nothing in content/\n";
  if (error) *error = problems;
  return problems.empty();
}

bool PackGame(const Manifest& m, const std::vector<std::string>& routines, const PackOptions& options,
              std::vector<uint8_t>* out, std::string* error) {
  if (!CheckBindings(m, routines, error)) return false;
  const std::string fontFolder = options.fontFolder.empty() ? SystemFontFolder() : options.fontFolder;
  LabelFont labels(fontFolder + "/DejaVuSans-Bold.ttf");
  if (!labels.Loaded()) {
    *error = "the label font " + fontFolder + "/DejaVuSans-Bold.ttf does not load";
    return false;
  }

  datafile::DataFileWriter w;
  datafile::GeneralInfoSpec& gen = w.GeneralInfo();
  gen.gameName = m.gameName;
  gen.displayName = m.displayName;
  gen.windowWidth = m.windowWidth;
  gen.windowHeight = m.windowHeight;
  gen.gameSpeed = float(m.speed);
  gen.roomOrder = m.roomOrder;

  std::map<std::string, int32_t> code;
  for (size_t i = 0; i < routines.size(); ++i) code[routines[i]] = w.AddCode(routines[i]);

  // Fonts first, each on a page of its own; then the sprite and background frames on shared pages.
  std::vector<datafile::FontSpec> fonts;
  for (const FontEntry& f : m.fonts) {
    datafile::FontSpec record;
    std::vector<uint8_t> sheet;
    uint32_t sw = 0, sh = 0;
    if (!datafile::RasteriseFont(fontFolder + "/" + f.file, float(f.size), 32, 127, &record, &sheet, &sw, &sh)) {
      *error = "content/fonts.json: font " + f.name + ": " + fontFolder + "/" + f.file + " does not load";
      return false;
    }
    record.assetName = f.name;
    record.faceName = f.file.substr(0, f.file.rfind('.'));
    record.size = float(f.size);
    w.AddTexture(datafile::PngPage(sheet, sw, sh));
    datafile::TexturePageEntrySpec e;
    e.sourceWidth = e.targetWidth = e.frameWidth = int16_t(sw);
    e.sourceHeight = e.targetHeight = e.frameHeight = int16_t(sh);
    e.page = uint16_t(fonts.size());
    record.pageEntry = w.AddTexturePageEntry(e);
    fonts.push_back(std::move(record));
  }
  PageAtlas atlas(w);
  atlas.SetFirstPage(int(fonts.size()));

  std::vector<datafile::SpriteSpec> sprites;
  for (const SpriteEntry& s : m.sprites) {
    datafile::SpriteSpec record;
    record.name = s.name;
    record.width = s.width, record.height = s.height;
    record.xorigin = s.originX, record.yorigin = s.originY;
    record.bboxLeft = s.bbox[0], record.bboxTop = s.bbox[1], record.bboxRight = s.bbox[2], record.bboxBottom = s.bbox[3];
    record.collisionKind = s.collision == "precise" ? 1 : s.collision == "rotated" ? 2 : 0;
    record.playbackSpeed = s.still ? 0.0f : float(s.fps);
    for (int32_t f = 0; f < s.frames; ++f) {
      const PlaceholderLook& look = size_t(f) < s.frameLooks.size() ? s.frameLooks[size_t(f)] : s.look;
      const Image image = DrawPlaceholder(look, s.width, s.height, f, s.frames, labels);
      // A precise sprite collides where its frame is drawn: one mask a frame, from the alpha.
      if (record.collisionKind == 1) record.masks.push_back(MaskFromAlpha(image));
      record.frames.push_back(atlas.Place(image));
    }
    sprites.push_back(std::move(record));
  }
  std::vector<datafile::BackgroundSpec> backgrounds;
  for (const BackgroundEntry& b : m.backgrounds) {
    datafile::BackgroundSpec record;
    record.name = b.name;
    record.pageEntry = atlas.Place(DrawPlaceholder(b.look, b.width, b.height, 0, 1, labels));
    record.tileWidth = b.width, record.tileHeight = b.height, record.tileColumns = 1, record.tileCount = 1;
    backgrounds.push_back(std::move(record));
  }
  atlas.Finish();
  datafile::AddSprites(w, sprites);
  datafile::AddBackgrounds(w, backgrounds);
  datafile::AddFonts(w, fonts);

  // Sounds: every sound's data in the default group, data index = sound index. The data is Ogg
  // Vorbis: effects decoded when the game loads (kind 103), so a shot plays at once; music
  // decoded while it plays (kind 102), so the game need not decode minutes of it before its first
  // frame. Kind 0 would read it as a WAV file and leave the sound silent.
  constexpr int32_t kDecodedOnLoad = 103, kDecodedWhilePlaying = 102;
  std::vector<datafile::SoundSpec> sounds;
  std::vector<datafile::AudioDataSpec> data;
  for (const SoundEntry& s : m.sounds) {
    sounds.push_back({true, s.name, s.music ? kDecodedWhilePlaying : kDecodedOnLoad, 1.0f, 0, s.index});
    data.push_back({true, SynthesiseSound(s)});
  }
  datafile::AddSounds(w, sounds);
  datafile::AddAudioGroups(w, {"audiogroup_default"});
  datafile::AddAudioData(w, data);

  std::vector<datafile::PathSpec> paths;
  for (const PathEntry& p : m.paths) {
    datafile::PathSpec record;
    record.name = p.name;
    record.kind = p.smooth ? 1 : 0;
    record.closed = p.closed;
    record.precision = p.precision;
    record.points = p.points;
    paths.push_back(std::move(record));
  }
  datafile::AddPaths(w, paths);

  // Curves in index order, so that curve i is asset i; linear channels.
  std::vector<datafile::CurveSpec> curves;
  for (const CurveEntry& e : m.curves) {
    if (e.index < 0) continue;
    if (size_t(e.index) >= curves.size()) curves.resize(size_t(e.index) + 1);
    datafile::CurveSpec& curve = curves[size_t(e.index)];
    curve.name = e.name;
    for (const auto& [name, points] : e.channels) {
      datafile::CurveChannelSpec ch;
      ch.name = name;
      for (const auto& [posx, value] : points) ch.points.push_back({posx, value, 0, 0, 0, 0});
      curve.channels.push_back(std::move(ch));
    }
  }
  datafile::AddCurves(w, curves);

  std::map<std::string, int32_t> objectIndex, spriteIndex;
  for (const ObjectEntry& o : m.objects) objectIndex[o.name] = o.index;
  for (const SpriteEntry& s : m.sprites) spriteIndex[s.name] = s.index;
  std::vector<datafile::ObjectSpec> objects;
  for (const ObjectEntry& o : m.objects) {
    datafile::ObjectSpec record;
    record.name = o.name;
    record.sprite = o.sprite.empty() ? -1 : IndexOf(spriteIndex, o.sprite);
    record.mask = o.mask.empty() ? -1 : IndexOf(spriteIndex, o.mask);
    record.parent = o.parent.empty() ? -1 : IndexOf(objectIndex, o.parent);
    record.visible = o.visible, record.solid = o.solid, record.persistent = o.persistent;
    record.depth = int32_t(o.depth);
    for (const std::string& e : o.events) {
      std::string routine;
      int32_t type = 0, subtype = 0;
      EventRoutine(m, o.name, e, &routine, &type, &subtype);
      record.events.push_back({type, subtype, code.at(routine)});
    }
    // The writer groups events by type; within a type they keep this (sorted) order.
    std::stable_sort(record.events.begin(), record.events.end(), [](const auto& a, const auto& b) {
      return a.type != b.type ? a.type < b.type : a.subtype < b.subtype;
    });
    objects.push_back(std::move(record));
  }
  datafile::AddObjects(w, objects);

  std::vector<datafile::ScriptSpec> scripts;
  std::vector<int32_t> startup;
  for (const std::string& s : m.scripts) {
    scripts.push_back({true, s, code.at("bdl_Script_" + s)});
    startup.push_back(code.at("bdl_GlobalScript_" + s));
  }
  for (const std::string& r : m.startup) startup.push_back(code.at(r));
  // Bit 31 of a constructor's code index marks it a constructor.
  for (const std::string& c : m.constructors)
    scripts.push_back({true, c, int32_t(uint32_t(code.at("bdl_Script_" + c)) | 0x80000000u)});
  datafile::AddScripts(w, scripts);
  w.SetGlobalInit(startup);

  std::vector<datafile::RoomSpec> rooms;
  int32_t nextId = kFirstInstanceId;
  for (const RoomEntry& r : m.rooms) {
    datafile::RoomSpec record;
    record.name = r.name;
    record.width = r.width, record.height = r.height, record.speed = r.speed;
    record.persistent = r.persistent;
    record.colour = 0x202020;
    record.creationCode = r.creationCode ? code.at("bdl_Room_" + r.name + "_Create") : -1;
    // A room larger than the window (the arenas, the boss rooms) has its eight views, hidden,
    // each the window's size in the room and on screen; each gets its camera from its record
    // when the room starts, and the Camera object turns view 0 on and moves it. A room the size
    // of the window (the menus and shops, laid out for it) has none and is drawn as it stands.
    if (r.width > m.windowWidth || r.height > m.windowHeight) {
      datafile::RoomViewSpec view;
      view.visible = 0;
      view.width = view.portWidth = m.windowWidth;
      view.height = view.portHeight = m.windowHeight;
      record.views.assign(8, view);
    }
    // Placed instances go on the room's instance layer at depth 0, or, where a placement names
    // a depth, on an instance layer of that depth (one per depth, in the order first named), as
    // a room editor's layers hold them: a placed instance is drawn at its layer's depth.
    std::vector<datafile::LayerSpec> instanceLayers(1);
    instanceLayers[0].name = "Instances";
    instanceLayers[0].id = 1;
    instanceLayers[0].type = 2;
    for (size_t n = 0; n < r.instances.size(); ++n) {
      const PlacedEntry& p = r.instances[n];
      datafile::PlacedInstanceSpec placed;
      placed.x = p.x, placed.y = p.y;
      placed.object = IndexOf(objectIndex, p.object);
      placed.id = nextId++;
      placed.creationCode =
          p.creationCode ? code.at("bdl_RoomCC_" + r.name + "_" + std::to_string(n) + "_Create") : -1;
      record.instances.push_back(placed);
      auto layer = std::find_if(instanceLayers.begin(), instanceLayers.end(),
                                [&p](const datafile::LayerSpec& l) { return l.depth == p.depth; });
      if (layer == instanceLayers.end()) {
        datafile::LayerSpec more;
        more.name = "Instances_" + std::to_string(instanceLayers.size());
        more.id = int32_t(instanceLayers.size()) + 2;  // 2 is the background's
        more.type = 2;
        more.depth = p.depth;
        layer = instanceLayers.insert(instanceLayers.end(), more);
      }
      layer->instances.push_back(placed.id);
    }
    datafile::LayerSpec background;
    background.name = "Background";
    background.id = 2;
    background.type = 1;
    // Under everything the game draws: ground remains lie at depth 100, tire marks at 10000 and
    // the water at 1000000.
    background.depth = 2000000000;
    background.bgColour = 0xFF202020;
    if (!r.floor.empty()) {
      background.bgSprite = m.FindSprite(r.floor);
      background.bgHTiled = background.bgVTiled = 1;
      background.bgColour = 0xFFFFFFFF;  // the blend: the floor's own colours
    }
    record.layers = {instanceLayers[0], background};
    record.layers.insert(record.layers.end(), instanceLayers.begin() + 1, instanceLayers.end());
    rooms.push_back(std::move(record));
  }
  gen.lastInstanceId = uint32_t(nextId - 1);
  datafile::AddRooms(w, rooms);

  *out = w.Build();
  return true;
}

}  // namespace pack
