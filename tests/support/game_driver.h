// The game driver: boots the real game (the packed data.win and the game's routine table)
// in process on the recording graphics back end without audio, steps frames without pacing (each
// measuring a fixed sixtieth of a second as delta_time),
// reads and writes globals and instance variables, changes rooms and injects input per frame.
// Every test of the game's own behaviour runs through it.
//
//   GameDriver game;
//   ASSERT_TRUE(game.Boot()) << game.Error();
//   game.StepUntilRoom("rm_profilemaker", 10);
//   EXPECT_EQ(game.Global("difficulty").AsReal(), 3);
//
// Builtins the game calls that this runtime does not register yet are supplied by stand-ins
// registered only while the name is missing (StandIns() lists the ones in use); each does what
// the real builtin's engine side does, or records the call where no engine side exists
// (Recorded()). Input: each frame's keyboard/mouse and gamepad state go in through
// InputInjection() before the frame: keys and the mouse as the window's messages (key down/up
// on a change, mouse moves, buttons), handled by the runner's message step; pads as devices of
// the scripted joystick layer, which the frame's input step polls. A key held in one frame's
// input is down (and pressed) in that frame's step.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/value.h"

class CInstance;

// A value the test owns (released when it goes).
struct GameValue {
  RValue v;
  GameValue() { v.ConstructUndefined(); }
  GameValue(double d) {  // NOLINT
    v.ConstructUndefined();
    v.ConstructFromDouble(d);
  }
  GameValue(const GameValue& o) {
    v.ConstructUndefined();
    v.CopyConstruct(o.v);
  }
  GameValue& operator=(const GameValue& o);
  ~GameValue() { RValue::FreeIfOwningNoThrow(v); }
  static GameValue Bool(bool b);
  static GameValue Text(const char* text);
  static GameValue Ref(int32_t index, int32_t refType);  // a typed reference (a list, a sprite, ...)
  int32_t Kind() const { return v.Kind(); }
  double AsReal() const { return v.AsReal(); }
  std::string AsText() const;  // a string's text ("" for other kinds)
};

// One frame's input.
struct FrameInput {
  std::vector<int32_t> keysDown;  // virtual key codes held this frame
  double mouseX = 0, mouseY = 0;  // window pixels
  uint32_t mouseButtons = 0;      // bit 0 left, 1 right, 2 middle
  struct Pad {
    bool connected = false;
    float axes[4] = {};  // left x, left y, right x, right y (-1..1)
    // Bit i is the pad's button i: 0-3 face buttons 1-4, 4-5 shoulders, 6 select, 7 start,
    // 8 home, 9-10 stick presses.
    uint32_t buttons = 0;
  };
  Pad pads[4];
};

// How input reaches the game: each sets the device state the next frame reads (the driver's own
// by default; a test may put others in).
struct InputInjection {
  void (*keyboardMouse)(const FrameInput& input) = nullptr;
  void (*gamepads)(const FrameInput& input) = nullptr;
};
InputInjection& GameDriver_InputInjection();

class GameDriver {
 public:
  GameDriver() = default;
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Loads and prepares the data file (the build's packed data.win by default) and starts the
  // first room. False with the reason in Error().
  // With `audio` the sounds are read and played on the silent output device (as -headless does).
  bool Boot(const std::string& dataFile = "", bool audio = false);
  const std::string& Error() const { return m_error; }
  // What the loader and the game printed (progress, debug and output consoles) since Boot.
  std::string Console();

  // Runs frames back to back; false once the game has ended.
  bool Step(int frames = 1);
  // Runs the Draw Begin, Draw, Draw End and then the Draw GUI events of every active instance,
  // in the frame drawer's order (the driver's frames run with no drawing device, so they draw nothing).
  void DrawEvents();
  // The two halves of DrawEvents: the room's Draw Begin, Draw and Draw End, then the Draw GUI.
  void DrawWorldEvents();
  void DrawGuiEvents();
  // Steps until the current room is `room` (at most `frames` frames); true when it got there.
  bool StepUntilRoom(const char* room, int frames);
  bool Running() const;

  // The input of the frames that follow. False when a device with input in it cannot be
  // injected in this runtime (its seam in InputInjection() is empty).
  bool SetInput(const FrameInput& input);
  // The driver's frames draw nothing, and it is the frame's drawing that records where the room's
  // views stand, so by default a window position is a room position (as in a room without views,
  // scaled to the room's size). With this on, every frame ends by recording the views as a drawn
  // frame does, so the mouse reaches the room through the views a player sees, from the next
  // frame on. Off again at shutdown.
  void MapMouseThroughViews(bool on) { m_viewsMapMouse = on; }

  // Calls a runtime builtin by name (self and other: none); undefined when it is not registered.
  GameValue Call(const char* builtin, std::vector<GameValue> args = {});
  // The same with the instance `self` (an id) as self and other.
  GameValue CallAs(int32_t self, const char* builtin, std::vector<GameValue> args = {});
  // Calls a game script (bdl_Script_<script>) directly, as game code does, with the instance
  // `self` (an id) as self and other, or the global object when self is 0.
  GameValue CallScript(const char* script, std::vector<GameValue> args = {}, int32_t self = 0);
  // Creates an instance of the object (by name) at depth 0 with its Create event; its id.
  int32_t Create(const char* object, double x, double y);
  GameValue Global(const char* name);
  void SetGlobal(const char* name, const GameValue& value);
  GameValue InstanceVar(int32_t id, const char* name);
  void SetInstanceVar(int32_t id, const char* name, const GameValue& value);
  // The active instances of an object (by name), by id, in instance order.
  std::vector<int32_t> Instances(const char* object);
  // Every active instance by id, in instance order, and the name of an instance's object ("" for
  // no instance).
  std::vector<int32_t> AllInstances();
  std::string ObjectName(int32_t id);

  int32_t Room() const;
  std::string RoomName() const;
  // Asks for a room change as room_goto does; it happens at the end of the next frame.
  void GotoRoom(const char* room);

  // Modal dialogs (show_message, show_question) are the window's message boxes: the buttons the
  // next ones answer with, oldest first (0 is the first button, OK or Yes; 1 is No; with none
  // queued a box answers 0), and the texts of the boxes shown since Boot.
  void AnswerDialogs(const std::vector<int32_t>& buttons);
  std::vector<std::string> DialogTexts() const;
  // The folder of this boot's save area (a fresh temporary folder per boot).
  const std::string& SaveArea() const { return m_saveArea; }

  // Stand-ins registered for this boot, and what those without an engine side were given:
  // "layer_force_draw_depth" -> "force:depth", "effect_create_above" -> "kind:x:y:size:colour".
  static const std::vector<std::string>& StandIns();
  static std::map<std::string, std::vector<std::string>>& Recorded();

 private:
  // Runs the Draw events of these subtypes on every active instance, in order.
  void DrawPass(std::initializer_list<int> subtypes);
  void Shutdown();
  bool m_booted = false;
  bool m_viewsMapMouse = false;
  FrameInput m_input;
  std::string m_error;
  std::string m_saveArea, m_previousSaveArea;
};
