// The kit's line reader: CR LF handling, pieces of long lines, the Shift-JIS cut, handles;
// what the kit opens as a data file at all; and the data folder checked at start-up.
#include "kit/kit_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"

namespace {

using Pieces = std::vector<std::string>;

// Reads the file's lines the way the CSV reader does, keeping each piece whole
// (zero bytes included) by the length KitReadLine returns.
// `goesOn` gets KitLineGoesOn after each piece.
Pieces ReadPieces(const std::string& bytes, int size, std::vector<int>* goesOn = nullptr) {
  TempDataDir folder;
  folder.WriteFile("lines.txt", bytes);
  const int handle = KitOpenFile("lines.txt", 0);
  EXPECT_GT(handle, 0);
  Pieces pieces;
  std::vector<char> buffer(static_cast<size_t>(size));
  while (KitAtEndOfFile(handle) == 0 && pieces.size() < 100) {
    const int length = KitReadLine(buffer.data(), size, handle);
    EXPECT_GE(length, 0);
    EXPECT_LT(length, size);
    EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0');
    pieces.emplace_back(buffer.data(), static_cast<size_t>(length));
    if (goesOn != nullptr) goesOn->push_back(KitLineGoesOn(handle));
  }
  EXPECT_EQ(KitAtEndOfFile(handle), 1);
  EXPECT_EQ(KitReadLine(buffer.data(), size, handle), -1);
  EXPECT_EQ(buffer[0], '\0');
  KitCloseFile(handle);
  return pieces;
}

struct Line_Case {
  const char* name;
  std::string bytes;
  int size;
  Pieces expected;
};

TEST(KitReadLine, SplitsLinesAndPieces) {
  using namespace std::string_literals;
  const Line_Case cases[] = {
      {"crlf lines", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
      {"no final crlf", "ab\r\ncd", 10, {"ab", "cd"}},
      {"lone cr and lf are bytes", "a\rb\nc\r\n", 10, {"a\rb\nc"}},
      {"cr at the very end", "ab\r", 10, {"ab\r"}},
      {"empty lines", "\r\n\r\nx", 10, {"", "", "x"}},
      {"empty file", "", 10, {}},
      {"long line in pieces", "abcdefg\r\nh", 4, {"abc", "def", "g", "h"}},
      {"line that fills a piece exactly", "abc\r\nd", 4, {"abc", "d"}},
      {"crlf split from a full piece by nothing", "abc\r\n", 4, {"abc"}},
      {"lead byte at the cut goes to the next piece",
       "ab\x82\xA0"
       "cd",
       4,
       {"ab",
        "\x82\xA0"
        "c",
        "d"}},
      {"whole character at the cut stays",
       "a\x82\xA0"
       "bc",
       4,
       {"a\x82\xA0", "bc"}},
      {"trail byte in the lead range is not a lead",
       "a\x82\x82"
       "b",
       4,
       {"a\x82\x82", "b"}},
      {"leads counted from the piece start", "\x82\x82\x82\x82x", 4, {"\x82\x82", "\x82\x82x"}},
      {"upper lead range",
       "ab\xE0\x40"
       "c",
       4,
       {"ab",
        "\xE0\x40"
        "c"}},
      {"half-width katakana is one byte",
       "ab\xB1"
       "cd",
       4,
       {"ab\xB1", "cd"}},
      {"lead byte ending the line is kept", "ab\x82\r\nc", 4, {"ab\x82", "c"}},
      {"lead byte ending the file is kept", "ab\x82", 4, {"ab\x82"}},
      {"size 2 still moves on", "\x82\xA0", 2, {"\x82", "\xA0"}},
      {"zero byte is an ordinary byte", "a\0b\r\nc"s, 10, {"a\0b"s, "c"}},
      // A file without CR LF, as spreadsheets save it on Linux and macOS: LF ends lines.
      {"lf lines without crlf", "ab\ncd\n\nx", 10, {"ab", "cd", "", "x"}},
      {"lf lines in pieces", "abcdefg\nh\n", 4, {"abc", "def", "g", "h"}},
      {"cr kept before lf without crlf", "a\rb\n", 10, {"a\rb"}},
  };
  for (const Line_Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPieces(c.bytes, c.size), c.expected);
  }
}

TEST(KitReadLine, TellsAPieceFromALinesEnd) {
  const struct {
    std::string bytes;
    std::vector<int> goesOn;
  } cases[] = {
      {"abcdefg\r\nh", {1, 1, 0, 0}},
      {"abc\r\nd", {0, 0}},
      {"abc", {0}},
      {"abcd", {1, 0}},
      {"ab\x82\xA0"
       "cd",
       {1, 1, 0}},
      {"abcd\nef\n", {1, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int> goesOn;
    ReadPieces(c.bytes, 4, &goesOn);
    EXPECT_EQ(goesOn, c.goesOn) << c.bytes;
  }
  EXPECT_EQ(KitLineGoesOn(0), -1);
}

TEST(KitReadLine, GameSizedLineOfSixThousandBytes) {
  const std::string line(6000, '7');
  const Pieces pieces = ReadPieces(line + "\r\n" + "1\r\n", 6000);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], std::string(5999, '7'));
  EXPECT_EQ(pieces[1], "7");
  EXPECT_EQ(pieces[2], "1");
}

TEST(KitReadLine, ReadsAcrossTheReadAheadBoundary) {
  // A CR LF straddling the reader's internal 4096-byte blocks still ends the line.
  const std::string first(4095, 'a');
  const Pieces pieces = ReadPieces(first + "\r\nb\r\n", 6000);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], first);
  EXPECT_EQ(pieces[1], "b");
}

