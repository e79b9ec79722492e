// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests: an ephemeral port, one
// thread per connection, one response per connection (then close). Routes:
//   /text        "hello" with Content-Length
//   /big         kBigBodyBytes of a repeating pattern with Content-Length
//   /headers     "ok" with the header X-Twice sent twice ("first", then "second")
//   /stream      three pieces 40 ms apart, no Content-Length (the body ends at close)
//   /trickle     the first of the same three pieces, then the others once Release() is called
//   /hold        waits until Release(), then "held"
//   /huge        announces 3,000,000,000 bytes, sends five, closes
//   /echo        the request as received (request line, headers, body) as the body
// and any path given to ServeFile, with its body. Anything else: 404 "missing". Every request's raw text is kept for the test to read.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer {
 public:
  static constexpr size_t kBigBodyBytes = 300 * 1000;
  HttpTestServer();
  ~HttpTestServer();
  int Port() const { return m_port; }
  std::string Url(const char* path) const;
  // Serves the body at the path (200, with Content-Length) from now on.
  void ServeFile(const std::string& path, const std::string& body);
  // Lets every /hold and /trickle request answer (and those that come later).
  void Release();
  // Requests that are waiting in /hold now.
  int Holding() const { return m_holding; }
  std::vector<std::string> Requests();
  // The byte the /big body has at position i.
  static char BigByte(size_t i) { return char('a' + i % 26); }

 private:
  void AcceptLoop();
  void Serve(int fd);
  void WaitForRelease();
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_holding{0};
  std::thread m_acceptor;
  std::mutex m_lock;
  std::condition_variable m_released;
  bool m_isReleased = false;
  std::vector<std::thread> m_connections;
  std::vector<std::string> m_requests;
  std::map<std::string, std::string> m_served;
};
