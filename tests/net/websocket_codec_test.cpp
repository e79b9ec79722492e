// The WebSocket pieces that need no socket: URLs, the accept value, frames and the upgrade
// request and answer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_upgrade.h"
#include "runtime/net/websocket/websocket_url.h"

namespace {

// The pointer borrows the string's bytes. A temporary, as in U(block + "frames"), lives until the
// end of the full expression, so the result may be passed to a call but not kept.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(WebSocketUrl, Parsing) {
  struct Case {
    const char* text;
    bool secureDefault;
    bool ok;
    bool secure;
    const char* host;
    int port;
    const char* path;
  };
  // An explicit scheme wins over secureDefault: the first row passes false and still expects
  // secure. Without a scheme the default decides, so "localhost:99" is secure. A missing port
  // becomes 443 or 80, a missing path "/". Refused rows stop after ok, which leaves their host and
  // path null.
  const Case cases[] = {
      {"wss://example.org", false, true, true, "example.org", 443, "/"},
      {"ws://example.org:8080/chat", false, true, false, "example.org", 8080, "/chat"},
      {"ws:///localhost/a/b?x=1", false, true, false, "localhost", 80, "/a/b?x=1"},
      {"localhost:99", true, true, true, "localhost", 99, "/"},
      {"127.0.0.1", false, true, false, "127.0.0.1", 80, "/"},
      {"http://example.org", false, false},
      {"WS://example.org", false, false},
      {"ws://example.org:99999", false, false},
      {"ws://example.org:", false, false},
      {"ws://:80/", false, false},
      {"ws://example.org:80x", false, false},
      {"ws://example.org/a b", false, false},
      {"ws://example.org/a\r\nInjected: 1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WebSocketUrl url;
    std::string error;
    ASSERT_EQ(WebSocket_ParseUrl(c.text, c.secureDefault, &url, &error), c.ok);
    // Refused rows must leave here, because comparing a std::string with their null host or path
    // is undefined behaviour.
    if (!c.ok) {
      EXPECT_EQ(error, std::string("Invalid WebSocket URL '") + c.text + "'");
      continue;
    }
    EXPECT_EQ(url.secure, c.secure);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
  }
}

TEST(WebSocketUpgrade, TheSampleKeyGivesTheSampleAcceptValue) {
  // The key and its answer are the worked example of RFC 6455, so this checks the hash and the
  // base64 step against values from outside this code.
  EXPECT_EQ(WebSocket_AcceptValue("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketUpgrade, TheServerChecksTheRequest) {
  const std::string good =
      "GET /chat HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  std::string key, reason;
  ASSERT_TRUE(WebSocket_CheckUpgradeRequest(U(good), int64_t(good.size()), &key, &reason)) << reason;
  EXPECT_EQ(key, "dGhlIHNhbXBsZSBub25jZQ==");
  EXPECT_EQ(WebSocket_UpgradeResponse(key),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");

  struct Case {
    std::string request;
    const char* reason;
  };
  // The rows also fix which reason wins. A header with a wrong value is reported before one that
  // is missing: the "Upgrade: h2c" row has no Connection or key either, yet the reason names
  // Upgrade. Each of the last three rows leaves out the one header its reason names.
  const Case cases[] = {
      {"POST / HTTP/1.1\r\n\r\n", "first packet isn't a HTTP request"},
      {"GE", "first packet isn't a HTTP request"},
      {"GET / HTTP/1.1\r\nUpgrade: h2c\r\n\r\n", "'Upgrade' is not 'websocket'"},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "'Connection' does not contain 'Upgrade'"},
      {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "'Sec-WebSocket-Key' was not sent"},
      {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: k\r\n\r\n", "'Connection' was not sent"},
      {"GET / HTTP/1.1\r\nConnection: Upgrade\r\nSec-WebSocket-Key: k\r\n\r\n", "'Upgrade' was not sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // key and reason are shared by all rows and still hold the last call's text, so every refusal
    // has to overwrite reason.
    EXPECT_FALSE(WebSocket_CheckUpgradeRequest(U(c.request), int64_t(c.request.size()), &key, &reason));
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(WebSocketUpgrade, HeaderBlocksEndAtTheBlankLine) {
  const std::string block = "GET / HTTP/1.1\r\nA: b\r\n\r\n";
  // The result is the offset just past the blank line. Here 24 of the 30 bytes are the header
  // block, and the 6 behind it are left for the frame decoder.
  EXPECT_EQ(WebSocket_HeaderBlockEnd(U(block + "frames"), int64_t(block.size()) + 6), int64_t(block.size()));
  // With the last newline held back the block is incomplete, and 0 means that more bytes are
  // needed.
  EXPECT_EQ(WebSocket_HeaderBlockEnd(U(block), int64_t(block.size()) - 1), 0);
  // Bare newlines end a block too: 5 characters and 2 newlines give 7.
  EXPECT_EQ(WebSocket_HeaderBlockEnd(U(std::string("GET /\n\n")), 7), 7);
}

TEST(WebSocketUpgrade, TheClientChecksTheAnswer) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  struct Case {
    std::string answer;
    bool ok;
    int status;
  };
  // The first row shows that header names and the Upgrade and Connection values match in any case.
  // The second has a well-formed answer with the wrong accept value: it is refused, but the status
  // is still reported as 101.
  const Case cases[] = {
      {"HTTP/1.1 101 Switching Protocols\r\nupgrade: WebSocket\r\nCONNECTION: upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
       true, 101},
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n",
       false, 101},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", false, 200},
      {"garbage\r\n\r\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts at a value no row expects, so the 0 for "garbage" must have been written by the call.
    int32_t status = -1;
    int64_t length = -2;
    std::string reason;
    EXPECT_EQ(WebSocket_CheckUpgradeResponse(U(c.answer), int64_t(c.answer.size()), key, &status, &length, &reason),
              c.ok);
    EXPECT_EQ(status, c.status);
  }
  // The request names the host (and a port that is not the scheme's) and the protocol.
  const std::string request = WebSocket_UpgradeRequest("example.org", 8080, false, "/chat", key, "game-v1");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(request.rfind("GET /chat HTTP/1.1\r\nHost: example.org:8080\r\n", 0), 0u);
  EXPECT_NE(request.find("Sec-WebSocket-Key: " + key + "\r\n"), std::string::npos);
  EXPECT_NE(request.find("Sec-WebSocket-Protocol: game-v1\r\n"), std::string::npos);
  EXPECT_EQ(request.substr(request.size() - 4), "\r\n\r\n");
}

// Builds one frame, unmasked when mask is null. The encoder sets the final bit, so a fragment is
// made by clearing the top bit of the first byte afterwards: 0x81 becomes 0x01.
std::vector<uint8_t> Frame(int32_t opcode, const std::string& payload, bool final = true, const uint8_t* mask = nullptr) {
  std::vector<uint8_t> f;
  WebSocket_AppendFrame(&f, opcode, payload.data(), int64_t(payload.size()), mask);
  if (!final) f[0] &= 0x7F;
  return f;
}

TEST(WebSocketFrames, LengthForms) {
  struct Case {
    size_t size;
    uint8_t second;
    size_t header;
  };
  // Up to 125 the size sits in the second byte itself. 126 there announces 2 more length bytes and
  // 127 announces 8, hence headers of 2, 4 and 10 bytes. 65535 is the largest size that fits the
  // 2-byte form.
  for (const Case& c : {Case{125, 125, 2}, Case{200, 126, 4}, Case{65535, 126, 4}, Case{70000, 127, 10}}) {
    const std::vector<uint8_t> f = Frame(kWsText, std::string(c.size, 'x'));
    EXPECT_EQ(f[0], 0x81);
    // The mask flag is the top bit of this byte, so equality also shows that the frame is
    // unmasked.
    EXPECT_EQ(f[1], c.second);
    EXPECT_EQ(f.size(), c.header + c.size);
  }
  // Too small a buffer: nothing written, the size needed returned.
  uint8_t small[4];
  // 2 header bytes and 6 of payload make the 8.
  EXPECT_EQ(WebSocket_EncodeFrame(small, 4, kWsBinary, "abcdef", 6, nullptr), 8);
}

// The vectors run in parallel: index i in each describes the same event. A closeCode of -2 means
// no close event came, while -1 is a close frame that carried no code.
struct Decoded {
  std::vector<WebSocketEvent::Kind> kinds;
  std::vector<std::string> payloads;
  std::vector<bool> text;
  int32_t closeCode = -2;
};

// Feeds one read's worth of bytes and collects the events. The decoder is the caller's, so a
// message left unfinished here can be completed by a later call.
Decoded Decode(WebSocketDecoder& d, std::vector<uint8_t> bytes, int64_t maxSize = 1 << 20) {
  Decoded out;
  d.Begin(bytes.data(), int64_t(bytes.size()));
  WebSocketEvent e;
  while (d.Next(maxSize, &e)) {
    out.kinds.push_back(e.kind);
    // The payload is copied out, since the event only points at bytes that need not outlive this
    // call. Null data becomes an empty string.
    out.payloads.emplace_back(reinterpret_cast<const char*>(e.data), e.data ? size_t(e.size) : 0);
    out.text.push_back(e.text);
    if (e.kind == WebSocketEvent::Close) out.closeCode = e.closeCode;
  }
  // Called while bytes still exists. The next call brings only new bytes, so the decoder itself
  // has to keep any unfinished frame.
  d.End();
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(WebSocketFrames, AFragmentedMessageArrivesOnceWithControlFramesBetween) {
  const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
  WebSocketDecoder d;
  // With 6 bytes of header and mask each, the frames take 9, 7, 10 and 11 bytes. The third starts
  // at offset 16, so a cut at 20 falls inside its mask.
  const std::vector<uint8_t> all = Join({Frame(kWsText, "Hel", false, mask), Frame(kWsPing, "p", true, mask),
                                         Frame(kWsContinuation, "lo, ", false, mask),
                                         Frame(kWsContinuation, "world", true, mask)});
  // Split in the middle of the third frame: the rest waits for the next read.
  const Decoded first = Decode(d, std::vector<uint8_t>(all.begin(), all.begin() + 20));
  // "Hel" gives no event of its own; the ping is delivered at once although the message around it
  // is still open.
  EXPECT_EQ(first.kinds, std::vector<WebSocketEvent::Kind>{WebSocketEvent::Ping});
  EXPECT_EQ(first.payloads, std::vector<std::string>{"p"});
  const Decoded second = Decode(d, std::vector<uint8_t>(all.begin() + 20, all.end()));
  ASSERT_EQ(second.kinds, std::vector<WebSocketEvent::Kind>{WebSocketEvent::Message});
  EXPECT_EQ(second.payloads[0], "Hello, world");
  // Continuation frames do not say text or binary, so this must be remembered from the first
  // fragment, across both reads.
  EXPECT_TRUE(second.text[0]);
}

TEST(WebSocketFrames, CloseUnknownAndRefusedFrames) {
  WebSocketDecoder d;
  // The close code is two bytes, high byte first: 0x03e8 is 1000. The frame behind the close is
  // not reported.
  const Decoded closed = Decode(d, Join({Frame(kWsClose, std::string("\x03\xe8", 2)), Frame(kWsBinary, "after")}));
  EXPECT_EQ(closed.kinds, std::vector<WebSocketEvent::Kind>{WebSocketEvent::Close});
  EXPECT_EQ(closed.closeCode, 1000);
  EXPECT_EQ(Decode(d, Frame(kWsClose, "")).closeCode, -1);

  std::vector<uint8_t> unknown = Frame(kWsBinary, "x");
  // The final bit with opcode 3, which RFC 6455 leaves reserved. The valid frame behind it is
  // dropped as well.
  unknown[0] = 0x83;
  EXPECT_EQ(Decode(d, Join({unknown, Frame(kWsBinary, "lost")})).kinds,
            std::vector<WebSocketEvent::Kind>{WebSocketEvent::UnknownOpcode});

  // A 64-bit length with its top bit set, and lengths past the limit, frame or message.
  std::vector<uint8_t> negative = {0x82, 127, 0x80, 0, 0, 0, 0, 0, 0, 1};
  // Read as a signed number this length is negative and would pass a plain "larger than the limit"
  // comparison, so it needs its own refusal.
  EXPECT_EQ(Decode(d, negative).kinds, std::vector<WebSocketEvent::Kind>{WebSocketEvent::Malformed});
  EXPECT_EQ(Decode(d, Frame(kWsBinary, std::string(101, 'x')), 100).kinds,
            std::vector<WebSocketEvent::Kind>{WebSocketEvent::TooLarge});
  // Each fragment is within the limit of 100, but together they make 120: the limit holds for the
  // whole message.
  EXPECT_EQ(Decode(d, Join({Frame(kWsBinary, std::string(60, 'x'), false), Frame(kWsContinuation, std::string(60, 'y'))}),
                   100)
                .kinds,
            std::vector<WebSocketEvent::Kind>{WebSocketEvent::TooLarge});
  // After a refusal the decoder starts clean.
  EXPECT_EQ(Decode(d, Frame(kWsBinary, "fresh")).payloads, std::vector<std::string>{"fresh"});
}

}  // namespace