TEST(KitFile, RefusesWhatNamesNoOpenFile) {
  TempDataDir folder;
  folder.WriteFile("a.csv", "1\r\n");
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(KitOpenFile("missing.csv", 0), 0);
  EXPECT_EQ(KitOpenFile(nullptr, 0), 0);
  for (int handle : {0, -1, 17, 1000}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(KitAtEndOfFile(handle), -1);
    EXPECT_EQ(KitReadLine(buffer, sizeof buffer, handle), -1);
    EXPECT_EQ(buffer[0], '\0');
    KitCloseFile(handle);  // ignored
  }
  const int handle = KitOpenFile("a.csv", 0);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(KitReadLine(nullptr, 8, handle), -1);
  EXPECT_EQ(KitReadLine(buffer, 0, handle), -1);
  KitCloseFile(handle);
  EXPECT_EQ(KitAtEndOfFile(handle), -1);  // closed: no longer an open file
}

TEST(KitFile, GivesMinusOneWhenNoHandleIsFree) {
  TempDataDir folder;
  folder.WriteFile("a.csv", "1\r\n");
  std::vector<int> handles;
  int handle = 0;
  while ((handle = KitOpenFile("a.csv", 0)) > 0 && handles.size() < 1000) handles.push_back(handle);
  EXPECT_EQ(handle, -1);
  EXPECT_GE(handles.size(), 8u);
  KitCloseFile(handles[3]);
  EXPECT_EQ(KitOpenFile("a.csv", 0), handles[3]);  // a closed handle is free again
  for (int open : handles) KitCloseFile(open);
}

// Long enough for any refusal, far too short for a loader that waits on a FIFO.
constexpr unsigned kHangSeconds = 30;
constexpr int kLargestLineFileBytes = 4 * 1024 * 1024;

std::string RefusalLine(const std::string& kind, const std::string& path,
                        const std::string& reason) {
  return "kit: cannot load " + kind + " \"" + path + "\": " + reason + "\n";
}

