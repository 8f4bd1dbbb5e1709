/*
 * Checks the POSIX sleep of SystemClock against the steady clock. A plain sleep must last at least
 * the milliseconds asked. A repeating SIGALRM whose handler lacks SA_RESTART must not end it
 * early. A std::stop_token stopped from another thread, or stopped before the call, must end a
 * twenty-second sleep long before its length. The signal test installs its own handler and timer
 * and puts both back before its checks, so later tests run with the earlier SIGALRM disposition.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "platform/clock/posix/SystemClock.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Raised by the SIGALRM handler and read once the timer is stopped; volatile sig_atomic_t is the
// type a handler may write.
volatile sig_atomic_t alarms = 0;

// Written as read, add and store rather than ++, which C++20 deprecates on a volatile.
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
  // 10000 microseconds for both: the first alarm after 10 ms, then one every 10 ms, so the 80 ms
  // sleep is interrupted several times.
  timer.it_value.tv_usec = 10000;
  timer.it_interval.tv_usec = 10000;
  alarms = 0;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

  SystemClock clock;
  const auto start = steady_clock::now();
  clock.Sleep(80);
  const auto elapsed = steady_clock::now() - start;

  // Timer off and old handler back before the checks, so no alarm reaches the tests that follow.
  timer = {};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  // At least one alarm shows the sleep really was interrupted; without it the elapsed check would
  // prove nothing.
  EXPECT_GE(alarms, 1);
  EXPECT_GE(elapsed, milliseconds(80));
}

// Only upper bounds far above the stop's own time: a slow machine may take longer, never the
// whole sleep.
TEST(SystemClockTest, AStopFromAnotherThreadEndsTheSleep) {
  SystemClock clock;
  std::stop_source stop;
  const auto start = steady_clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(50));
    stop.request_stop();
  });
  // 20000 ms asked and a stop after about 50 ms; the elapsed time must fall between 50 ms and 10
  // s.
  clock.Sleep(20000, stop.get_token());
  const auto elapsed = steady_clock::now() - start;
  stopper.join();
  EXPECT_GE(elapsed, milliseconds(50));
  EXPECT_LT(elapsed, milliseconds(10000));
}

TEST(SystemClockTest, AStopAlreadyRequestedDoesNotWait) {
  SystemClock clock;
  std::stop_source stop;
  stop.request_stop();
  const auto start = steady_clock::now();
  clock.Sleep(20000, stop.get_token());
  EXPECT_LT(steady_clock::now() - start, milliseconds(10000));
}

}  // namespace
