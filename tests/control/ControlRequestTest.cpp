/*
 * Tests the request line grammar. Each accepted line must parse to the expected request, and that
 * request must format back to a line that parses equal. Slots are written 1 to 7 and held
 * zero-based. A gap is given in seconds, with an optional decimal part, and is held in
 * milliseconds. Anything off the grammar, including stray blanks, CR and NUL bytes, throws a usage
 * error with a non-empty message.
 */
#include <gtest/gtest.h>

#include "control/ControlRequest.h"
#include "control/ControlUsageError.h"

namespace {

using Kind = ControlRequest::Kind;

TEST(ControlRequestTest, EveryRequestIsReadAndWrittenBackTheSame) {
  const struct {
    const char* line;
    ControlRequest request;
  } cases[] = {
      {"play 1", {.kind = Kind::Play, .slot = 0}},
      {"play 7", {.kind = Kind::Play, .slot = 6}},
      {"play-file /tmp/a b=c.wav", {.kind = Kind::PlayFile, .path = "/tmp/a b=c.wav"}},
      // The rest of the line is the path, byte for byte: blanks and bytes beyond ASCII too.
      {"play-file  lead\xC3\xA9 ", {.kind = Kind::PlayFile, .path = " lead\xC3\xA9 "}},
      {"stop", {.kind = Kind::Stop}},
      {"status", {.kind = Kind::Status}},
      {"status json", {.kind = Kind::Status, .json = true}},
      {"repeat 3", {.kind = Kind::Repeat, .slot = 2}},
      {"repeat 2 gap=2.5", {.kind = Kind::Repeat, .slot = 1, .gapMilliseconds = 2500}},
      {"repeat 1 gap=0.05 detach",
       {.kind = Kind::Repeat, .slot = 0, .gapMilliseconds = 50, .detach = true}},
      {"repeat 4 detach", {.kind = Kind::Repeat, .slot = 3, .detach = true}},
      {"repeat 1 gap=3600", {.kind = Kind::Repeat, .slot = 0, .gapMilliseconds = 3'600'000}},
      {"reload", {.kind = Kind::Reload}},
  };
  for (const auto& [line, request] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ControlRequest::Parse(line), request);
    // The round trip compares requests, not text, because Format picks its own order for the
    // options.
    EXPECT_EQ(ControlRequest::Parse(request.Format()), request);
  }
  // Options are taken in either order, but Format always writes gap before detach.
  EXPECT_EQ(ControlRequest::Parse("repeat 1 detach gap=1").Format(), "repeat 1 gap=1 detach");
}

TEST(ControlRequestTest, WhatIsNoRequestIsRefusedWithASentence) {
  // The refused gaps show the accepted number form: digits, optionally a point with digits on both
  // sides, no sign or exponent, and at most 3600 seconds, so 3600.001 fails.
  const char* const lines[] = {
      "",
      "play",
      "play 0",
      "play 8",
      "play 10",
      "play x",
      "play 1 2",
      "play  1",
      "play 1 ",
      " play 1",
      "PLAY 1",
      "play-file",
      "play-file ",
      "stop now",
      "stop ",
      "status xml",
      "repeat",
      "repeat 1 gap=",
      "repeat 1 gap=-1",
      "repeat 1 gap=1e3",
      "repeat 1 gap=.5",
      "repeat 1 gap=5.",
      "repeat 1 gap=3600.001",
      "repeat 1 gap=99999",
      "repeat 1 gap=1 gap=2",
      "repeat 1 detach detach",
      "repeat 1 later",
      "reload all",
      "play\r",
      "status\r",
      "hello",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    try {
      ControlRequest::Parse(line);
      ADD_FAILURE() << "taken as a request";
    } catch (const ControlUsageError& error) {
      // Each refusal must carry a message to hand back to the client, not just the exception type.
      EXPECT_STRNE(error.what(), "");
    }
  }
  // The lengths are passed explicitly so the embedded NUL stays in the string; built from a C
  // string, these lines would stop at the NUL and parse as valid.
  EXPECT_THROW(ControlRequest::Parse(std::string("play-file /a\0b", 14)), ControlUsageError);
  EXPECT_THROW(ControlRequest::Parse(std::string("play 1\0", 7)), ControlUsageError);
}

}  // namespace
