// The platform family: stubs, digests, base64, URLs through a recording opener, analytics
// pairs, the network check, the pause event, the machine's description map and cloud saves.
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"
#include "runtime/input/io_state.h"
#include "runtime/input/virtual_keys.h"
#include "tests/files/files_fixture.h"
#include "tests/support/builtin_call.h"

namespace {

using testcall::Call;
using testcall::Raised;
using testcall::Val;

// The list is a function-local static, built on first use and shared by the opener below and the
// tests that compare it. It outlives each test, so SetUp has to clear it.
std::vector<std::string>& Opened() {
  static std::vector<std::string> urls;
  return urls;
}
// Stores a copy of the text, so the pointer need only be valid during the call. The true it
// returns counts as a started opener, which url_open answers with 0.
bool RecordOpen(const char* url) {
  Opened().push_back(url);
  return true;
}

class PlatformTest : public FileAreas {
 protected:
  // The function table is emptied before the platform's functions go in, so a test that needs
  // another family, such as the grids, registers it itself. The hooks go back to their defaults
  // before the recorder is set, so nothing an earlier test put there stays.
  void SetUp() override {
    FileAreas::SetUp();
    BuiltinFunction_Clear();
    Platform_RegisterBuiltins();
    Platform_RegisterWindows8Builtins();
    Platform_Hooks() = PlatformHooks{};
    Platform_Hooks().openUrl = RecordOpen;
    Opened().clear();
    OS_ResetPauseEvent();
    DebugConsole().StartCapture();
  }
  // Ends the capture begun in SetUp and drops the hooks, which may point at a lambda of the test
  // just run. Freeing all data structures here is what lets the tests leave their maps and grids
  // undestroyed.
  void TearDown() override {
    DebugConsole().TakeCapture();
    Platform_Hooks() = PlatformHooks{};
    DS_FreeAll();
    FileAreas::TearDown();
  }
};

TEST_F(PlatformTest, StubsAnswerTheirFixedValuesWhateverTheArguments) {
  struct Case {
    const char* name;
    std::vector<Val> args;
    double real;
    const char* line;  // the debug console's line, or ""
  } cases[] = {
      {"xboxone_get_user_count", {1.0, "x"}, -1, ""},
      {"psn_account_id_for_pad", {0.0}, -1, ""},
      {"switch_mask_profanity", {}, -1, ""},
      {"achievement_login", {3.0}, 0, ""},
      {"winphone_tile_title", {"t"}, 0, ""},
      {"extension_stubfunc_real", {}, 0, ""},
      {"win8_search_disable", {}, 0, "Windows8 functionality not supported\n"},
      {"uwp_appbar_enable", {1.0}, 0, "Windows UWP functionality not supported\n"},
  };
  // Each case starts a capture of its own, so its line is compared whole and an unexpected line
  // from a silent stub fails too. The kind is checked apart from the number.
  for (Case& c : cases) {
    DebugConsole().StartCapture();
    const Val r = Call(c.name, c.args);
    EXPECT_EQ(r.v.Kind(), VALUE_REAL) << c.name;
    EXPECT_EQ(r.Real(), c.real) << c.name;
    EXPECT_EQ(DebugConsole().TakeCapture(), c.line) << c.name;
  }
  EXPECT_EQ(Call("extension_stubfunc_string").Text(), "");
  EXPECT_EQ(Call("url_get_domain", {"anything"}).Text(), "localhost");
  EXPECT_EQ(Call("code_is_compiled").Real(), 1);
  EXPECT_EQ(Call("device_get_tilt_z").Real(), 0);
  EXPECT_EQ(Call("os_check_permission", {"camera"}).Real(), 0);
}

TEST_F(PlatformTest, DigestsAndBase64MatchThePublishedValues) {
  // The file holds the same three bytes as the string cases, so md5_file and sha1_file must give
  // the digests of md5_string_utf8 and sha1_string_utf8.
  WriteFile(S + "abc.txt", "abc");
  struct Case {
    const char* name;
    const char* arg;
    const char* digest;
  } cases[] = {
      {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
      // 61 00 62 00 63 00
      {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
      {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
      // U+1F600 as its low 16 bits, then the bits above them: 00 F6 01 00
      {"md5_string_unicode", "\xF0\x9F\x98\x80", "3a027bf5e5541e10f98dc576cc42b991"},
      {"md5_file", "abc.txt", "900150983cd24fb0d6963f7d28e17f72"},
      {"sha1_file", "abc.txt", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"md5_file", "missing.txt", ""},
      {"base64_encode", "hello", "aGVsbG8="},
      {"base64_decode", "aGVsbG8=", "hello"},
      {"base64_decode", "YQBi", "a"},  // the string ends at the first zero byte
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, {c.arg}).Text(), c.digest) << c.name << "(" << c.arg << ")";
}

TEST_F(PlatformTest, UrlOpenNormalisesAndRefusesFileAndScriptSchemes) {
  WriteFile(B + "manual.html", "<p>");
  // The literal holds one backslash, which becomes a slash. The doubled slash after the host
  // shrinks to one, while the pair after "https:" stays.
  EXPECT_EQ(Call("url_open", {"https://example.org//docs\\page"}).Real(), 0);
  EXPECT_EQ(Call("url_open_ext", {"mailto:someone@example.org", "_blank"}).Real(), 0);
  EXPECT_EQ(Call("url_open", {"manual.html"}).Real(), 0);  // a bundle file
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/docs/page", "mailto:someone@example.org",
                                                "file:/" + B + "manual.html"}));
  struct Refusal {
    std::vector<Val> args;
    const char* error;
  } refusals[] = {
      {{"JaVaScRiPt:alert(1)"}, "Requested URI protocol is not supported."},
      {{"FILE:/etc/passwd"}, "Requested URI protocol is not supported."},
      {{"no_such_page.html"},
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file."},
      {{"https://a/", "b"}, "Illegal argument count"},
      {{}, "Illegal argument count"},
      {{1.0}, "Illegal argument type"},
  };
  // The mixed-case and upper-case schemes get the same refusal, so the match must ignore case. The
  // page name has no scheme and no file behind it, unlike manual.html above, so it gets the longer
  // message.
  for (Refusal& r : refusals) EXPECT_EQ(Raised("url_open", r.args), r.error);
  EXPECT_EQ(Opened().size(), 3u);  // nothing more was opened
  // An opener that does not start answers 1 with its line; the desktop opener is never handed a
  // text it would read as an option.
  Platform_Hooks().openUrl = [](const char*) { return false; };
  EXPECT_EQ(Call("url_open", {"https://example.org/"}).Real(), 1);
  // This capture has run since SetUp, over all the calls above, so the line is searched for in it
  // and not compared with the whole.
  EXPECT_NE(DebugConsole().TakeCapture().find("OpenURL: ShellExecute failed.\n"), std::string::npos);
  Platform_Hooks().openUrl = nullptr;
  EXPECT_EQ(Call("url_open", {"--help:x"}).Real(), 1);
}

TEST_F(PlatformTest, AnalyticsPairsAreChecked) {
  // Raised gives the error's text, or an empty one when the call went through. After the event
  // name come pairs: "score" with 5.0 is complete, and the trailing "lone" without a number is
  // accepted.
  EXPECT_EQ(Raised("analytics_event_ext", {"level", "score", 5.0, "lone"}), "");
  EXPECT_EQ(Raised("analytics_event_ext", {"start"}), "");
  // Here 1.0 stands where a pair's string belongs, which is the error.
  EXPECT_EQ(Raised("analytics_event_ext", {"level", 1.0, 2.0}),
            "malformed analytics parameter must be string, number pair");
}

TEST_F(PlatformTest, NetworkCheckTakesModesZeroToThreeAndAnswersABool) {
  // Whether there is a connection depends on the machine running the test, so the kind of the
  // answer is checked and not its value.
  EXPECT_EQ(Call("os_is_network_connected").v.Kind(), VALUE_BOOL);
  EXPECT_EQ(Call("os_is_network_connected", {3.0}).v.Kind(), VALUE_BOOL);
  EXPECT_EQ(Raised("os_is_network_connected", {7.0}),
            "os_is_network_connected called with unsupported attempt_connection parameter (7)\n");
}

TEST_F(PlatformTest, APauseRequestHoldsForExactlyTheNextFrame) {
  // Four updates run in this test, and the capture at the end must hold exactly two lines. The
  // first update has no request and the last has no pause left to end, so both must stay silent.
  OS_UpdatePauseEvent();
  EXPECT_EQ(Call("os_is_paused").Real(), 0);
  OS_RequestPauseEvent();
  EXPECT_EQ(Call("os_is_paused").Real(), 0);  // not before the next input step
  OS_UpdatePauseEvent();
  EXPECT_EQ(Call("os_is_paused").Real(), 1);
  OS_UpdatePauseEvent();
  EXPECT_EQ(Call("os_is_paused").Real(), 0);
  OS_UpdatePauseEvent();
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "Pause event has been registered for this frame\nPause event has been unregistered\n");
}

