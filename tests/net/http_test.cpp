// The HTTP client and builtins against a real server on 127.0.0.1 (tests/support), and the
// request list's delivery walk. Events are "fired" into a record of their maps here; the
// objects' pass (tests/world) and the product wiring (tests/shell) run the same walk.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_builtins.h"
#include "runtime/net/http_client.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/network_settings.h"
#include "tests/files/files_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/http_test_server.h"
#include "tests/support/meter_scope.h"
#include "tests/support/loopback_port.h"
#include "tests/support/test_waits.h"

namespace {

using testcall::Call;
using testcall::Val;
using Fields = std::map<std::string, std::string>;

// Taken before any test makes a record.
const int32_t g_firstId = Http_NextRequestId();

std::string ValueText(const RValue& v) {
  if (v.Kind() == VALUE_STRING) return RValue::GetString(v);
  char buf[64];
  snprintf(buf, sizeof buf, "%.0f", RValue_ToReal(const_cast<RValue*>(&v)));
  return buf;
}

Fields MapFields(int32_t index) {
  Fields out;
  DsLockScope ds;
  if (CDS_Map* m = DSMap_Get(index))
    m->ForEach([&](const DSMapEntry* e) { out[ValueText(e->key)] = ValueText(e->value); });
  return out;
}

// What the recording pass saw: each event's subtype and map, and the response-header map of
// finished HTTP results (read during the event, as a game would).
struct Fired {
  int32_t subtype;
  Fields map;
  Fields headers;
};
std::vector<Fired>& FiredEvents() {
  static std::vector<Fired> events;
  return events;
}

void RecordFire(int32_t map, int32_t subtype) {
  Fired f{subtype, MapFields(map), {}};
  auto h = f.map.find("response_headers");
  if (h != f.map.end()) f.headers = MapFields(std::stoi(h->second));
  FiredEvents().push_back(f);
  if (map >= 0) DSMap_DestroyByIndex(map);
}


// One asynchronous pass: reap, then the delivery walk under both locks.
void Pass() {
  HttpThread_Reap();
  MutexLock http(Http_Mutex());
  DsLockScope ds;
  AsyncRequests_Deliver(RecordFire);
}

// A TCP port on 127.0.0.1 that takes connections (the kernel's backlog) and never answers.
struct RawListener {
  RawListener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 16);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~RawListener() { close(fd); }
  int fd = -1;
  int port = 0;
};

class HttpTest : public FileAreas {
 protected:
  void SetUp() override {
    FileAreas::SetUp();
    BuiltinFunction_Clear();
    Http_RegisterBuiltins();
    Http_InstallClient();
    FiredEvents().clear();
    FiredEvents().reserve(100000);  // results are kept by address while more arrive
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    server.Release();
    Http_FreeAll();
    Http_SetBodyLimit(kDefaultMaxMessageSize);
    Http_SetReadTimeout(kHttpDefaultReadTimeoutMs);
    DebugConsole().TakeCapture();
    Buffer_DeleteAll();
    DS_FreeAll();
    FileAreas::TearDown();
  }

