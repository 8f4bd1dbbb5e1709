// talmona-ptt run as the operator runs it: the built program beside the built port library,
// against the simulated port and against ports that are absent (these machines have none).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/portlib/TraceLines.h"
#include "tests/support/RigctldDaemon.h"
#include "tests/support/ScriptedRigctld.h"
#include "tests/support/TempFolder.h"

// The capability header's constant, without pulling in libcap's headers.
#ifndef CAP_SYS_RAWIO
#define CAP_SYS_RAWIO 17
#endif

extern char** environ;

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::chrono_literals;

namespace {

// Long enough for any machine to notice a hang; never reached when the tool is right.
constexpr auto kHangGuard = 20s;

// One run of the tool, its output kept in files of the test's folder.
class ToolProcess {
 public:
  ToolProcess(const TempFolder& folder, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& settings,
              const std::string& program = TALMONA_PTT_PATH)
      : folder_(folder) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("TALMONA_PORTIO_TRACE=", 0) == 0 ||
          variable.rfind("LD_PRELOAD=", 0) == 0 ||
          settings.count(variable.substr(0, variable.find('='))) != 0)
        continue;
      environment.push_back(variable);
    }
    for (const auto& [name, value] : settings) environment.push_back(name + "=" + value);
    Start(words, environment);
  }

  ~ToolProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void Signal(int signal) { ::kill(pid_, signal); }

  // The exit status; -1 when the tool had to be killed, minus the signal when one ended it.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(5ms);
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  std::string Out() const { return folder_.ReadFile("out"); }
  std::string Err() const { return folder_.ReadFile("err"); }

 private:
  void Start(const std::vector<std::string>& words, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::string out = folder_.Path() + "out";
    const std::string err = folder_.Path() + "err";
    pid_ = ::fork();
    if (pid_ == 0) {
      // Never the real bus, even as root: without CAP_SYS_RAWIO direct port I/O is refused.
      ::prctl(PR_CAPBSET_DROP, CAP_SYS_RAWIO, 0, 0, 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }

  const TempFolder& folder_;
  pid_t pid_ = 0;
};

class PttToolTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& settings = {}) {
    ToolProcess tool(folder, arguments, settings);
    const int status = tool.Wait();
    out = tool.Out();
    err = tool.Err();
    return status;
  }

  std::map<std::string, std::string> Simulated() const {
    return {{"TALMONA_PORTIO_TRACE", tracePath}};
  }

  std::vector<std::string> TracedAccesses() const {
    std::vector<TraceLine> lines;
    const std::string text = folder.Exists("ptt.trace") ? folder.ReadFile("ptt.trace") : "";
    EXPECT_TRUE(ParseTrace(text, lines)) << text;
    return Accesses(lines);
  }

  // This machine has no parallel port of its own to be found.
  static bool MachineHasAParallelPort() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/sys/dev/parport", error)) {
      if (entry.path().filename().string().rfind("parport", 0) == 0) return true;
    }
    return false;
  }

  TempFolder folder;
  const std::string tracePath = folder.Path() + "ptt.trace";
  std::string out;
  std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST_F(PttToolTest, HelpExplainsTheCommandsTheRoutesAndTheExitStatuses) {
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_THAT(out, AllOf(StartsWith("Usage: talmona-ptt [key PORT [SECONDS]]"),
                         HasSubstr("talmona-ptt key PORT [SECONDS]"), HasSubstr("lp on Debian"),
                         HasSubstr("TALMONA_PORTIO_TRACE"), HasSubstr("Exit status:"),
                         HasSubstr("143 SIGTERM")));
  EXPECT_EQ(err, "");
}

TEST_F(PttToolTest, WrongCommandLineSaysWhatIsWrongAndTouchesNoPort) {
  EXPECT_EQ(Run({"key", "LPT9"}, Simulated()), 2);
  EXPECT_EQ(err,
            "talmona-ptt: \"LPT9\" is no port: LPT1, LPT2, LPT3 or a base like 0x378; "
            "talmona-ptt --help says more\n");
  EXPECT_FALSE(folder.Exists("ptt.trace"));
}