TEST_F(PlatformTest, InfoMapAndCloudSaves) {
  const int32_t map = int32_t(Call("os_get_info").Real());
  {
    // The lock covers the lookups and the reads through the entries they return. The block ends it
    // before the cloud functions are called.
    DsLockScope ds;
    CDS_Map* m = DSMap_Get(map);
    ASSERT_NE(m, nullptr);
    // Gives the entry, or null for a missing key, so each use below is preceded by an ASSERT that
    // leaves the test before a null is read.
    auto find = [&](const char* key) {
      Val k(key);
      return m->Find(k.v);
    };
    ASSERT_NE(find("is64bit"), nullptr);
    EXPECT_EQ(find("is64bit")->value.val, 1);
    ASSERT_NE(find("video_d3d11_device"), nullptr);
    EXPECT_EQ(find("video_d3d11_device")->value.Kind(), VALUE_PTR);
    ASSERT_NE(find("udid"), nullptr);
    EXPECT_EQ(find("udid")->value.Kind(), VALUE_STRING);
  }
  // Cloud saves answer the request counter (0: no service here) and never deliver.
  EXPECT_EQ(Call("cloud_string_save", {"data", "slot 1"}).Real(), 0);
  EXPECT_EQ(Raised("cloud_string_save", {"data"}), "Illegal argument count");
  EXPECT_EQ(Raised("cloud_file_save", {1.0, 2.0}), "Illegal argument type");
  // A file that can't be opened gets the same 0 as a save that was accepted, so the console line
  // is the only sign of the failure.
  EXPECT_EQ(Call("cloud_file_save", {"missing.sav", "d"}).Real(), 0);
  EXPECT_NE(DebugConsole().TakeCapture().find("ERROR!!! :: Failed to open file: missing.sav\n"), std::string::npos);
  // What a cloud service's completion would deliver: description first, then the payload.
  const char bytes[] = "slot 1payload";
  // 13 is the length of the whole buffer without its closing zero, and 6 is the length of the
  // description. "slot 1" is the first 6 bytes, and the remaining 7 are "payload".
  CloudCompletion done{4, 0, reinterpret_cast<const uint8_t*>(bytes), 13, 6};
  int32_t event = -1;
  EXPECT_EQ(CloudFuncAsync(&done, &event), 67);
  DsLockScope ds;
  CDS_Map* m = DSMap_Get(event);
  ASSERT_NE(m, nullptr);
  Val result("resultString"), description("description"), error("errorString");
  EXPECT_EQ(std::string(RValue::GetString(m->Find(result.v)->value)), "payload");
  EXPECT_EQ(std::string(RValue::GetString(m->Find(description.v)->value)), "slot 1");
  // With this completion the errorString entry holds the number 0, not a text, so it is read as a
  // number.
  EXPECT_EQ(m->Find(error.v)->value.val, 0);
}

}  // namespace