  // Passes every 5 ms until `done` holds (false only after kTestHangSeconds: the workers may
  // take their time on a loaded machine).
  bool PassUntil(const std::function<bool()>& done) {
    const auto deadline = Test_HangDeadline();
    while (std::chrono::steady_clock::now() < deadline) {
      Pass();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The finished HTTP result of the request (its progress events left out).
  const Fired* Result(double id) {
    for (const Fired& f : FiredEvents())
      if (f.map.count("id") && f.map.at("id") == ValueText(Val(id).v) && f.map.at("status") != "1") return &f;
    return nullptr;
  }
  const Fired* AwaitResult(double id) {
    PassUntil([&] { return Result(id) != nullptr; });
    return Result(id);
  }

  HttpTestServer server;
};

TEST_F(HttpTest, TextResultsCarryIdUrlBodyStatusAndFirstValueOfRepeatedHeaders) {
  const double id = Call("http_get", {server.Url("/headers")}).Real();
  EXPECT_EQ(Call("http_get", {server.Url("/text")}).Real(), id + 1);  // ids run on
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->subtype, 62);
  EXPECT_EQ(f->map.at("url"), server.Url("/headers"));
  EXPECT_EQ(f->map.at("result"), "ok");
  EXPECT_EQ(f->map.at("http_status"), "200");
  EXPECT_EQ(f->map.at("status"), "0");
  EXPECT_EQ(f->headers.at("X-Twice"), "first");
  EXPECT_EQ(f->headers.at("Content-Length"), "2");
  const Fired* text = AwaitResult(id + 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->map.at("result"), "hello");
}

TEST_F(HttpTest, LargeBodiesArriveWholeAsTextAndIntoAnEmptyBuffer) {
  const double textId = Call("http_get", {server.Url("/big")}).Real();
  const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
  const double bufferId = Call("http_request", {server.Url("/big"), "GET", -1.0, Val::Ref(buffer, kBufferRefType)}).Real();
  EXPECT_EQ(Buffer_Get(buffer)->refCount, 1);  // script cannot delete it while it downloads
  const Fired* text = AwaitResult(textId);
  const Fired* intoBuffer = AwaitResult(bufferId);
  ASSERT_TRUE(text && intoBuffer);
  std::string expected(HttpTestServer::kBigBodyBytes, 0);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = HttpTestServer::BigByte(i);
  EXPECT_TRUE(text->map.at("result") == expected) << text->map.at("result").size();
  const std::string n = std::to_string(HttpTestServer::kBigBodyBytes);
  EXPECT_EQ(intoBuffer->map.at("result"), n);  // the buffer's new position
  EXPECT_EQ(intoBuffer->map.at("sizeDownloaded"), n);
  IBuffer* b = Buffer_Get(buffer);
  EXPECT_EQ(b->refCount, 0);
  ASSERT_GE(b->Size(), int32_t(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->Data()), expected.size()), expected);
}

// The server holds back the rest of the body until a pass has posted the first piece's progress.
TEST_F(HttpTest, ABodyWithoutLengthGivesProgressEventsUntilTheResult) {
  const double id = Call("http_get", {server.Url("/trickle")}).Real();
  std::vector<Fields> progress;
  const auto gather = [&] {
    progress.clear();
    for (const Fired& f : FiredEvents())
      if (f.map.at("status") == "1") progress.push_back(f.map);
    return !progress.empty();
  };
  ASSERT_TRUE(PassUntil(gather));
  server.Release();
  ASSERT_NE(AwaitResult(id), nullptr);
  gather();
  double last = 0;
  for (Fields& p : progress) {
    EXPECT_EQ(p["contentLength"], "-1");
    EXPECT_EQ(p["url"], server.Url("/trickle"));
    EXPECT_GE(std::stod(p["sizeDownloaded"]), last);
    last = std::stod(p["sizeDownloaded"]);
  }
  EXPECT_EQ(Result(id)->map.at("result"), "one,two,three");
}

TEST_F(HttpTest, EightRunAtOnceAndWaitingRequestsStartOldestFirst) {
  std::vector<double> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(Call("http_get", {server.Url("/hold")}).Real());
  EXPECT_EQ(Http_RunningWorkers(), 8);
  {
    MutexLock lock(Http_Mutex());
    // Linked at the head: the newest, the ninth, is first and waits for a GET worker.
    ASSERT_EQ(Http_FirstRequest()->id, int32_t(ids[8]));
    EXPECT_EQ(Http_FirstRequest()->state, HTTP_STATE_WAIT_GET);
  }
  ASSERT_TRUE(PassUntil([&] { return server.Holding() == 8; }));
  server.Release();
  ASSERT_TRUE(PassUntil([&] {
    for (double id : ids)
      if (!Result(id)) return false;
    return true;
  }));
  EXPECT_EQ(Result(ids[8])->map.at("result"), "held");
}

