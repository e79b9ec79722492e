// The network poll against a bare poll() in the same run, over loopback:
// - throughput: small framed packets written by a client socket and delivered by the server's
//   poll as networking events (through the asynchronous delivery walk), against the same bytes
//   written to a plain TCP pair and read back with poll() and recv();
// - the cost of a step with 1,000 idle sockets (a raw server with 500 clients and the 500
//   client sockets), against one poll() with a zero time-out over the same 1,001 sockets.
// Ratios (engine time / baseline time) are printed at the end.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/system/system.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/network_poll.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/net/sockets/server.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"
#include "tests/support/loopback_port.h"

namespace {

constexpr int kPacketsPerIteration = 1000;
constexpr int kPayload = 16;
constexpr int kIdlePairs = 500;

int g_dataEvents = 0;

void CountAndFree(int32_t map, int32_t subtype) {
  if (subtype == kAsyncNetworkingEvent) {
    CDS_Map* m = DSMap_Get(map);
    RValue key;
    RValue::InitString(key, "type");
    if (m && m->Find(key) && m->Find(key)->value.AsReal() == double(kNetEventData)) ++g_dataEvents;
    RValue::FreeIfOwning(key);
  }
  if (map >= 0) DSMap_DestroyByIndex(map);
}

// One game step of the network: the poll, then the delivery walk.
void Step() {
  Network_Poll();
  MutexLock http(Http_Mutex());
  DsLockScope ds;
  AsyncRequests_Deliver(CountAndFree);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  MemoryManager_Init();
  plat::System_KeepFreedHeap();  // as the runner's start-up does
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 4096 && limit.rlim_max >= 4096) {
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// A server of the table on a free port; its slot.
int StartServer(bool raw, int* port) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    *port = Loopback_FreePort();
    auto* server = new tdServer(raw);
    if (server->Start(kSocketTcp, *port, kServerMaxClients) != 0) {
      delete server;
      continue;
    }
    const int slot = SocketTable_AllocSlot();
    SocketTable_Slot(slot)->server = server;
    server->SetSlot(slot);
    return slot;
  }
  return -1;
}

tdSocket* NewClient() {
  const int slot = SocketTable_AllocSlot();
  auto* s = new tdSocket(kSocketTcp);
  s->slotIndex = slot;
  SocketTable_Slot(slot)->socket = s;
  return s;
}

// ---- throughput -------------------------------------------------------------------------------

void BM_FramedPacketsAsEvents(benchmark::State& state) {
  Setup();
  int port = 0;
  const int server = StartServer(false, &port);
  tdSocket* client = NewClient();
  if (server < 0 || client->Connect("127.0.0.1", port, true) != 0) {
    state.SkipWithError("no loopback connection");
    return;
  }
  for (int i = 0; i < 1000; ++i) Step();  // the server's connect event
  const std::string payload(kPayload, 'p');
  for (auto _ : state) {
    g_dataEvents = 0;
    for (int i = 0; i < kPacketsPerIteration; ++i) client->WritePacket(payload.data(), kPayload);
    while (g_dataEvents < kPacketsPerIteration) {
      client->FlushSendQueue();
      Step();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPacketsPerIteration);
  Network_Shutdown();
}
BENCHMARK(BM_FramedPacketsAsEvents)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FramedPacketsBarePoll(benchmark::State& state) {
  Setup();
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
  listen(listener, 1);
  const int writer = socket(AF_INET, SOCK_STREAM, 0);
  connect(writer, reinterpret_cast<sockaddr*>(&a), sizeof a);
  const int reader = accept(listener, nullptr, nullptr);
  const int one = 1;
  setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string packet(kPacketHeaderSize, '\0');
  Packet_WriteHeader(reinterpret_cast<uint8_t*>(packet.data()), kPayload);
  packet += std::string(kPayload, 'p');
  std::vector<char> in(1 << 16);
  for (auto _ : state) {
    for (int i = 0; i < kPacketsPerIteration; ++i) send(writer, packet.data(), packet.size(), MSG_NOSIGNAL);
    size_t got = 0;
    while (got < packet.size() * kPacketsPerIteration) {
      pollfd p{reader, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) got += size_t(recv(reader, in.data(), in.size(), 0));
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPacketsPerIteration);
  close(reader);
  close(writer);
  close(listener);
}
BENCHMARK(BM_FramedPacketsBarePoll)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- idle sockets -----------------------------------------------------------------------------

// A raw server with kIdlePairs clients and the client sockets: 1,001 sockets in the table,
// made once for both benchmarks; their descriptors for the bare poll (empty on failure).
const std::vector<pollfd>& IdleSockets() {
  static std::vector<pollfd> fds;
  static bool made = false;
  if (made) return fds;
  made = true;
  int port = 0;
  const int server = StartServer(true, &port);
  if (server < 0) return fds;
  Network_Settings().asyncConnect = true;
  for (int i = 0; i < kIdlePairs; ++i) {
    tdSocket* s = NewClient();
    s->raw = true;
    if (s->Connect("127.0.0.1", port, false) != 0) return fds;
    Step();  // the listen queue is short: accept as they come
  }
  Network_Settings().asyncConnect = false;
  const tdServer* accepting = SocketTable_Slot(server)->server;
  for (int i = 0; i < 200000 && accepting->clientCount < kIdlePairs; ++i) {
    Step();
    if (i % 64 == 63) usleep(1000);
  }
  for (int i = 0; i < 100; ++i) Step();  // the connect events
  for (int i = 0; i < kSocketTableSize; ++i) {
    SocketSlot* slot = SocketTable_Slot(i);
    if (!slot->used) continue;
    if (slot->socket && slot->socket->osSocket >= 0) fds.push_back(pollfd{slot->socket->osSocket, POLLIN, 0});
    if (slot->server) fds.push_back(pollfd{slot->server->listening->osSocket, POLLIN, 0});
  }
  return fds;
}

void BM_IdlePollEngine(benchmark::State& state) {
  Setup();
  if (IdleSockets().size() != size_t(2 * kIdlePairs + 1)) {
    state.SkipWithError("no loopback connections");
    return;
  }
  for (auto _ : state) Network_Poll();
  state.counters["sockets"] = double(IdleSockets().size());
}
BENCHMARK(BM_IdlePollEngine)->Unit(benchmark::kMicrosecond);

void BM_IdlePollBare(benchmark::State& state) {
  Setup();
  // The same sockets the engine polls.
  std::vector<pollfd> fds = IdleSockets();
  if (fds.size() != size_t(2 * kIdlePairs + 1)) {
    state.SkipWithError("no loopback connections");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(poll(fds.data(), fds.size(), 0));
  state.counters["sockets"] = double(fds.size());
}
BENCHMARK(BM_IdlePollBare)->Unit(benchmark::kMicrosecond);

void Report(RatioReporter& r) {
  printf("\nratio = engine time / bare poll() time (same run)\n");
  r.Ratio("framed packets delivered as events vs bare poll+recv of the same bytes",
          "BM_FramedPacketsAsEvents/real_time", "BM_FramedPacketsBarePoll/real_time");
  r.Ratio("a step with 1,000 idle sockets vs one bare poll()", "BM_IdlePollEngine", "BM_IdlePollBare");
  auto it = r.perIteration.find("BM_FramedPacketsAsEvents/real_time");
  if (it != r.perIteration.end())
    printf("packets delivered as events: %.0f a second (target 10,000)\n", kPacketsPerIteration / (it->second * 1e-6));
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
