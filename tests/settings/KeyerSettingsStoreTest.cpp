/*
 * Tests KeyerSettingsStore, which maps keyer.ini key=value lines to KeyerSettings. Parse takes the
 * file's text and collects one complaint per line it cannot use rather than failing. Load reads
 * the file from a folder and Save rewrites it, keeping the lines it does not own.
 */
#include <gtest/gtest.h>

#include "settings/KeyerSettingsStore.h"
#include "tests/support/TempFolder.h"

namespace {

using Complaints = KeyerSettingsStore::Complaints;

// Comment lines starting with ";" or "#" and empty lines are skipped, CRLF and LF both end a line,
// and a value is everything after the first "=", blanks included. The later RepeatGap wins: 2.5 s
// gives 2500 ms.
TEST(KeyerSettingsStoreTest, EachKeyIsReadByteForByteAndTheLastOneWins) {
  Complaints complaints;
  const KeyerSettings settings = KeyerSettingsStore::Parse(
      "; the radio's side\r\n"
      "Output=alsa_output.usb-CODEC.analog-stereo\r\n"
      "RepeatGap=1\n"
      "RepeatGap=2.5\n"
      "\n"
      "# the recorder's\n"
      "Input= USB Mic=\xC3\xA9 \n"
      "Monitor=",
      complaints);
  EXPECT_EQ(settings, (KeyerSettings{.repeatGapMilliseconds = 2500,
                                     .output = "alsa_output.usb-CODEC.analog-stereo",
                                     .input = " USB Mic=\xC3\xA9 ",
                                     .monitor = ""}));
  EXPECT_TRUE(complaints.empty());
  // With no RepeatGap line the gap is 3000 ms.
  EXPECT_EQ(KeyerSettings{}.RepeatGapMilliseconds(), 3000);
}

TEST(KeyerSettingsStoreTest, WhatItCannotTakeIsToldWithItsLineAndNeverFatal) {
  Complaints complaints;
  const KeyerSettings settings = KeyerSettingsStore::Parse(
      "RepeatGap=2\nrepeatgap=9\nRepeatGap=-1\nOutput\nRepeatGap =4\nOutput=sink\n", complaints);
  EXPECT_EQ(settings.RepeatGapMilliseconds(), 2000);
  EXPECT_EQ(settings.output, "sink");
  ASSERT_EQ(complaints.size(), 4u);
  EXPECT_EQ(complaints[0],
            "keyer.ini line 2: the key \"repeatgap\" is none the keyer knows; the line is kept "
            "and not used");
  EXPECT_EQ(complaints[1],
            "keyer.ini line 3: the RepeatGap \"-1\" is no number of seconds up to 3600; the gap "
            "stays 2 s");
  EXPECT_EQ(complaints[2], "keyer.ini line 4: no \"=\" in \"Output\"; the line is not used");
  EXPECT_NE(complaints[3].find("\"RepeatGap \""), std::string::npos);
}

// A missing file is no error, so it gives no complaint.
TEST(KeyerSettingsStoreTest, AMissingFileGivesTheDefaultsWithoutAComplaint) {
  TempFolder folder;
  Complaints complaints;
  EXPECT_EQ(KeyerSettingsStore(SystemFileSystem(), folder.Path()).Load(complaints),
            KeyerSettings{});
  EXPECT_TRUE(complaints.empty());
}

// Two Output lines load as "older" because the last one wins. Save rewrites only the last Output
// line, drops the Input line since input is now empty, and appends RepeatGap (4250 ms written as
// "4.25") and then Monitor. Every line ends with CRLF afterwards. The unknown "Future" line and
// the comment are kept, and the listing shows that no other file is left behind.
TEST(KeyerSettingsStoreTest, ASaveChangesOnlyItsKeysLinesAndKeepsEveryOther) {
  TempFolder folder;
  folder.WriteFile("keyer.ini",
                   "; mine\nFuture=kept as it is\nOutput=old\nInput=mic\nOutput=older\n");
  const KeyerSettingsStore store(SystemFileSystem(), folder.Path());
  Complaints complaints;
  KeyerSettings settings = store.Load(complaints);
  EXPECT_EQ(settings.output, "older");
  settings.output = "alsa_output.usb";
  settings.input.clear();
  settings.monitor = "speakers";
  settings.repeatGapMilliseconds = 4250;
  store.Save(settings);
  EXPECT_EQ(folder.ReadFile("keyer.ini"),
            "; mine\r\nFuture=kept as it is\r\nOutput=old\r\nOutput=alsa_output.usb\r\n"
            "RepeatGap=4.25\r\nMonitor=speakers\r\n");
  EXPECT_EQ(store.Load(complaints), settings);
  EXPECT_EQ(folder.Listing(), "keyer.ini");
}

}  // namespace
