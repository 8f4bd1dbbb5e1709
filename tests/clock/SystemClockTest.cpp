#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>

#include "platform/clock/posix/SystemClock.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

volatile sig_atomic_t alarms = 0;

void CountAlarm(int) { alarms = alarms + 1; }

TEST(SystemClockTest, SleepWaitsAtLeastTheTimeGiven) {
  SystemClock clock;
  const auto start = steady_clock::now();
  clock.Sleep(30);
  EXPECT_GE(steady_clock::now() - start, milliseconds(30));
}

TEST(SystemClockTest, ASignalDoesNotCutTheSleepShort) {
  struct sigaction action {};
  action.sa_handler = CountAlarm;  // no SA_RESTART: the sleep sees EINTR
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  itimerval timer{};
  timer.it_value.tv_usec = 10000;
  timer.it_interval.tv_usec = 10000;
  alarms = 0;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

  SystemClock clock;
  const auto start = steady_clock::now();
  clock.Sleep(80);
  const auto elapsed = steady_clock::now() - start;

  timer = {};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  EXPECT_GE(alarms, 1);
  EXPECT_GE(elapsed, milliseconds(80));
}

}  // namespace