// Several workers ending in one pass start as many waiting requests, and a thread that cannot
// be made drops only its own request (with its line), never the ones behind it.
TEST_F(HttpTest, WaitingRequestsStartAfterManyEndAtOnceAndAfterAFailedThreadStart) {
  std::vector<double> ids;
  for (int i = 0; i < 11; ++i) ids.push_back(Call("http_get", {server.Url("/hold")}).Real());
  ASSERT_TRUE(PassUntil([&] { return server.Holding() == 8; }));
  server.Release();
  // All eight end before the next pass reaps them (waited for, not given a time).
  ASSERT_TRUE(Test_WaitUntil([] { return Http_EndedWorkers() == 8; }, std::chrono::milliseconds(5)));
  Http_FailThreadStarts(1);
  ASSERT_TRUE(PassUntil([&] { return Result(ids[10]) != nullptr && Result(ids[9]) != nullptr; }));
  EXPECT_EQ(Result(ids[8]), nullptr);  // the oldest waiting one met the failed start
  EXPECT_NE(DebugConsole().TakeCapture().find("Create Http Thread"), std::string::npos);
  EXPECT_EQ(Http_RunningWorkers(), 0);
}

TEST_F(HttpTest, AnUnreachablePortEndsWithStatusMinusOneAndAnHttpErrorLine) {
  const std::string url = "http://127.0.0.1:" + std::to_string(Loopback_FreePort()) + "/text";
  const double id = Call("http_get", {url}).Real();
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->map.at("status"), "-1");
  EXPECT_EQ(f->map.at("http_status"), "0");
  EXPECT_NE(DebugConsole().TakeCapture().find("HttpError:InternetConnect: "), std::string::npos);
}

TEST_F(HttpTest, AnnouncedLengthPastTwoGigabytesFailsTheRequest) {
  const double id = Call("http_get", {server.Url("/huge")}).Real();
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->map.at("http_status"), "200");
  EXPECT_NE(DebugConsole().TakeCapture().find("HttpError:InternetReadFile: "), std::string::npos);
}

// A body held in memory stops at the body limit: the request fails with status -1 and none of the
// body, announced or not; a file download streams past it into its file.
TEST_F(HttpTest, BodiesPastTheLimitFailWhileFileDownloadsStreamPastIt) {
  EXPECT_EQ(Http_BodyLimit(), kDefaultMaxMessageSize);
  Http_SetBodyLimit(100000);
  const double announced = Call("http_get", {server.Url("/big")}).Real();
  Http_SetBodyLimit(8);
  const double unannounced = Call("http_get", {server.Url("/stream")}).Real();
  const double file = Call("http_get_file", {server.Url("/big"), "big.bin"}).Real();
  for (double id : {announced, unannounced}) {
    const Fired* f = AwaitResult(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->map.at("status"), "-1") << id;
    EXPECT_EQ(f->map.at("result"), "") << id;
    EXPECT_EQ(f->map.at("http_status"), "200") << id;
  }
  const std::string log = DebugConsole().TakeCapture();
  EXPECT_NE(log.find("HttpError:InternetReadFile: the response is larger than 100000 bytes"), std::string::npos) << log;
  EXPECT_NE(log.find("HttpError:InternetReadFile: the response is larger than 8 bytes"), std::string::npos) << log;
  const Fired* f = AwaitResult(file);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->map.at("status"), "0");
  std::ifstream in(S + "big.bin", std::ios::binary);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(body.size(), HttpTestServer::kBigBodyBytes);
  for (size_t i = 0; i < body.size(); i += 997) ASSERT_EQ(body[i], HttpTestServer::BigByte(i)) << i;
}

