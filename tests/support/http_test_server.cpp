/*
 * Serves HTTP on the loopback address for tests. One thread accepts connections and gives each its
 * own thread, which reads a single request, records it, answers by its path and closes. Bodies
 * registered by a test are looked up before the built-in paths. One mutex guards the recorded
 * requests, the registered bodies, the list of threads and the release flag that held answers wait
 * for.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/support/test_waits.h"

namespace {
// A send may take only part of the text, so the loop goes on from what was sent. If the client has
// gone the rest is dropped, and MSG_NOSIGNAL keeps that from ending the test process with SIGPIPE.
void SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += size_t(n);
  }
}

// Each extra header must bring its own line end, since the next header follows directly.
std::string Response(const std::string& body, const std::string& extraHeaders = "") {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
         "Connection: close\r\n\r\n" + body;
}
}  // namespace

HttpTestServer::HttpTestServer() {
  m_listen = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 32) != 0) abort();
  socklen_t len = sizeof addr;
  getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  m_acceptor = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  // Must come before the joins: a handler waiting for the release would otherwise hold them up
  // until the hang deadline.
  Release();
  m_stop = true;
  // Only the acceptor adds to m_connections, so once it has ended the list can be walked without
  // the lock.
  m_acceptor.join();
  for (std::thread& t : m_connections) t.join();
  close(m_listen);
}

std::string HttpTestServer::Url(const char* path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpTestServer::Release() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_isReleased = true;
  m_released.notify_all();
}

void HttpTestServer::WaitForRelease() {
  // (Bounded by the hang guard: a test that never releases ends.)
  std::unique_lock<std::mutex> hold(m_lock);
  // The predicate also covers a release that came before the wait.
  m_released.wait_until(hold, Test_HangDeadline(), [this] { return m_isReleased; });
}

std::vector<std::string> HttpTestServer::Requests() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_requests;
}

void HttpTestServer::AcceptLoop() {
  // Bounded: the loop ends with the server (the poll wakes every 20 ms to look at the flag).
  while (!m_stop) {
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept(m_listen, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> hold(m_lock);
    m_connections.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpTestServer::ServeFile(const std::string& path, const std::string& body) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_served[path] = body;
}

void HttpTestServer::Serve(int fd) {
  // Read the head, then as many body bytes as Content-Length says (a client sends them at once;
  // the bound is a hang guard only, and the read ends with the server).
  std::string request;
  char buf[4096];
  size_t headEnd = std::string::npos;
  size_t bodyLength = 0;
  const auto deadline = Test_HangDeadline();
  while (!m_stop && std::chrono::steady_clock::now() < deadline) {
    // The 4 is the length of the blank-line marker: a head ending at 100 with a 5-byte body needs
    // 109 bytes.
    if (headEnd != std::string::npos && request.size() >= headEnd + 4 + bodyLength) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, size_t(n));
    // Searches the whole request, as the marker may be split between two reads.
    if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
      const size_t at = request.find("Content-Length: ");
      if (at != std::string::npos && at < headEnd) bodyLength = strtoul(request.c_str() + at + 16, nullptr, 10);
    }
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Recorded before answering, so a client that has its answer finds its request in the list.
    m_requests.push_back(request);
  }
  // For "GET /text HTTP/1.1" the spaces are at 3 and 9, which gives the five characters "/text".
  const size_t space = request.find(' ');
  const std::string path =
      space == std::string::npos ? "" : request.substr(space + 1, request.find(' ', space + 1) - space - 1);
  std::string served;
  bool isServed = false;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_served.find(path);
    if (it != m_served.end()) served = it->second, isServed = true;
  }
  if (isServed) {
    SendAll(fd, Response(served));
  } else if (path == "/text") {
    SendAll(fd, Response("hello"));
  } else if (path == "/big") {
    std::string body(kBigBodyBytes, 0);
    for (size_t i = 0; i < body.size(); ++i) body[i] = BigByte(i);
    SendAll(fd, Response(body));
  } else if (path == "/headers") {
    SendAll(fd, Response("ok", "X-Twice: first\r\nX-Twice: second\r\n"));
  } else if (path == "/stream") {
    // Without a Content-Length, the closing of the connection marks the end of the body.
    SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    for (const char* piece : {"one,", "two,", "three"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      SendAll(fd, piece);
    }
  } else if (path == "/trickle") {
    SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\none,");
    WaitForRelease();
    for (const char* piece : {"two,", "three"}) SendAll(fd, piece);
  } else if (path == "/hold") {
    ++m_holding;
    WaitForRelease();
    --m_holding;
    SendAll(fd, Response("held"));
  } else if (path == "/huge") {
    // Announces more than a signed 32-bit integer holds (2147483647), but sends five bytes.
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\nConnection: close\r\n\r\nstart");
  } else if (path == "/echo") {
    SendAll(fd, Response(request));
  } else {
    SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\nConnection: close\r\n\r\nmissing");
  }
  shutdown(fd, SHUT_WR);
  close(fd);
}