namespace {

// The mouse is device 0: its buttons and positions as the window's messages left them, through
// the input state's entry points; the room mapping is the window's own (no link installed:
// positions as they are). Devices outside 0-9 read 0.
TEST_F(PlatformTest, DeviceButtonsAndPositionsComeFromTheInputState) {
  // The window's messages are reported first and IO_Step then makes them the state of the frame,
  // so the checks come after the step.
  IO_Init();
  IO_OnMouseMove(12, 34);
  IO_OnMouseButtonDown(1, 12, 34);
  IO_Step();
  EXPECT_EQ(Call("device_mouse_check_button", {0.0, 1.0}).Real(), 1);
  // Button -1 is answered for whichever button went down, here button 1.
  EXPECT_EQ(Call("device_mouse_check_button_pressed", {0.0, -1.0}).Real(), 1);
  EXPECT_EQ(Call("device_mouse_check_button_released", {0.0, 1.0}).Real(), 0);
  EXPECT_EQ(Call("device_mouse_check_button", {0.0, 2.0}).Real(), 0);
  EXPECT_EQ(Call("device_mouse_check_button", {1.0, 1.0}).Real(), 0);
  EXPECT_EQ(Call("device_mouse_raw_x", {0.0}).Real(), 12);
  EXPECT_EQ(Call("device_mouse_raw_y", {0.0}).Real(), 34);
  EXPECT_EQ(Call("device_mouse_x", {0.0}).Real(), 12);
  EXPECT_EQ(Call("device_mouse_y", {0.0}).Real(), 34);
  for (double device : {-1.0, 10.0}) {
    EXPECT_EQ(Call("device_mouse_raw_x", {device}).Real(), 0) << device;
    EXPECT_EQ(Call("device_mouse_raw_y", {device}).Real(), 0) << device;
  }
  // The release needs a step of its own: after it the button reads as released and no longer as
  // held.
  IO_OnMouseButtonUp(1, 12, 34);
  IO_Step();
  EXPECT_EQ(Call("device_mouse_check_button_released", {0.0, 1.0}).Real(), 1);
  EXPECT_EQ(Call("device_mouse_check_button", {0.0, 1.0}).Real(), 0);
  IO_Shutdown();
}

TEST_F(PlatformTest, VirtualKeysTakeTheFirstFreeRecord) {
  // The records are shared by the whole process, so the test empties them before it counts handles
  // and again when it is done.
  VirtualKey_DeleteAll();
  EXPECT_EQ(Call("virtual_key_add", {10.0, 20.0, 30.0, 40.0, 65.0}).Real(), 1);
  EXPECT_EQ(Call("virtual_key_add", {0.0, 0.0, 8.0, 8.0, 66.0}).Real(), 2);
  // The same pointer is read after show and hide, so both must change the record in place.
  const VirtualKey* k = VirtualKey_FromHandle(1);
  EXPECT_EQ(k->flags, VKEY_IN_USE);
  // The arguments are left, top, width, height and key, while the record keeps edges: 10 + 30 = 40
  // and 20 + 40 = 60.
  EXPECT_EQ(k->right, 40);
  EXPECT_EQ(k->bottom, 60);
  EXPECT_EQ(k->key, 65);
  Call("virtual_key_show", {1.0});
  EXPECT_EQ(k->flags, VKEY_IN_USE | VKEY_VISIBLE);
  Call("virtual_key_hide", {1.0});
  EXPECT_EQ(k->flags, VKEY_IN_USE);
  Call("virtual_key_delete", {1.0});
  EXPECT_EQ(Call("virtual_key_add", {1.0, 1.0, 1.0, 1.0, 67.0}).Real(), 1);  // the freed record again
  // Handles run from 1 to kVirtualKeyCount, so 0 and the count plus one are the nearest values
  // outside.
  for (double handle : {0.0, -3.0, double(kVirtualKeyCount + 1)})
    EXPECT_EQ(Raised("virtual_key_show", {handle}), "Illegal virtual key handle") << handle;
  // Handles 1 and 2 are taken by now, so starting at 3 fills exactly the records that are left.
  for (int32_t i = 3; i <= kVirtualKeyCount; ++i) Call("virtual_key_add", {0.0, 0.0, 1.0, 1.0, 1.0});
  EXPECT_EQ(Call("virtual_key_add", {0.0, 0.0, 1.0, 1.0, 1.0}).Real(), -1);  // all in use
  VirtualKey_DeleteAll();
}

// Release mode binds the unchecked grid reader (a cell outside the grid reads as undefined
// without the out-of-bounds line) and the unchecked vertex writers; off binds the checked ones.
TEST_F(PlatformTest, ReleaseModeSwapsTheGridAndVertexRoutines) {
  DS_RegisterBuiltins();
  VertexBuffer_RegisterBuiltins();
  // Starts from the checked grid reader, whatever mode was set before, so the first out-of-bounds
  // read must print its line.
  DS_SetGridAccessors(true);
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("vertex_position", &id));
  const auto checkedWriter = BuiltinFunction_Entry(id)->routine;
  const Val grid = Call("ds_grid_create", {2.0, 2.0});
  // Reads cell (5, 5) of a 2 by 2 grid and returns what that one read printed. The answer must be
  // undefined in both modes, so only the line tells the two readers apart.
  auto outOfBoundsLine = [&grid] {
    OutputConsole().StartCapture();
    const Val cell = Call("ds_grid_get", {grid, 5.0, 5.0});
    EXPECT_EQ(cell.v.Kind(), VALUE_UNDEFINED);
    return OutputConsole().TakeCapture();
  };
  EXPECT_EQ(outOfBoundsLine(), "Grid 0, index out of bounds reading [5,5] - size is [2,2]\n");

  Call("bdl_release_mode", {1.0});
  EXPECT_EQ(outOfBoundsLine(), "");
  EXPECT_NE(BuiltinFunction_Entry(id)->routine, checkedWriter);

  // Switching off must bring back the very routine noted at the start. It also leaves the checked
  // routines in place for the tests that follow.
  Call("bdl_release_mode", {0.4});  // below one half: off
  EXPECT_NE(outOfBoundsLine(), "");
  EXPECT_EQ(BuiltinFunction_Entry(id)->routine, checkedWriter);
}

}  // namespace
