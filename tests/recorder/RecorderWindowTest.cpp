// The recorder's window on an X server of its own and a sound server of the test's own: what it
// draws is taken from the screen, and what it plays is heard on the sinks' monitors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/runtime/FileSystem.h"
#include "platform/sound/posix/DesktopRecordingSound.h"
#include "recorder/window/RecorderWindow.h"
#include "tests/sound/PulseNullSink.h"
#include "tests/sound/SinkMonitor.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

// The keyer's settings as keyer.ini would give them.
struct KeyerSettings : KeyerLink {
  std::string Input() override { return input; }
  void RememberInput(const InputSource& chosen) override { remembered = chosen.name; }
  std::string Monitor() override { return {}; }
  std::string RadioOutput() override { return radio; }
  std::string ReloadRunningKeyer() override { return {}; }
  std::string input;
  std::string remembered;
  std::string radio;
};

bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (done()) return true;
    QTest::qWait(20);
  }
  return done();
}

class RecorderWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    server.emplace(
        serverFolder.Path(),
        std::vector<std::string>{"module-sine-source source_name=sine frequency=500 rate=48000",
                                 "module-null-sink sink_name=radio"});
    if (!server->Running()) GTEST_SKIP() << "no PulseAudio server: " << server->Failure();
    ::setenv("PULSE_SERVER", server->Server().c_str(), 1);
    ASSERT_EQ(std::system("pactl set-default-sink null"), 0);
    folder.WriteFile("settings.ini", "btnText0=CQ\r\nPTTPort=None\r\nPTTDelay=0250\r\n");
  }
  void TearDown() override {
    window.reset();
    ::unsetenv("PULSE_SERVER");
  }

  // Without a window manager the window is given the focus directly, as the operator's click
  // would give it: Space and Escape reach the window that has it.
  void Open() {
    window.emplace(sound, keyer, saver, store, log);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*window));
  }

  template <class Widget>
  Widget* Find(const char* name) {
    return window->findChild<Widget*>(name);
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  bool Recording() { return Find<QPushButton>("record")->text().startsWith("Stop"); }
  std::string Status() { return Find<QLabel>("status")->text().toStdString(); }

  // The widget as the X server shows it: a screenshot of its place on the screen.
  QImage Shot(const char* name) {
    QWidget* widget = Find<QWidget>(name);
    const QPoint place = widget->mapToGlobal(QPoint(0, 0));
    return window->screen()
        ->grabWindow(0, place.x(), place.y(), widget->width(), widget->height())
        .toImage();
  }

  TempFolder folder;
  TempFolder serverFolder;
  std::optional<PulseNullSink> server;
  DesktopRecordingSound sound{{"Talmona message recorder test", "org.talmona.Test"}};
  KeyerSettings keyer;
  RecordingOperatorLog log;
  ScriptedDialogs dialogs;
  SettingsStore store{SystemFileSystem(), dialogs, folder.Path()};
  TakeSaver saver{SystemFileSystem(), store, folder.Path()};
  std::optional<RecorderWindow> window;
};

// Pixels of the inside of a drawing (its frame left out) in a colour other than the background.
int Ink(const QImage& image, QRgb background) {
  int ink = 0;
  for (int y = 2; y < image.height() - 2; ++y) {
    for (int x = 2; x < image.width() - 2; ++x) ink += image.pixel(x, y) != background;
  }
  return ink;
}

// Pixels of the meter's bar, in one of its three colours.
int BarPixels(const QImage& image) {
  int bar = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      bar += colour.saturation() > 120 && colour.value() > 120;
    }
  }
  return bar;
}

// A tone that grows louder over three seconds, played into the null sink whose monitor is
// recorded: the meter must rise and the drawing grow while the take goes on.
TEST_F(RecorderWindowTest, MeterAndWaveformDrawAndChangeWhileRecording) {
  const std::string rising = serverFolder.Path() + "rising.wav";
  ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 1 -b 16 '" + rising +
                         "' synth 4 sine 500 fade q 3.5 >/dev/null 2>&1")
                            .c_str()),
            0);
  keyer.input = "null.monitor";
  Open();
  const QRgb background = window->palette().color(QPalette::Base).rgb();
  const QImage idleWaveform = Shot("waveform");
  EXPECT_EQ(BarPixels(Shot("meter")), 0) << "the meter shows nothing before a take";

  Click("record");
  ASSERT_TRUE(Recording()) << Status();
  ASSERT_EQ(std::system(("paplay -d null '" + rising + "' &").c_str()), 0);
  QTest::qWait(1200);
  const QImage earlyMeter = Shot("meter");
  const QImage earlyWaveform = Shot("waveform");
  QTest::qWait(1500);
  const QImage lateMeter = Shot("meter");
  const QImage lateWaveform = Shot("waveform");

  EXPECT_GT(BarPixels(earlyMeter), 0) << "the meter draws while recording";
  EXPECT_GT(BarPixels(lateMeter), BarPixels(earlyMeter)) << "the meter rises with the sound";
  EXPECT_GT(Ink(earlyWaveform, background), Ink(idleWaveform, background))
      << "the waveform draws while recording";
  EXPECT_GT(Ink(lateWaveform, background), Ink(earlyWaveform, background))
      << "the waveform grows while recording";
  EXPECT_EQ(keyer.remembered, "null.monitor");

  QTest::keyClick(&*window, Qt::Key_Space);
  ASSERT_TRUE(WaitUntil([&] { return !Recording(); })) << "Space did not stop the take";
  EXPECT_NE(Find<QLabel>("takeInfo")->text().toStdString().find("s at 44100 Hz, peak -1.0 dBFS"),
            std::string::npos)
      << Find<QLabel>("takeInfo")->text().toStdString();

  Click("save");
  const std::string saved = folder.Path() + "messages/slot1.wav";
  EXPECT_TRUE(folder.Exists("messages/slot1.wav")) << Status();
  EXPECT_NE(folder.ReadFile("settings.ini").find("filepath0=" + saved + "\r\n"), std::string::npos);
  EXPECT_NE(folder.ReadFile("settings.ini").find("PTTDelay=0250\r\n"), std::string::npos);
}

// Listening plays the take on the monitor output, the system's default, and never on the output
// that feeds the radio: when the default is the radio's, listening is refused.
TEST_F(RecorderWindowTest, ListeningNeverPlaysOnTheRadiosOutput) {
  keyer.input = "sine";
  Open();
  Click("record");
  ASSERT_TRUE(Recording()) << Status();
  QTest::qWait(600);
  QTest::keyClick(&*window, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return !Recording(); })) << "Escape did not stop the take";

  SinkMonitor speakers(server->Server(), "null.monitor", 44100, 2);
  SinkMonitor radio(server->Server(), "radio.monitor", 44100, 2);
  ASSERT_TRUE(speakers.Running() && radio.Running()) << speakers.Failure() << radio.Failure();

  keyer.radio = "null";
  Click("listen");
  EXPECT_NE(Status().find("feeds the radio"), std::string::npos) << Status();
  QTest::qWait(800);
  EXPECT_FALSE(speakers.LastSound()) << "played on the radio's output";

  keyer.radio = "radio";
  Click("listen");
  ASSERT_EQ(Find<QPushButton>("listen")->text(), "Stop listening") << Status();
  ASSERT_TRUE(WaitUntil([&] { return Find<QPushButton>("listen")->text() == "Listen"; }));
  speakers.Stop();
  radio.Stop();
  EXPECT_TRUE(speakers.FirstSound()) << "the take was not heard on the monitor output";
  EXPECT_FALSE(radio.FirstSound()) << "the take reached the radio's output";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