// Eight servers that take the connection and never answer hold every worker only until the read
// time-out; each request then ends failed, and the one waiting behind them runs.
TEST_F(HttpTest, ServersThatNeverAnswerEndAtTheReadTimeout) {
  Http_SetReadTimeout(100);
  std::vector<std::unique_ptr<RawListener>> silent;
  std::vector<double> ids;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<RawListener>());
    ids.push_back(Call("http_get", {"http://127.0.0.1:" + std::to_string(silent.back()->port) + "/"}).Real());
  }
  const double behind = Call("http_get", {server.Url("/text")}).Real();
  const Fired* text = AwaitResult(behind);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->map.at("result"), "hello");
  for (double id : ids) {
    const Fired* f = AwaitResult(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->map.at("status"), "-1");
    EXPECT_EQ(f->map.at("http_status"), "0");
  }
  EXPECT_NE(DebugConsole().TakeCapture().find("HttpError:HttpSendRequest: The operation timed out"), std::string::npos);
  // A file download that times out leaves no file.
  RawListener mute;
  const double file = Call("http_get_file", {"http://127.0.0.1:" + std::to_string(mute.port) + "/", "late.txt"}).Real();
  const Fired* f = AwaitResult(file);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->map.at("status"), "-1");
  EXPECT_FALSE(std::filesystem::exists(S + "late.txt"));
}

// The general request sends only the headers the game gave: no form Content-Type with a body.
TEST_F(HttpTest, AGeneralRequestWithABodySendsNoContentTypeOfItsOwn) {
  const int32_t typed = DSMap_CreateWithEntries(1, "Content-Type", 0.0, "text/plain");
  const struct {
    const char* method;
    double headers;
    const char* expected;  // the Content-Type line sent, or "" for none
  } cases[] = {{"POST", -1.0, ""}, {"PUT", -1.0, ""}, {"POST", double(typed), "Content-Type: text/plain\r\n"}};
  std::vector<double> ids;
  for (const auto& c : cases) ids.push_back(Call("http_request", {server.Url("/echo"), c.method, c.headers, "a=1"}).Real());
  const double post = Call("http_post_string", {server.Url("/echo"), "a=1"}).Real();
  for (size_t i = 0; i < ids.size(); ++i) {
    const Fired* f = AwaitResult(ids[i]);
    ASSERT_NE(f, nullptr);
    const std::string& sent = f->map.at("result");
    const size_t at = sent.find("Content-Type");
    if (!*cases[i].expected) {
      EXPECT_EQ(at, std::string::npos) << sent;
    } else {
      EXPECT_EQ(sent.substr(at, strlen(cases[i].expected)), cases[i].expected) << sent;
      EXPECT_EQ(sent.find("Content-Type", at + 1), std::string::npos) << sent;
    }
    EXPECT_EQ(sent.substr(sent.size() - 7), "\r\n\r\na=1") << sent;
  }
  const Fired* f = AwaitResult(post);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->map.at("result").find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
}

TEST_F(HttpTest, GetFileWritesTheBodyIntoTheSaveArea) {
  const double id = Call("http_get_file", {server.Url("/text"), "downloads/version.txt"}).Real();
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->map.at("status"), "0");
  EXPECT_EQ(f->map.at("result"), S + "downloads/version.txt");
  std::ifstream in(S + "downloads/version.txt");
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(body, "hello");
  // A name the save area refuses starts the request but writes nothing.
  const double refused = Call("http_get_file", {server.Url("/text"), "../outside.txt"}).Real();
  ASSERT_NE(AwaitResult(refused), nullptr);
  EXPECT_EQ(Result(refused)->map.at("status"), "-1");
  EXPECT_FALSE(std::filesystem::exists(root + "/xdg/outside.txt"));
}