TEST_F(PttToolTest, ToolWithoutTheLibraryBesideItSaysSo) {
  const std::string lonely = folder.Path() + "talmona-ptt";
  std::filesystem::copy_file(TALMONA_PTT_PATH, lonely);
  ToolProcess tool(folder, {}, Simulated(), lonely);
  EXPECT_EQ(tool.Wait(), 3);
  EXPECT_THAT(tool.Err(), StartsWith("talmona-ptt: the port library could not be loaded"));
}

TEST_F(PttToolTest, ListsTheSimulatedPortsWithTheirRouteAndPinSixteen) {
  ASSERT_EQ(Run({}, Simulated()), 0) << err;
  const std::string route =
      "simulated: TALMONA_PORTIO_TRACE is set, so no transmitter is keyed; "
      "every access is traced to " +
      tracePath;
  EXPECT_THAT(Lines(out), ElementsAre("LPT1 (0x378): " + route, "  pin 16: low (PTT off)",
                                      "LPT2 (0x278): " + route, "  pin 16: low (PTT off)",
                                      "LPT3 (0x3BC): " + route, "  pin 16: low (PTT off)"));
  EXPECT_THAT(TracedAccesses(), ::testing::IsEmpty())
      << "the simulated line's state is its bank's: listing neither reads nor writes a register";
}

TEST_F(PttToolTest, ListsAbsentPortsWithWhyAndFailsWithASentence) {
  if (MachineHasAParallelPort()) GTEST_SKIP() << "this machine has a parallel port";
  ASSERT_EQ(Run({}), 1);
  const auto lines = Lines(out);
  ASSERT_EQ(lines.size(), 6u) << out;
  EXPECT_THAT(lines[0], StartsWith("LPT1 (0x378): absent: the kernel publishes no parallel port "
                                   "at 0x0378"));
  EXPECT_EQ(lines[1], "  pin 16: unknown (the port does not answer)");
  EXPECT_THAT(lines[4], StartsWith("LPT3 (0x3BC): absent: "));
  EXPECT_THAT(Lines(err), ::testing::Contains("talmona-ptt: no port answered; the "
                                              "reason is given beside each port"));
}

TEST_F(PttToolTest, KeysTheSimulatedPortForTheTimeAndDropsIt) {
  ASSERT_EQ(Run({"key", "LPT1", "0.3"}, Simulated()), 0) << err;
  EXPECT_THAT(Lines(out), ElementsAre(StartsWith("LPT1 (0x378): simulated: "),
                                      "LPT1: pin 16 high (PTT keyed) for 0.3 s; Ctrl+C drops it "
                                      "at once",
                                      StartsWith("LPT1: pin 16 low (PTT dropped) after 0.")));
  std::vector<TraceLine> lines;
  ASSERT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), lines));
  std::vector<TraceLine> writes;
  for (const auto& line : lines) {
    if (line.access[0] == 'W') writes.push_back(line);
  }
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].access, "W 0x037A 0xCF");
  EXPECT_EQ(writes[1].access, "W 0x037A 0xCB");
  EXPECT_GE(writes[1].microseconds - writes[0].microseconds, 300'000u);
}

TEST_F(PttToolTest, KeyingAnAbsentPortFailsWithASentenceAndKeysNothing) {
  if (MachineHasAParallelPort()) GTEST_SKIP() << "this machine has a parallel port";
  ASSERT_EQ(Run({"key", "LPT2", "1"}), 1);
  EXPECT_THAT(Lines(err), ::testing::Contains(StartsWith(
                              "talmona-ptt: LPT2 did not answer, so nothing was keyed: absent: ")));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("pin 16 high")));
}

TEST_F(PttToolTest, LibraryMessagesReachTheSystemLogUnderTheProgramsName) {
  const std::string logPath = folder.Path() + "syslog";
  auto settings = Simulated();
  settings["LD_PRELOAD"] = SYSLOG_RECORDER_PATH;
  settings["SYSLOG_RECORDER_FILE"] = logPath;
  ASSERT_EQ(Run({}, settings), 0) << err;
  const std::string said =
      "LPT1 (0x0378) is simulated, not a real port: TALMONA_PORTIO_TRACE "
      "is set, so no transmitter is keyed; every access is traced to " +
      tracePath;
  // LOG_WARNING is 4; one line per port, as on stderr.
  EXPECT_THAT(Lines(folder.ReadFile("syslog")),
              ElementsAre("openlog talmona-ptt", "4 portio: " + said,
                          StartsWith("4 portio: LPT2 (0x0278) is simulated"),
                          StartsWith("4 portio: LPT3 (0x03BC) is simulated")));
  EXPECT_THAT(Lines(err), ::testing::Contains("portio: " + said));
}

