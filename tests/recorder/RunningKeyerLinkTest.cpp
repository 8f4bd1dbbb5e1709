// The recorder's link to the keyer: keyer.ini beside settings.ini, and a reload sent to a
// keyer's endpoint (here one of the test's own, on a real socket).
#include <gtest/gtest.h>

#include <future>

#include "platform/control/ControlEndpoint.h"
#include "recorder/session/RunningKeyerLink.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test gets its own folder for keyer.ini and the run/control socket; opened_ keeps the
// listener alive from KeyerAnswering until the test resets it.
class RunningKeyerLinkTest : public ::testing::Test {
 protected:
  ControlAddress Address() const {
    return {folder_.Path() + "run", folder_.Path() + "run/control"};
  }
  RunningKeyerLink Link() {
    return RunningKeyerLink(SystemFileSystem(), folder_.Path(), Address(), log_);
  }
  // A keyer that takes one request and gives the answer.
  std::future<std::string> KeyerAnswering(const std::string& answer) {
    opened_ = ListenForControl(Address());
    EXPECT_EQ(opened_.outcome, ControlListenResult::Outcome::Opened) << opened_.reason;
    // The keyer side runs on its own thread: it accepts one connection and reads one chunk of at
    // most 64 bytes as the request. It answers with a newline-terminated line unless the answer is
    // empty, and the future yields what was read.
    return std::async(std::launch::async, [this, answer] {
      const std::unique_ptr<ControlConnection> client = opened_.listener->Accept();
      char buffer[64];
      const std::string request(buffer, client->Read(buffer, sizeof buffer));
      if (!answer.empty()) client->Write(answer + "\n");
      return request;
    });
  }

  TempFolder folder_;
  RecordingOperatorLog log_;
  ControlListenResult opened_;
};

TEST_F(RunningKeyerLinkTest, TheRecordersSettingsComeFromKeyerIniAndTheInputIsKeptThere) {
  // Future=kept checks that a key the link does not use survives RememberInput, which appends
  // Input= with CRLF.
  folder_.WriteFile("keyer.ini", "Output=radio\r\nMonitor=speakers\r\nFuture=kept\r\n");
  RunningKeyerLink link = Link();
  EXPECT_EQ(link.RadioOutput(), "radio");
  EXPECT_EQ(link.Monitor(), "speakers");
  EXPECT_EQ(link.Input(), "");
  // The description, not the name, is stored and returned by Input.
  link.RememberInput({"alsa_input.usb", "USB Microphone"});
  EXPECT_EQ(link.Input(), "USB Microphone");
  EXPECT_EQ(folder_.ReadFile("keyer.ini"),
            "Output=radio\r\nMonitor=speakers\r\nFuture=kept\r\nInput=USB Microphone\r\n");
}

TEST_F(RunningKeyerLinkTest, ARunningKeyerIsToldToReloadAndItsAnswerSaid) {
  RunningKeyerLink link = Link();
  EXPECT_EQ(link.ReloadRunningKeyer(), "");  // none runs: nothing to say

  auto request = KeyerAnswering("ok reloaded");
  EXPECT_EQ(link.ReloadRunningKeyer(), "The running keyer plays the new take.");
  EXPECT_EQ(request.get(), "reload\n");
  // The first listener is closed before a second one is opened at the same address.
  opened_.listener.reset();

  // The text after the error prefix is passed on in the returned message, and something is also
  // logged.
  request = KeyerAnswering("error failed: settings.ini line 2: no slot digit");
  EXPECT_EQ(link.ReloadRunningKeyer(),
            "The running keyer could not read the settings again: settings.ini line 2: no slot "
            "digit");
  request.get();
  EXPECT_FALSE(log_.lines.empty());
}

}  // namespace