// What stands under a line file's name but a regular file is refused at once, as a
// missing file is, with one line on stderr that names the path and the reason.
TEST(KitFile, RefusesAnythingButARegularFileAtOnce) {
  TempDataDir folder;
  HangWatchdog watchdog(kHangSeconds);
  for (const Special_File& special : SpecialFiles()) {
    SCOPED_TRACE(special.name);
    ASSERT_TRUE(special.make("sound/stage.csv"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KitOpenFile("sound/stage.csv", 0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              RefusalLine("text file", "sound/stage.csv", special.reason));
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(KitOpenFile("sound/none.csv", 0), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            RefusalLine("text file", "sound/none.csv", "No such file or directory"));
}

// A line file is read up to 4 MB, and one byte more is refused before any of it is read.
TEST(KitFile, RefusesAFilePastFourMegabytes) {
  TempDataDir folder;
  const std::string line = std::string(1022, '1') + "\r\n";  // 1 KB a line
  std::string largest;
  while (largest.size() < static_cast<size_t>(kLargestLineFileBytes)) largest += line;
  folder.WriteFile("sound/stage.csv", largest);
  const int handle = KitOpenFile("sound/stage.csv", 0);
  ASSERT_GT(handle, 0);
  char buffer[1024];
  EXPECT_EQ(KitReadLine(buffer, sizeof buffer, handle), 1022);
  KitCloseFile(handle);

  folder.WriteFile("sound/stage.csv", largest + "1");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(KitOpenFile("sound/stage.csv", 0), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            RefusalLine("text file", "sound/stage.csv",
                        "4194305 bytes, more than the 4194304 a line file may hold"));
}

// Pictures, sounds and font files are opened the same way: a FIFO or a device in place of
// the file fails the load at once, with the reason on stderr, and the game goes on.
TEST(KitDataFiles, PicturesSoundsAndFontsAreReadOnlyFromRegularFiles) {
  TempDataDir folder;
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  HangWatchdog watchdog(kHangSeconds);
  for (const Special_File& special : SpecialFiles()) {
    SCOPED_TRACE(special.name);
    for (const char* path : {"graph/title.png", "graph/enemy.png", "sound/se1.ogg",
                             "sound/Stage1.mp3", "graph/face.ttf"}) {
      ASSERT_TRUE(special.make(path)) << path;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KitLoadImage("graph/title.png", 0), -1);
    int tiles[4] = {7, 7, 7, 7};
    EXPECT_EQ(KitLoadImageTiles("graph/enemy.png", 4, 2, 2, 32, 32, tiles, 0), -1);
    EXPECT_EQ(KitLoadSound("sound/se1.ogg", 3, -1), -1);
    EXPECT_EQ(KitLoadSound("sound/Stage1.mp3", 1, -1), -1);
    EXPECT_GT(KitCreateFont("graph/face.ttf", 28, 5, kKitFontAntialiased, -1, -1, 0, -1), 0)
        << "the default face stands in";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              RefusalLine("image", "graph/title.png", special.reason) +
                  RefusalLine("image", "graph/enemy.png", special.reason) +
                  RefusalLine("sound", "sound/se1.ogg", special.reason) +
                  RefusalLine("sound", "sound/Stage1.mp3", special.reason) +
                  RefusalLine("font", "graph/face.ttf", special.reason));
    EXPECT_EQ(tiles[0], 7);
  }
  // The same names as regular files load.
  unlink("graph/title.png");
  unlink("sound/se1.ogg");
  ASSERT_TRUE(folder.CopyShipped("graph/title.png"));
  ASSERT_TRUE(folder.CopyShipped("sound/se1.ogg"));
  EXPECT_GT(KitLoadImage("graph/title.png", 0), 0);
  EXPECT_GT(KitLoadSound("sound/se1.ogg", 3, -1), 0);
}

// A file that cannot be opened is named with the system's reason, not a bare "cannot open".
TEST(KitDataFiles, AMissingFileIsNamedWithTheSystemsReason) {
  TempDataDir folder;
  HeadlessKit kit;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(KitLoadImage("graph/none.png", 0), -1);
  EXPECT_EQ(KitLoadSound("sound/none.ogg", 1, -1), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            RefusalLine("image", "graph/none.png", "No such file or directory") +
                RefusalLine("sound", "sound/none.ogg", "No such file or directory"));
}

TEST(KitFile, OpensUtf8Paths) {
  TempDataDir folder;
  folder.WriteFile("sound/敵.csv", "5\r\n");
  const int handle = KitOpenFile("sound/敵.csv", 0);
  ASSERT_GT(handle, 0);
  char buffer[8];
  EXPECT_EQ(KitReadLine(buffer, sizeof buffer, handle), 1);
  EXPECT_STREQ(buffer, "5");
  KitCloseFile(handle);
}

}  // namespace

// Run from a folder without the game's data, the player learns where the game looked,
// once and before the loaders' own lines; in the data folder nothing is said.
TEST(KitDataFolder, AFolderWithoutGraphAndSoundIsNamedOnceAtStartUp) {
  TempDataDir folder;
  for (const char* missing : {"graph", "sound"}) {
    const std::string path = folder.path() + "/" + missing;
    ASSERT_EQ(rmdir(path.c_str()), 0) << path;
  }
  ::testing::internal::CaptureStderr();
  {
    HeadlessKit kit;
    ASSERT_TRUE(kit.started());
    EXPECT_EQ(KitLoadImage("graph/title.png", 0), -1);
    EXPECT_EQ(KitLoadSound("sound/se1.ogg", 3, -1), -1);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string named = "working folder " + folder.path() + " has neither graph/ nor sound/";
  const size_t at = said.find(named);
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find(named, at + 1), std::string::npos) << said;
  EXPECT_LT(at, said.find("cannot load image \"graph/title.png\"")) << said;
  EXPECT_NE(said.find("cannot load sound \"sound/se1.ogg\""), std::string::npos) << said;

  TempDataDir dataFolder;
  ::testing::internal::CaptureStderr();
  { HeadlessKit kit; }
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("working folder"), std::string::npos);
}
