/*
 * Tests the answer line format and the buffer that frames incoming bytes into lines. Each answer
 * kind must format to its line and parse back equal. Line breaks inside the text become blanks,
 * and malformed lines throw a usage error. The buffer gives whole LF-ended lines however the bytes
 * are split. It latches an over-long state once a line cannot end within its byte limit.
 */
#include <gtest/gtest.h>

#include "control/ControlAnswer.h"
#include "control/ControlLineBuffer.h"
#include "control/ControlUsageError.h"

namespace {

TEST(ControlAnswerTest, EachKindIsWrittenAndReadBack) {
  const struct {
    ControlAnswer answer;
    const char* line;
  } cases[] = {
      {ControlAnswer::Ok("idle port=LPT1 route=parallel"), "ok idle port=LPT1 route=parallel"},
      {ControlAnswer::Usage("the message is 1 to 7"), "error usage: the message is 1 to 7"},
      {ControlAnswer::Failed("the message did not play"), "error failed: the message did not play"},
      {ControlAnswer::Stopped("stopped by Escape"), "error stopped: stopped by Escape"},
      {ControlAnswer::Ok(""), "ok "},
  };
  for (const auto& [answer, line] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(answer.Format(), line);
    // Parse must invert Format exactly, so an empty Ok text keeps its trailing blank: "ok "
    // parses, while the bare "ok" below is refused.
    EXPECT_EQ(ControlAnswer::Parse(line), answer);
  }
}

TEST(ControlAnswerTest, ALineBreakInTheTextCannotEndTheAnswer) {
  // Both LF and CR become a blank, so the formatted answer cannot be cut into two lines by a
  // reader that frames on LF.
  EXPECT_EQ(ControlAnswer::Failed("a\nb\rc").Format(), "error failed: a b c");
}

TEST(ControlAnswerTest, ALineThatIsNoAnswerIsRefused) {
  // Refused here: a kind with nothing after it, no blank after the colon, an unknown error kind,
  // and an uppercase kind, which shows that matching is case-sensitive.
  for (const char* line : {"", "ok", "okay", "error", "error usage", "error usage:x",
                           "error busy: later", "ERROR failed: x"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(ControlAnswer::Parse(line), ControlUsageError);
  }
}

TEST(ControlLineBufferTest, LinesAreCutAtTheirLfWhereverTheBytesBreak) {
  ControlLineBuffer buffer;
  buffer.Append("sta");
  EXPECT_FALSE(buffer.NextLine());
  EXPECT_TRUE(buffer.HoldsPartOfALine());
  buffer.Append("tus\nplay 1\n\nst");
  EXPECT_EQ(buffer.NextLine(), "status");
  EXPECT_EQ(buffer.NextLine(), "play 1");
  EXPECT_EQ(buffer.NextLine(), "");
  EXPECT_FALSE(buffer.NextLine());
  EXPECT_TRUE(buffer.HoldsPartOfALine());
  buffer.Append("op\n");
  EXPECT_EQ(buffer.NextLine(), "stop");
  EXPECT_FALSE(buffer.HoldsPartOfALine());
}

TEST(ControlLineBufferTest, ALineOfMoreThan4096BytesWithItsLfIsOverLongForGood) {
  // kMaxLineBytes counts the LF, so the longest content that fits is one byte shorter: with 4096
  // as in the test name, 4095 bytes plus the LF fit.
  const size_t longest = ControlLineBuffer::kMaxLineBytes - 1;
  ControlLineBuffer fits;
  fits.Append(std::string(longest, 'a') + "\n");
  EXPECT_EQ(fits.NextLine(), std::string(longest, 'a'));
  EXPECT_FALSE(fits.OverLong());

  ControlLineBuffer whole;
  whole.Append(std::string(longest + 1, 'a') + "\nstatus\n");
  EXPECT_FALSE(whole.NextLine());
  EXPECT_TRUE(whole.OverLong());

  // Told as soon as no LF can come in time, before the rest of the line has arrived.
  ControlLineBuffer early;
  early.Append(std::string(longest, 'a'));
  EXPECT_FALSE(early.NextLine());
  EXPECT_FALSE(early.OverLong());
  // This byte brings the buffered line to the limit with no LF, so OverLong turns true at once and
  // stays true: the complete "status" line that follows is never returned.
  early.Append("a");
  EXPECT_FALSE(early.NextLine());
  EXPECT_TRUE(early.OverLong());
  early.Append("\nstatus\n");
  EXPECT_FALSE(early.NextLine());
}

}  // namespace