// The tool beside a library with a portio.ini of the test's own: every port the file names is
// listed with its route, and a port routed to rigctld is keyed there and dropped on SIGTERM.
TEST_F(PttToolTest, ListsAndKeysThePortsThatPortioIniRoutes) {
  RigctldDaemon daemon;
  std::string why;
  ASSERT_TRUE(daemon.Start(why)) << why;
  const std::string program = folder.Path() + "talmona-ptt";
  std::filesystem::copy_file(TALMONA_PTT_PATH, program);
  std::filesystem::copy_file(PORTIO_LIBRARY_PATH, folder.Path() + "libportio.so");
  const std::string rigctld = "127.0.0.1:" + std::to_string(daemon.Port());
  folder.WriteFile("portio.ini",
                   "# the station\nLPT1=rigctld:" + rigctld +
                       "\nLPT2=serial:/dev/ttyUSB-none:RTS\nLPT3=cm108:/dev/hidraw0:9\n"
                       "0x2F8=simulated:" +
                       folder.Path() + "ptt.trace\n");
  {
    ToolProcess tool(folder, {}, {}, program);
    EXPECT_EQ(tool.Wait(), 0) << tool.Err();
    EXPECT_THAT(Lines(tool.Out()),
                ElementsAre("LPT1 (0x378): rigctld " + rigctld, "  PTT: off",
                            "LPT2 (0x278): absent: /dev/ttyUSB-none does not exist (is the "
                            "interface plugged in?)",
                            "  PTT: unknown (the port does not answer)",
                            "LPT3 (0x3BC): absent: " + folder.Path() +
                                "portio.ini line 4: the GPIO pin \"9\" is not a number from 1 to 8",
                            "  pin 16: unknown (the port does not answer)",
                            StartsWith("port (0x2F8): simulated: " + folder.Path() +
                                       "portio.ini line 5 routes it to the simulated port"),
                            "  pin 16: low (PTT off)"));
    EXPECT_THAT(tool.Err(), HasSubstr("portio: " + folder.Path() +
                                      "portio.ini line 4: the GPIO pin \"9\" is not a number "
                                      "from 1 to 8; LPT3 (0x03BC) is left absent"));
  }
  ToolProcess tool(folder, {"key", "LPT1", "10"}, {}, program);
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (daemon.Ptt() != "1" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(daemon.Ptt(), "1") << tool.Err();
  tool.Signal(SIGTERM);
  EXPECT_EQ(tool.Wait(), 143) << tool.Err();
  EXPECT_EQ(daemon.Ptt(), "0");
  EXPECT_THAT(tool.Out(), HasSubstr("LPT1: PTT dropped after"));
}

// A misspelt port once left LPT1 on its parallel default, keyed on a route the operator did
// not name, and the listing said nothing of the line.
TEST_F(PttToolTest, LineThatNamesNoPortLeavesEveryPortWithoutARouteLineAbsent) {
  const std::string program = folder.Path() + "talmona-ptt";
  std::filesystem::copy_file(TALMONA_PTT_PATH, program);
  std::filesystem::copy_file(PORTIO_LIBRARY_PATH, folder.Path() + "libportio.so");
  const std::string trace = folder.Path() + "ptt.trace";
  folder.WriteFile("portio.ini", "LTP1 = simulated:" + trace + "\nLPT2=simulated:" + trace + "\n");
  const std::string absent = "absent: " + folder.Path() +
                             "portio.ini line 1: \"LTP1\" is no port: LPT1, LPT2, LPT3 or a base "
                             "in hexadecimal such as 0x378; the line may have meant this port, "
                             "which has no route line of its own";

  ToolProcess tool(folder, {}, {}, program);
  EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  EXPECT_THAT(
      Lines(tool.Out()),
      ElementsAre("LPT1 (0x378): " + absent, "  pin 16: unknown (the port does not answer)",
                  StartsWith("LPT2 (0x278): simulated: "), "  pin 16: low (PTT off)",
                  "LPT3 (0x3BC): " + absent, "  pin 16: unknown (the port does not answer)"));
  EXPECT_THAT(tool.Err(), HasSubstr("portio.ini line 1: \"LTP1\" is no port"));
  EXPECT_THAT(tool.Err(), HasSubstr("every port without a route line of its own is left absent"));
}

struct RequestCase {
  const char* name;
  int signal;
  int status;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class PttToolRequest : public PttToolTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(PttToolRequest, DropsTheLineAtOnceAndEnds) {
  ToolProcess tool(folder, {"key", "LPT1", "60"}, Simulated());
  const auto keyed = [this] {
    const auto accesses = TracedAccesses();
    return std::find(accesses.begin(), accesses.end(), "W 0x037A 0xCF") != accesses.end();
  };
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!keyed() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(keyed()) << tool.Err();
  // The trace's clock is the monotonic one, as steady_clock is on Linux.
  const auto signalled = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
  tool.Signal(GetParam().signal);
  EXPECT_EQ(tool.Wait(), GetParam().status) << tool.Err();

  std::vector<TraceLine> lines;
  ASSERT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), lines));
  const TraceLine* lastWrite = nullptr;
  for (const auto& line : lines) {
    if (line.access[0] == 'W') lastWrite = &line;
  }
  ASSERT_NE(lastWrite, nullptr);
  EXPECT_EQ(lastWrite->access, "W 0x037A 0xCB");
  EXPECT_THAT(tool.Out(), HasSubstr("on a request to end"));
  std::cout << GetParam().name << ": line dropped "
            << (static_cast<int64_t>(lastWrite->microseconds) - signalled) << " us after the "
            << "signal\n";
}

