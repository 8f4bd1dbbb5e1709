/*
 * Tests how TextFileReader splits a file's bytes into lines. CR LF and a lone LF each end a line,
 * and a final line without a terminator is still returned. A lone CR, NUL and high bytes stay in
 * the line unchanged. Further tests check lines longer than the read buffer, that a missing file
 * or a folder cannot be opened, and that a failed read raises IOError without leaving a handle
 * open.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/IOError.h"
#include "platform/runtime/TextFileReader.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes the bytes to a fresh file and reads lines through the real file system until AtEnd. It
// returns each line without its terminator.
std::vector<std::string> ReadLines(const std::string& bytes) {
  TempFolder folder;
  folder.WriteFile("f", bytes);
  FileSystem& fileSystem = SystemFileSystem();
  TextFileReader reader(fileSystem, folder.Path() + "f");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  reader.Close();
  return lines;
}

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string bytes;
  Lines expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TextFileReaderTest : public testing::TestWithParam<Case> {};

TEST_P(TextFileReaderTest, SplitsLines) {
  EXPECT_EQ(ReadLines(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Terminators, TextFileReaderTest,
                         testing::Values(Case{"Empty", "", {}},
                                         Case{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                         Case{"LoneLf", "a\nb\n", {"a", "b"}},
                                         Case{"Mixed", "a\r\nb\nc", {"a", "b", "c"}},
                                         Case{"LastLineWithoutTerminator", "a\r\nb", {"a", "b"}},
                                         Case{"OnlyTerminator", "\r\n", {""}},
                                         Case{"EmptyLines", "\n\n", {"", ""}},
                                         Case{"LoneCrStaysInLine", "a\rb\n", {"a\rb"}},
                                         Case{"NulAndHighBytes",
                                              std::string("a\0\xff\xfe", 4) + "\n",
                                              {std::string("a\0\xff\xfe", 4)}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileReaderLongLineTest, LinesLongerThanTheBufferArriveWhole) {
  // 200,000 bytes in one line is far more than one buffer's worth, so the line must be joined from
  // several reads.
  const std::string longLine(200'000, 'x');
  // The CR of this CR LF falls on a buffer boundary.
  const std::string boundary(64 * 1024 - 1, 'y');
  // The trailing "z" with no terminator checks that a last line is still returned after long
  // lines.
  EXPECT_EQ(ReadLines(longLine + "\r\n" + boundary + "\r\nz"), (Lines{longLine, boundary, "z"}));
}

TEST(TextFileReaderFailureTest, MissingFileAndFolderDoNotOpen) {
  TempFolder folder;
  FileSystem& fileSystem = SystemFileSystem();
  // Both a missing file and a path naming a folder make the constructor throw.
  EXPECT_THROW(TextFileReader(fileSystem, folder.Path() + "missing"), IOError);
  EXPECT_THROW(TextFileReader(fileSystem, folder.Path()), IOError);
}

TEST(TextFileReaderFailureTest, ReadFailureRaisesAndTheFileIsClosed) {
  TempFolder folder;
  folder.WriteFile("f", "a\n");
  FaultyFileSystem fileSystem;
  // The first Read fails; AtEnd is the first call that reads, so that is where the error appears.
  fileSystem.FailOn(FaultyFileSystem::Operation::Read, 1);
  {
    TextFileReader reader(fileSystem, folder.Path() + "f");
    EXPECT_THROW(reader.AtEnd(), IOError);
  }
  // The reader was destroyed after the throw without Close, and no handle is left open.
  EXPECT_EQ(fileSystem.openHandles, 0);
}

}  // namespace
