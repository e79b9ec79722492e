// What the tests that must know whether a call waits stand on (tests/support/asleep_calls.h). The
// FIFO guard: a blocking open of one of its FIFOs, for reading or for writing, however it names
// the FIFO, in this process or in a program it started, is seen waiting and let go; an open that
// does not wait, and a FIFO held open meanwhile, are never counted. A thread that waits to send
// on a socket whose peer reads nothing is seen waiting, and one that sends without blocking is not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/asleep_calls.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_process.h"
#include "tests/support/test_waits.h"

namespace {

namespace fs = std::filesystem;

class FifoReleaserTest : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = Test_MakeTemporaryFolder("sw_fifo_releaser_");
    ASSERT_FALSE(m_dir.empty());
    for (const std::string& fifo : {Fifo(0), Fifo(1)}) ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  std::string Fifo(int n) const { return m_dir + "/fifo" + std::to_string(n); }

  std::string m_dir;
};

// Each way a call names the FIFO, opened for reading and for writing on a thread of this process:
// the open goes on once the guard has seen it waiting, and a reader then reads the end of the
// file. The guard's count is of waits it saw, not of calls its hang guard let go.
TEST_F(FifoReleaserTest, ABlockingOpenIsSeenWaitingAndLetGo) {
  const int folder = open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int path = open(Fifo(0).c_str(), O_PATH | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_GE(path, 0);
  const struct {
    const char* what;
    int (*open)(const std::string& fifo, int folder, int path, int flags);
  } kNames[] = {
      {"its path", [](const std::string& fifo, int, int, int flags) { return open(fifo.c_str(), flags); }},
      {"a name in a folder it holds", [](const std::string&, int folder, int, int flags) { return openat(folder, "fifo0", flags); }},
      {"one of its descriptors through /proc/self/fd",
       [](const std::string&, int, int path, int flags) { return open(("/proc/self/fd/" + std::to_string(path)).c_str(), flags); }},
  };
  for (const auto& name : kNames) {
    for (const int flags : {O_RDONLY, O_WRONLY}) {
      SCOPED_TRACE(std::string(name.what) + (flags == O_RDONLY ? ", for reading" : ", for writing"));
      FifoReleaser releaser({Fifo(0)});
      releaser.CallStarts();
      int fd = -1;
      std::thread call([&] { fd = name.open(Fifo(0), folder, path, flags | O_CLOEXEC); });
      call.join();
      releaser.CallEnds();
      EXPECT_EQ(releaser.SeenWaiting(), 1);
      EXPECT_EQ(releaser.LetGo(), 1);
      ASSERT_GE(fd, 0);
      char c;
      if (flags == O_RDONLY) {
        EXPECT_EQ(read(fd, &c, 1), 0);
      }
      close(fd);
    }
  }
  close(folder);
  close(path);
}

// A program this process started (as a test starts the runner), and so what that starts, is
// watched as this process is: cat waits in its open of the FIFO until the guard lets it go, then
// reads the end of the file.
TEST_F(FifoReleaserTest, AProgramItStartedIsWatchedToo) {
  FifoReleaser releaser({Fifo(0)});
  releaser.CallStarts();
  const pid_t cat = Test_SpawnProcess({"/bin/cat", Fifo(0)}, {}, m_dir + "/out", m_dir + "/err");
  ASSERT_NE(cat, 0);
  const Test_ProcessEnd end = Test_WaitForProcess(cat, Test_HangDeadline());
  if (!end.ended) Test_KillProcess(cat);
  releaser.CallEnds();
  EXPECT_EQ(end.ExitCode(), 0) << end.how;
  EXPECT_EQ(releaser.SeenWaiting(), 1);
}

// Opens that do not wait (without blocking, at both ends, a writer that finds no reader) and a
// FIFO held open while another call waits: only the waiting call is counted, though the guard
// looked while the other FIFO was held.
TEST_F(FifoReleaserTest, AnOpenThatDoesNotWaitIsNotCounted) {
  FifoReleaser releaser({Fifo(0), Fifo(1)});
  releaser.CallStarts();
  EXPECT_EQ(open(Fifo(0).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
  const int both = open(Fifo(0).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(both, 0);
  close(both);
  const int held = open(Fifo(0).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  int waited = -1;
  std::thread call([&] { waited = open(Fifo(1).c_str(), O_RDONLY | O_CLOEXEC); });
  call.join();
  close(held);
  releaser.CallEnds();
  EXPECT_GE(waited, 0);
  close(waited);
  EXPECT_EQ(releaser.SeenWaiting(), 1);
  EXPECT_EQ(releaser.LetGo(), 1);
}

// A socket whose peer reads nothing fills; a blocking send on it then waits (seen until the peer
// goes), and a poll for room to write on it waits too. Sends that do not block are never seen.
TEST(AsleepCalls, AWaitToSendOnASocketIsSeen) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::vector<char> bytes(1 << 16, 'x');
  const auto seen = [] {
    const std::vector<Test_AsleepCall> asleep = Test_AsleepCalls();
    return std::any_of(asleep.begin(), asleep.end(), Test_WaitsToSendOnASocket);
  };
  for (const bool polls : {false, true}) {
    SCOPED_TRACE(polls ? "a poll for room" : "a blocking send");
    while (send(pair[0], bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    EXPECT_FALSE(seen());
    std::atomic<bool> returned{false};
    std::thread call([&] {
      pollfd p{pair[0], POLLOUT, 0};
      if (polls) poll(&p, 1, -1);
      else send(pair[0], bytes.data(), bytes.size(), MSG_NOSIGNAL);
      returned = true;
    });
    EXPECT_TRUE(Test_WaitUntil(seen));
    // The peer reads what waited: the call goes on.
    std::vector<char> sink(1 << 20);
    while (!returned) {
      recv(pair[1], sink.data(), sink.size(), MSG_DONTWAIT);
      std::this_thread::yield();
    }
    call.join();
  }
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