INSTANTIATE_TEST_SUITE_P(Requests, PttToolRequest,
                         ::testing::Values(RequestCase{"Sigterm", SIGTERM, 143},
                                           RequestCase{"CtrlC", SIGINT, 130},
                                           RequestCase{"ClosedTerminal", SIGHUP, 129}),
                         [](const auto& info) { return info.param.name; });

// The tool, its library and (when the case says) the watchdog copied into the test's folder,
// so that the watchdogs the library starts can be told from any other test's.
class PttToolBesideItsLibrary : public PttToolTest {
 protected:
  void Install(bool withWatchdog) {
    std::filesystem::copy_file(TALMONA_PTT_PATH, program);
    std::filesystem::copy_file(PORTIO_LIBRARY_PATH, folder.Path() + "libportio.so");
    if (withWatchdog) std::filesystem::copy_file(WATCHDOG_PATH, watchdog);
  }

  // True once no watchdog of this folder runs any more: whatever it was to do is done.
  bool WatchdogsEnded() const {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (WatchdogRuns()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  bool WatchdogRuns() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      std::error_code unreadable;
      if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) == watchdog) return true;
    }
    return false;
  }

  // Waits for the simulated port's PTT bit, or for the daemon's PTT, to be set.
  bool Keyed(const RigctldDaemon* daemon) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      if (daemon != nullptr ? daemon->Ptt() == "1" : LastControlWrite() == "W 0x037A 0xCF") {
        return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  std::string LastControlWrite() const {
    std::string last;
    for (const std::string& access : TracedAccesses()) {
      if (access.rfind("W 0x037A", 0) == 0) last = access;
    }
    return last;
  }

  const std::string program = folder.Path() + "talmona-ptt";
  const std::string watchdog = folder.Path() + "talmona-ptt-watchdog";
};

// Under AddressSanitizer its own SIGSEGV handler, which ours hands on to, would end the
// process with a report and a status of its own.
void LeaveSegvToTheLibrary(std::map<std::string, std::string>& settings) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  settings["ASAN_OPTIONS"] = std::string(sanitizer != nullptr ? sanitizer : "") + ":handle_segv=0";
}

