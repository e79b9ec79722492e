// The live wallpaper: its configuration definition and subscriptions, and its link to a test
// companion on loopback (the messages in order, updates applied, bad and partial messages).
#include <fcntl.h>
#include <json-c/json.h>
#include <poll.h>

#include <chrono>
#include <map>
#include <cstring>
#include <thread>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/json/json.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/net/sockets/socket.h"
#include "tests/support/builtin_call.h"
#include "tests/support/loopback_port.h"
#include "tests/support/object_world.h"
#include "tests/support/test_waits.h"

namespace {

using testcall::Call;
using testcall::Raised;
using testcall::Val;

// A value from JSON text.
Val Json(const char* text) {
  Val v;
  // The check is not fatal: a parse failure is recorded with its text and the test goes on with
  // whatever the value holds.
  EXPECT_TRUE(Json_ParseText(v.v, text)) << text;
  return v;
}

// JSON text in one form: object members sorted by name, numbers as %g.
std::string CanonOf(json_object* j) {
  char number[64];
  switch (json_object_get_type(j)) {
    case json_type_null: return "null";
    case json_type_boolean: return json_object_get_boolean(j) ? "true" : "false";
    case json_type_double:
    case json_type_int:
      // %g drops the decimal point of a whole number, so 3 and 3.0 both give "3". It keeps six
      // significant digits, so 1234567 would come out as 1.23457e+06.
      snprintf(number, sizeof number, "%g", json_object_get_double(j));
      return number;
    case json_type_string: return std::string("\"") + json_object_get_string(j) + "\"";
    case json_type_array: {
      std::string out = "[";
      for (size_t i = 0; i < json_object_array_length(j); ++i)
        out += (i ? "," : "") + CanonOf(json_object_array_get_idx(j, i));
      return out + "]";
    }
    case json_type_object: {
      // The map puts the keys in order, so {"b":1,"a":2} and {"a":2,"b":1} end as the same text.
      std::map<std::string, std::string> members;
      json_object_object_foreach(j, key, value) members[key] = CanonOf(value);
      std::string out = "{";
      // The size is 1 only while the text is just the opening brace, so a comma precedes every
      // member except the first.
      for (const auto& [key, value] : members) out += (out.size() > 1 ? "," : "") + std::string("\"") + key + "\":" + value;
      return out + "}";
    }
  }
  return "?";
}
// Lets a test compare messages whose spacing or member order is not fixed: {"b": 1.0, "a": 2}
// becomes {"a":2,"b":1}. Text that does not parse comes back marked, so the failed comparison
// shows it. The bare text null is marked too, because json-c represents it as a null pointer.
std::string Canon(const std::string& text) {
  json_object* j = json_tokener_parse(text.c_str());
  if (!j) return "(not JSON: " + text + ")";
  std::string out = CanonOf(j);
  json_object_put(j);
  return out;
}

// The text of a variable's value as JSON in the one form ("" when the variable gives none).
std::string Variable(const char* name) {
  const BuiltinVariableTable t = Wallpaper_BuiltinVariables();
  for (int32_t i = 0; i < t.count; ++i) {
    if (strcmp(t.entries[i].name, name) != 0) continue;
    Val out;
    // An unset variable and a name missing from the table both give "", so a test that expects ""
    // does not prove the name exists.
    if (!t.entries[i].getter(nullptr, INT32_MIN, &out.v)) return "";
    json_object* json = Json_FromValue(out.v);
    std::string text = CanonOf(json);
    json_object_put(json);
    return text;
  }
  return "";
}

// The companion: a TCP server on loopback, one connection, length-prefixed messages.
class Companion {
 public:
  Companion() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so bind takes any free one. getsockname below reads back which it was,
    // and tests running side by side do not compete for a fixed port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    // Once the socket listens, the kernel completes connections by itself. That lets Link call
    // Connect and then Accept on the same thread without a deadlock.
    listen(listener_, 1);
  }
  ~Companion() {
    if (peer_ >= 0) close(peer_);
    close(listener_);
  }
  // The runner's connection, which comes at once (the bound is a hang guard only).
  bool Accept() {
    pollfd p{listener_, POLLIN, 0};
    // Without this wait, accept would block for good if the runner never connected.
    if (poll(&p, 1, kTestHangSeconds * 1000) <= 0) return false;
    peer_ = accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
  }
  void SendRaw(const std::string& bytes) { ASSERT_EQ(send(peer_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
  // The prefix is the text's length as four bytes in the machine's own order, not counting itself:
  // "abc" is sent as 3, 0, 0, 0, then the letters on a little-endian machine. Next reads it back
  // the same way.
  static std::string Frame(const std::string& text) {
    const uint32_t n = uint32_t(text.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + text;
  }
  void Send(const std::string& text) { SendRaw(Frame(text)); }
  // The next message, while `step` keeps the runner going; "" when the link closed, or when none
  // came after kTestHangSeconds (a hang guard only).
  std::string Next(const std::function<void()>& step) {
    const auto end = Test_HangDeadline();
    while (std::chrono::steady_clock::now() < end) {
      if (buffer_.size() >= 4) {
        uint32_t n;
        memcpy(&n, buffer_.data(), 4);
        // A frame is taken only when whole. With 10 bytes buffered and a length of 3, the first 7
        // go out and the other 3 stay as the start of the next message.
        if (buffer_.size() >= 4 + n) {
          std::string text = buffer_.substr(4, n);
          buffer_.erase(0, 4 + n);
          return text;
        }
      }
      pollfd p{peer_, POLLIN, 0};
      // The link runs on this same thread, so the wait is short: a blocking read here would keep
      // step from running, and the awaited message would never be sent.
      if (poll(&p, 1, 10) > 0) {
        char chunk[4096];
        const ssize_t got = recv(peer_, chunk, sizeof chunk, 0);
        if (got > 0) buffer_.append(chunk, size_t(got));
        if (got == 0) return "";
      }
      step();
    }
    return "";
  }

  int port = 0;

 private:
  int listener_ = -1;
  int peer_ = -1;
  // Bytes received but not yet returned. They outlive a call of Next, so when two messages arrive
  // in one read the second is returned by the next call, without a step.
  std::string buffer_;
};

// Gives each test a reset wallpaper, freshly registered builtins and captured consoles. No link
// exists until a test calls Link or starts the manager itself, and nothing moves on it unless the
// test steps it.
class Wallpaper : public testing::Test {
 protected:
  void SetUp() override {
    ObjectWorld_SetUp();
    Wallpaper_Reset();
    BuiltinFunction_Clear();
    Wallpaper_RegisterBuiltins();
    DebugConsole().StartCapture();
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    OutputConsole().TakeCapture();
    // The startup flags are shared by the whole process, so a test that turned the mode on must
    // not leave it on for the next one.
    Runner_StartupFlags().liveWallpaper = false;
    Wallpaper_Reset();
    ObjectWorld_TearDown();
  }
  // Runs the link's per-frame step.
  static void Step() { Wallpaper_Process(); }
  // Starts the link in live-wallpaper mode against the companion.
  void Link(Companion& c) {
    Runner_StartupFlags().liveWallpaper = true;
    // The manager is started first, then pointed at the companion. Any socket it already has is
    // dropped, so that Connect uses the new host and port.
    NetworkManager_Start();
    NetworkManager_Get()->host = "127.0.0.1";
    NetworkManager_Get()->port = c.port;
    NetworkManager_Get()->DropSocket();
    NetworkManager_Get()->Connect();
    ASSERT_TRUE(c.Accept());
  }
  // Steps the link until the condition holds (false only after kTestHangSeconds).
  static bool Until(const std::function<bool()>& condition) {
    const auto end = Test_HangDeadline();
    // The condition is tried before the first step and again after each one, so it may run many
    // times, and a condition that already holds costs no step.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

// Written in the form CanonOf gives, with sorted members, so it can be compared directly. The
// definition's true appears as 1, its section becomes a nested object, and the entry without a
// name adds nothing.
const std::string kConfig = R"({"colours":{"bg":3},"flag":1,"title":"dawn"})";
const char* kDefinition =
    R"([{"type": "section", "name": "colours", "children": [{"name": "bg", "value": 3}]},)"
    R"( {"name": "flag", "value": true}, {"name": "title", "value": "dawn"}, {"label": "ignored"}])";

TEST_F(Wallpaper, TheDefinitionBuildsTheConfiguration) {
  EXPECT_EQ(Variable("wallpaper_config"), "");  // nothing set yet
  Val definition = Json(kDefinition);
  Call("wallpaper_set_config", {definition});
  EXPECT_EQ(Variable("wallpaper_config"), kConfig);
  // The definition goes to the companion as json_stringify writes it.
  json_object* written = Json_FromValue(definition.v);
  EXPECT_EQ(Canon(Wallpaper_DefinitionText()), R"({"type":"config_definition","value":)" + CanonOf(written) + "}");
  json_object_put(written);
  EXPECT_EQ(Raised("wallpaper_set_config", {3}), "Error in LiveWallpaper config definition. Expected array.");
  // Each case is refused at a different place: an array member, a section's children, and the
  // value of a named property.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {"[3]", "Error in LiveWallpaper config definition. Array members should be objects."},
      {R"([{"type": "section", "name": "s", "children": 4}])",
       "Error in LiveWallpaper config definition. Expected array in children property in section."},
      {R"([{"name": "list", "value": [1, 2]}])",
       "Error in LiveWallpaper config definition. Unsupported value of property 'list' of kind '2'."},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised("wallpaper_set_config", {Json(c.json)}), c.message) << c.json;
  // A refused definition leaves the configuration as it was.
  EXPECT_EQ(Variable("wallpaper_config"), kConfig);
}

TEST_F(Wallpaper, SubscriptionsAreNamesAndTheMouseOneHooksOnce) {
  EXPECT_EQ(Raised("wallpaper_set_subscriptions", {Json(R"(["weather", 3])")}),
            "Error in LiveWallpaper subscriptions definition. Array members should be strings.");
  // Checked after the refused list, so it also shows that a refusal leaves the runner as it was.
  EXPECT_FALSE(Wallpaper_TimerDriven());
  OutputConsole().StartCapture();
  Call("wallpaper_set_subscriptions", {Json(R"(["weather", "desktop_mouse"])")});
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "LiveWallpaper: mouse input enabled\n#######!!!!!####### Hooking Mouse Input\n");
  EXPECT_TRUE(Wallpaper_TimerDriven());
  EXPECT_EQ(Canon(Wallpaper_SubscriptionsText()),
            R"({"type":"subscriptions","value":{"subscriber":"win_runner","subscriptions":["weather","desktop_mouse"]}})");
  // This variable holds an empty object before any data has come, while wallpaper_config gives
  // nothing until it is set.
  EXPECT_EQ(Variable("wallpaper_subscription_data"), "{}");
}

TEST_F(Wallpaper, TheCompanionHearsTheSettingsAndChangesThem) {
  Companion c;
  Link(c);
  Call("wallpaper_set_config", {Json(kDefinition)});
  Call("wallpaper_set_subscriptions", {Json(R"(["weather"])")});
  // Nothing has been read yet, so the messages come in the order of the calls: definition and
  // configuration from the first, subscriptions from the second.
  const std::string definition = c.Next(Step);
  EXPECT_EQ(definition, Wallpaper_DefinitionText());
  EXPECT_EQ(Canon(c.Next(Step)), R"({"type":"config","value":)" + kConfig + "}");
  EXPECT_EQ(c.Next(Step), Wallpaper_SubscriptionsText());
  // "connected" is answered with the definition, the configuration and the subscriptions.
  c.Send(R"({"type": "connected"})");
  EXPECT_EQ(c.Next(Step), definition);
  EXPECT_EQ(Canon(c.Next(Step)), R"({"type":"config","value":)" + kConfig + "}");
  EXPECT_EQ(c.Next(Step), Wallpaper_SubscriptionsText());
  // An update replaces the configuration; the data of a subscription arrives the same way.
  c.Send(R"({"type": "config_update", "value": {"flag": 0, "title": "dusk"}})");
  // The update has no "colours", and the result has none either, which shows that the old
  // configuration is replaced and not merged.
  ASSERT_TRUE(Until([] { return Variable("wallpaper_config") == R"({"flag":0,"title":"dusk"})"; }))
      << Variable("wallpaper_config");
  c.Send(R"({"type": "subscription_data", "value": {"weather": "rain"}})");
  ASSERT_TRUE(Until([] { return Variable("wallpaper_subscription_data") == R"({"weather":"rain"})"; }));
  // A reset goes back to the configuration the definition made, and sends it.
  c.Send(R"({"type": "config_reset"})");
  EXPECT_EQ(Canon(c.Next(Step)), R"({"type":"config","value":)" + kConfig + "}");
}

TEST_F(Wallpaper, BadMessagesAreLoggedAndPartialOnesWait) {
  Companion c;
  Link(c);
  Call("wallpaper_set_config", {Json(kDefinition)});
  // These two are read first so that the link is known to work before the bad messages go out.
  for (int i = 0; i < 2; ++i) c.Next(Step);  // the definition and the configuration
  DebugConsole().StartCapture();
  // Four kinds of bad message: text that is not JSON, JSON that is not an object, an update whose
  // value is no object, and an unknown type.
  c.Send("this is not JSON");
  c.Send("[1, 2]");
  c.Send(R"({"type": "config_update", "value": 5})");
  c.Send(R"({"type": "something_else", "value": 5})");
  // Each try takes what was logged since the last one and starts a new capture. The pieces are
  // joined in a static string, because the awaited text may come in any of them and the lambda
  // keeps nothing between calls.
  ASSERT_TRUE(Until([] {
    const std::string said = DebugConsole().TakeCapture();
    static std::string all;
    all += said;
    DebugConsole().StartCapture();
    return all.find("Expected object as argument.") != std::string::npos;
  }));
  EXPECT_EQ(Variable("wallpaper_config"), kConfig);
  // A message that arrives in three parts is handled once it is whole.
  const std::string frame = Companion::Frame(R"({"type": "config_update", "value": {"n": 1}})");
  // There is no condition to wait for while nothing should happen, so the link gets a fixed twenty
  // steps, spread over at least 40 ms.
  auto steps = [] {
    for (int i = 0; i < 20; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  // The cuts fall at bytes 2 and 12: first half of the length prefix, then its other half with
  // eight bytes of text, then the rest.
  c.SendRaw(frame.substr(0, 2));
  steps();  // reads what came
  c.SendRaw(frame.substr(2, 10));
  steps();
  EXPECT_EQ(Variable("wallpaper_config"), kConfig);
  c.SendRaw(frame.substr(12));
  ASSERT_TRUE(Until([] { return Variable("wallpaper_config") == R"({"n":1})"; })) << Variable("wallpaper_config");
}

TEST_F(Wallpaper, PingsGoOutEveryIntervalAndAnOverlongMessageEndsTheLink) {
  Companion c;
  Link(c);
  NetworkManager_Get()->interval = 0;  // a ping every step
  EXPECT_EQ(c.Next(Step), R"({"type": "ping"})");
  // A huge interval stops the pings, so only the message below can affect the link.
  NetworkManager_Get()->interval = 1'000'000'000;
  // As a little-endian length these bytes are 0x7fffffff, or 2147483647. The link must end on
  // seeing the length instead of waiting for that much text.
  c.SendRaw(std::string("\xff\xff\xff\x7f", 4) + "xx");
  ASSERT_TRUE(Until([] { return NetworkManager_Get()->socket == nullptr; }));
}

TEST_F(Wallpaper, WithoutACompanionNothingFails) {
  Runner_StartupFlags().liveWallpaper = true;
  NetworkManager_Start();
  NetworkManager_Get()->host = "127.0.0.1";
  // Nothing listens on this port, so the attempts to connect find no companion.
  NetworkManager_Get()->port = Loopback_FreePort();
  NetworkManager_Get()->DropSocket();
  NetworkManager_Get()->interval = 0;
  DebugConsole().StartCapture();
  for (int i = 0; i < 20; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The configuration is built locally, so setting it works without a link.
  Call("wallpaper_set_config", {Json(kDefinition)});
  EXPECT_NE(DebugConsole().TakeCapture().find("Connecting to 127.0.0.1:"), std::string::npos);
  EXPECT_EQ(Variable("wallpaper_config"), kConfig);
}

TEST_F(Wallpaper, TheLinkGoesToLoopbackAddressesOnly) {
  Runner_StartupFlags().liveWallpaper = true;
  NetworkManager_Start();
  NetworkManager* m = NetworkManager_Get();
  m->DropSocket();
  m->host = "192.0.2.1";  // a documentation address, never this machine
  DebugConsole().StartCapture();
  m->Connect();
  EXPECT_EQ(m->socket, nullptr);
  EXPECT_NE(DebugConsole().TakeCapture().find("192.0.2.1 is not a loopback address"), std::string::npos);
  // The same manager is used again, which shows that a refused host does not stop it from
  // connecting to an allowed one, here given by name.
  m->host = "localhost";
  m->Connect();
  EXPECT_NE(m->socket, nullptr);
  m->DropSocket();
}

}  // namespace
