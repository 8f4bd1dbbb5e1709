/*
 * Tests that a message reaches the operator log only when it differs from the last one reported
 * for its topic. Each topic is tracked separately, and Clear forgets a topic's last message.
 */
#include <gtest/gtest.h>

#include "platform/diagnostics/OncePerCause.h"
#include "tests/support/RecordingOperatorLog.h"

namespace {

using Lines = std::vector<std::string>;

TEST(OncePerCauseTest, ACauseIsSaidOncePerTopicUntilItChangesOrIsCleared) {
  RecordingOperatorLog log;
  OncePerCause reasons(log);
  reasons.Report("keying", "keying: port gone");
  reasons.Report("keying", "keying: port gone");
  reasons.Report("playback", "keying: port gone");  // another topic has causes of its own
  reasons.Report("keying", "keying: port busy");
  // Going back to an earlier cause logs again, since only the latest cause per topic is
  // remembered.
  reasons.Report("keying", "keying: port gone");
  reasons.Clear("keying");
  reasons.Report("keying", "keying: port gone");
  EXPECT_EQ(log.lines, (Lines{"keying: port gone", "keying: port gone", "keying: port busy",
                              "keying: port gone", "keying: port gone"}));
}

}  // namespace
