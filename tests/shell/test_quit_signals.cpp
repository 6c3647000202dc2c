// SIGTERM, SIGHUP and SIGINT reach the event loop, which quits as Exit
// does; a second signal while quitting ends the program at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

#include "spawned.h"

namespace vinelark {
namespace {

// Once the probe waits in its event loop, the signal; it then says it quits.
void SignalWhenReady(Spawned& probe, int signal) {
  std::string line;
  ASSERT_TRUE(probe.ReadLine(line));
  ASSERT_EQ(line, "ready");
  ::kill(probe.Pid(), signal);
  ASSERT_TRUE(probe.ReadLine(line));
  ASSERT_EQ(line, "quitting");
}

TEST(QuitSignals, EachEndsTheEventLoopAsExitDoes) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    Spawned probe(VINELARK_QUIT_PROBE, {"exits"});
    SignalWhenReady(probe, signal);
    if (HasFatalFailure()) return;
    std::string line;
    ASSERT_TRUE(probe.ReadLine(line));
    EXPECT_EQ(line, "ended") << "the program's own end ran";
    const int status = probe.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(QuitSignals, ASecondSignalWhileQuittingEndsItAtOnce) {
  Spawned probe(VINELARK_QUIT_PROBE, {"stalls"});
  SignalWhenReady(probe, SIGTERM);
  if (HasFatalFailure()) return;
  ::kill(probe.Pid(), SIGTERM);
  const int status = probe.Wait();  // the stalled quit would wait here for good
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace vinelark