TEST_F(HttpTest, BadUrlsAndInjectedHeaderLinesAreRefused) {
  for (const char* url : {"HTTP://127.0.0.1/", "ftp://127.0.0.1/", "http://127.0.0.1/a b", "http://127.0.0.1/\r\nX: y",
                          "127.0.0.1/text"})
    EXPECT_EQ(Call("http_get", {url}).Real(), -1) << url;
  EXPECT_EQ(Call("http_post_string", {"http://127.0.0.1/\n", "body"}).Real(), -1);
  EXPECT_EQ(Http_FirstRequest(), nullptr);  // nothing started
  const int32_t map = DSMap_CreateWithEntries(3, "X-Ok", 0.0, "yes", "X-Bad", 0.0, "a\r\nInjected: 1", "Bad\nKey", 0.0,
                                              "v");
  const double id = Call("http_request", {server.Url("/echo"), "POST", double(map), "payload"}).Real();
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  const std::string& sent = f->map.at("result");
  EXPECT_EQ(sent.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("X-Ok: yes\r\n"), std::string::npos);
  EXPECT_EQ(sent.find("Injected"), std::string::npos);
  EXPECT_EQ(sent.find("Key"), std::string::npos);
  EXPECT_EQ(sent.substr(sent.size() - 7), "payload");
}

TEST_F(HttpTest, HeaderMapContentLengthLimitsTheBufferBody) {
  struct Case {
    const char* key;
    const char* line;  // the line the text carries
  } cases[] = {{"Content-Length", "Content-Length: 10\r\n"}, {"content-length", "content-length: 10\r\n"}};
  for (const Case& c : cases) {
    const int32_t map = DSMap_CreateWithEntries(2, c.key, 10.0, nullptr, "Cookie", 0.0, "a=b");
    int64_t length = 20;
    bool cookie = false;
    char* text = HttpHeaders_Build(map, &length, &cookie);
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(cookie);
    EXPECT_NE(std::string(text).find(c.line), std::string::npos) << text;
    MM_FREE(text);
  }
  // The body sent is the buffer's first ten bytes.
  const int32_t buffer = Buffer_Create(20, eBuffer_Fixed, 1);
  const std::string bytes = "0123456789abcdefghij";
  Buffer_WriteRawByIndex(buffer, bytes.data(), 20);
  const int32_t map = DSMap_CreateWithEntries(1, "Content-Length", 10.0, nullptr);
  const double id = Call("http_request", {server.Url("/echo"), "PUT", double(map), Val::Ref(buffer, kBufferRefType)}).Real();
  const Fired* f = AwaitResult(id);
  ASSERT_NE(f, nullptr);
  const std::string& sent = f->map.at("result");
  EXPECT_EQ(sent.substr(sent.size() - 14), "\r\n\r\n0123456789") << sent;
  EXPECT_EQ(Call("http_get_request_crossorigin").Text(), "");
}

// ---- the request list ----

TEST_F(HttpTest, PostedEventsTakeIdsFromZeroAndArriveInPostingOrderAfterRequests) {
  EXPECT_EQ(g_firstId, 0);
  const int32_t before = Http_NextRequestId();
  const int32_t first = DSMap_CreateWithEntries(1, "n", 1.0, nullptr);
  const int32_t second = DSMap_CreateWithEntries(1, "n", 2.0, nullptr);
  AsyncEvent_Post(first, 70);
  AsyncEvent_Post(second, 70);
  auto* finished = new HttpRequest("http://x/", 0, [](HttpRequest*, void*, int32_t* load) {
    *load = DSMap_CreateWithEntries(1, "n", 3.0, nullptr);
    return 62;
  }, nullptr, nullptr, false);
  EXPECT_EQ(finished->id, before + 2);  // posted events consume ids too
  finished->state = HTTP_STATE_FINISHED;
  Pass();
  ASSERT_EQ(FiredEvents().size(), 3u);
  EXPECT_EQ(FiredEvents()[0].map.at("n"), "3");  // linked at the head
  EXPECT_EQ(FiredEvents()[1].map.at("n"), "1");
  EXPECT_EQ(FiredEvents()[2].map.at("n"), "2");
  EXPECT_EQ(Http_FirstRequest(), nullptr);
}