struct DeathCase {
  const char* name;
  bool rigctld;  // else the simulated port
  int signal;
  bool watchdog;
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class PttToolDeath : public PttToolBesideItsLibrary,
                     public ::testing::WithParamInterface<DeathCase> {};

// The tool dies while keyed, by a signal no program can catch or by a fault: the line is
// dropped all the same, by the fatal-signal handler alone where the case has no watchdog.
TEST_P(PttToolDeath, LeavesTheLineDropped) {
  const DeathCase& death = GetParam();
  Install(death.watchdog);
  RigctldDaemon daemon;
  std::map<std::string, std::string> settings;
  if (death.rigctld) {
    std::string why;
    ASSERT_TRUE(daemon.Start(why)) << why;
    folder.WriteFile("portio.ini",
                     "LPT1=rigctld:127.0.0.1:" + std::to_string(daemon.Port()) + "\n");
  } else {
    settings = Simulated();
  }
  LeaveSegvToTheLibrary(settings);
  ToolProcess tool(folder, {"key", "LPT1", "60"}, settings, program);
  ASSERT_TRUE(Keyed(death.rigctld ? &daemon : nullptr)) << tool.Err();
  tool.Signal(death.signal);
  EXPECT_EQ(tool.Wait(), -death.signal) << tool.Err();
  ASSERT_TRUE(WatchdogsEnded());
  if (death.rigctld) {
    EXPECT_EQ(daemon.Ptt(), "0") << tool.Err();
  } else {
    EXPECT_EQ(LastControlWrite(), "W 0x037A 0xCB") << tool.Err();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, PttToolDeath,
    ::testing::Values(DeathCase{"SimulatedSigkill", false, SIGKILL, true},
                      DeathCase{"SimulatedSegvWithoutWatchdog", false, SIGSEGV, false},
                      DeathCase{"SimulatedAbortWithoutWatchdog", false, SIGABRT, false},
                      DeathCase{"RigctldSigkill", true, SIGKILL, true},
                      DeathCase{"RigctldSegvWithoutWatchdog", true, SIGSEGV, false},
                      DeathCase{"RigctldAbort", true, SIGABRT, true}),
    [](const auto& info) { return info.param.name; });

// A program that keyed through the library overflows its stack, on the thread that keyed:
// the fatal-signal handler, on the stack the library gave that thread, drops the line before
// the SIGSEGV ends it. No watchdog beside the library, which would drop it too.
class StackOverflowWhileKeyed : public PttToolBesideItsLibrary,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(StackOverflowWhileKeyed, StillDropsTheLine) {
  Install(false);
  std::map<std::string, std::string> settings = Simulated();
  LeaveSegvToTheLibrary(settings);
  ToolProcess keyer(folder, {folder.Path() + "libportio.so", GetParam()}, settings,
                    STACK_OVERFLOW_KEYER_PATH);
  EXPECT_EQ(keyer.Wait(), -SIGSEGV) << keyer.Err();
  const std::vector<std::string> accesses = TracedAccesses();
  EXPECT_THAT(accesses, ::testing::Contains("W 0x037A 0xCF")) << keyer.Err();
  EXPECT_EQ(LastControlWrite(), "W 0x037A 0xCB") << keyer.Err();
}

INSTANTIATE_TEST_SUITE_P(Threads, StackOverflowWhileKeyed, ::testing::Values("main", "thread"),
                         [](const auto& info) { return std::string(info.param); });

// After an end of the tool's own (its time up, a request to end) the watchdog touches nothing:
// the trace is as the tool left it.
TEST_F(PttToolBesideItsLibrary, WatchdogDoesNothingAfterANormalEnd) {
  Install(true);
  {
    ToolProcess tool(folder, {"key", "LPT1", "0.1"}, Simulated(), program);
    EXPECT_EQ(tool.Wait(), 0) << tool.Err();
  }
  const std::string timeUp = folder.ReadFile("ptt.trace");
  ASSERT_TRUE(WatchdogsEnded());
  EXPECT_EQ(folder.ReadFile("ptt.trace"), timeUp);

  ToolProcess tool(folder, {"key", "LPT1", "60"}, Simulated(), program);
  ASSERT_TRUE(Keyed(nullptr)) << tool.Err();
  tool.Signal(SIGTERM);
  EXPECT_EQ(tool.Wait(), 143) << tool.Err();
  const std::string requested = folder.ReadFile("ptt.trace");
  ASSERT_TRUE(WatchdogsEnded());
  EXPECT_EQ(folder.ReadFile("ptt.trace"), requested);
  EXPECT_EQ(LastControlWrite(), "W 0x037A 0xCB");
}

// A daemon that answers the key-up's "T 1" with data that never ends in a line end: the tool is not
// held by it, and a request to end is obeyed.
TEST_F(PttToolBesideItsLibrary, EndsOnSigtermAgainstADaemonWhoseAnswerNeverEnds) {
  EndlessLineListener endless(2);
  ASSERT_NE(endless.Port(), 0);
  Install(true);
  folder.WriteFile("portio.ini", "LPT1=rigctld:127.0.0.1:" + std::to_string(endless.Port()) + "\n");
  ToolProcess tool(folder, {"key", "LPT1", "60"}, {}, program);
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (endless.Streams() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_GE(endless.Streams(), 1) << tool.Err();
  tool.Signal(SIGTERM);
  EXPECT_NE(tool.Wait(), -1) << "talmona-ptt still ran " << kHangGuard.count()
                             << " s after SIGTERM; " << tool.Err();
  EXPECT_THAT(tool.Err(), HasSubstr("did not complete \"T 1\" (the answer ran past 512 bytes"));
}

// "keyed" only of a line the library says is keyed: a route that refuses the keying says why
// and fails; a line dropped before its time (here the port's transmit limit) fails too.
TEST_F(PttToolBesideItsLibrary, SaysKeyedOnlyOfALineTheLibrarySaysIsKeyed) {
  Install(false);
  ScriptedRigctld refusing({{"t", "0"}, {"T 1", "RPRT -11"}, {"T 0", "RPRT 0"}});
  ASSERT_NE(refusing.Port(), 0);
  folder.WriteFile("portio.ini", "LPT1=rigctld:127.0.0.1:" + std::to_string(refusing.Port()) +
                                     "\nLPT2=simulated:" + tracePath +
                                     "\nLPT2.TransmitLimit = 0.2\n");
  {
    ToolProcess tool(folder, {"key", "LPT1", "0.1"}, {}, program);
    EXPECT_EQ(tool.Wait(), 1) << tool.Err();
    EXPECT_THAT(tool.Err(), HasSubstr("talmona-ptt: LPT1 did not key: rigctld at 127.0.0.1:" +
                                      std::to_string(refusing.Port()) + " refused: "));
    EXPECT_THAT(tool.Out(), ::testing::Not(HasSubstr("PTT keyed")));
  }
  ToolProcess tool(folder, {"key", "LPT2", "1"}, {}, program);
  EXPECT_EQ(tool.Wait(), 1) << tool.Err();
  EXPECT_THAT(tool.Out(), HasSubstr("LPT2: pin 16 high (PTT keyed) for 1.0 s"));
  EXPECT_THAT(Lines(tool.Err()),
              ::testing::Contains("talmona-ptt: LPT2 did not stay keyed: dropped at its transmit "
                                  "limit of 0.2 s"));
}

// Ports routed to a daemon that never answers each take their command time to list: a request
// to end is obeyed before the next port rather than after the last.
TEST_F(PttToolBesideItsLibrary, ListingEndsOnSigtermBeforeTheNextPort) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  Install(false);
  const std::vector<std::string> ports = {"LPT1",  "LPT2",  "LPT3",  "0x2F8",
                                          "0x3E8", "0x2E8", "0x300", "0x310"};
  std::string ini;
  for (const std::string& port : ports) {
    ini += port + "=rigctld:127.0.0.1:" + std::to_string(silent.Port()) + "\n";
  }
  folder.WriteFile("portio.ini", ini);
  ToolProcess tool(folder, {}, {}, program);
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  const auto listed = [&] {
    return folder.Exists("out") && tool.Out().find("LPT1 (0x378)") != std::string::npos;
  };
  while (!listed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_THAT(tool.Out(), HasSubstr("LPT1 (0x378): absent")) << tool.Err();
  tool.Signal(SIGTERM);
  EXPECT_EQ(tool.Wait(), 143) << tool.Err();
  EXPECT_THAT(tool.Out(), Not(HasSubstr("port (0x310)")));
  EXPECT_THAT(tool.Err(), HasSubstr("talmona-ptt: the listing was ended by a request to end"));
}

}  // namespace