// An event that posts again is answered on the next pass, not in a loop within this one.
TEST_F(HttpTest, EventsPostedDuringAPassWaitForTheNext) {
  static int posts = 0;
  posts = 0;
  auto fire = [](int32_t map, int32_t) {
    if (map >= 0) DSMap_DestroyByIndex(map);
    ++posts;
    AsyncEvent_Post(DSMap_CreateWithEntries(0), 70);
  };
  AsyncEvent_Post(DSMap_CreateWithEntries(0), 70);
  {
    MutexLock http(Http_Mutex());
    DsLockScope ds;
    AsyncRequests_Deliver(fire);
    EXPECT_EQ(posts, 1);
    AsyncRequests_Deliver(fire);
    EXPECT_EQ(posts, 2);
  }
}

int RequestsInList() {
  MutexLock lock(Http_Mutex());
  int n = 0;
  for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) ++n;
  return n;
}

// Without memory for a request's parts (its data block, its url's copy, its header map) the
// request is not made: the builtin answers -1, the list holds no record short of a part, and a
// buffer destination keeps no reference. Each request of the meter is refused in turn.
TEST_F(HttpTest, ARequestWithoutMemoryForItsPartsIsNotMade) {
  const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
  for (const bool toBuffer : {false, true}) {
    for (uint64_t k = 1;; ++k) {
      double id = -1;
      uint64_t requests = 0;
      {
        MeterScope meter;
        MemoryManager_SetMeterFault(k);
        id = toBuffer ? Call("http_request", {server.Url("/text"), "GET", -1.0, Val::Ref(buffer, kBufferRefType)}).Real()
                      : Call("http_get", {server.Url("/text")}).Real();
        requests = MemoryManager_MeterRequests();
      }
      EXPECT_EQ(RequestsInList(), id >= 0 ? 1 : 0) << "request " << k;
      {
        MutexLock lock(Http_Mutex());
        for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
          EXPECT_TRUE(r->data && r->url && DSMap_Get(r->headerMap)) << "request " << k;
        }
      }
      if (id >= 0) {
        ASSERT_NE(AwaitResult(id), nullptr);
      }
      EXPECT_EQ(Buffer_Get(buffer)->refCount, 0) << "request " << k;
      if (requests < k) break;
    }
  }
}

// A failed bounded run (a debugger's watch) takes back the requests it made: one still waiting
// for a worker goes at once; one a worker runs is stopped and goes once the worker is done; no
// event comes for either, and the buffer a request was to fill is free again.
TEST_F(HttpTest, AFailedBoundedRunTakesBackItsRequestsWithoutEvents) {
  std::vector<double> held;
  for (int i = 0; i < kHttpMaxWorkers - 1; ++i) held.push_back(Call("http_get", {server.Url("/hold")}).Real());
  const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
  std::vector<double> takenBack;
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    takenBack.push_back(
        Call("http_request", {server.Url("/text"), "GET", -1.0, Val::Ref(buffer, kBufferRefType)}).Real());  // runs
    takenBack.push_back(Call("http_get", {server.Url("/text")}).Real());                                // waits
    Metered_Undo(mark);
  }
  EXPECT_EQ(RequestsInList(), kHttpMaxWorkers) << "the waiting one went at once";
  server.Release();
  ASSERT_TRUE(PassUntil([&] { return RequestsInList() == 0; }));
  EXPECT_EQ(Buffer_Get(buffer)->refCount, 0);
  // (A held request may also give progress events, as its answer comes in: only the ids count.)
  for (double id : held) EXPECT_NE(Result(id), nullptr);
  for (double id : takenBack)
    for (const Fired& f : FiredEvents())
      EXPECT_FALSE(f.map.count("id") && f.map.at("id") == ValueText(Val(id).v)) << "an event came for request " << id;
}

}  // namespace
