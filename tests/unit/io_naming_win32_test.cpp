// The naming helpers that look at the disk, on the real file system (under wine when
// cross-built), in a temporary folder of each test's own.

#include "io_temp_folder.h"

#include <string>

#include "io/io_utils.h"

namespace quorvel {
namespace {

class NamingOnDisk : public testing::TempFolderTest {
 protected:
  void MakeSeries(const std::wstring& stem, std::initializer_list<int> numbers, const std::wstring& ext) {
    for (const int n : numbers) {
      wchar_t counter[16];
      swprintf(counter, 16, L"_%04X", n);
      std::wstring name = stem;
      name += counter;
      name += ext;
      MakeFile(name);
    }
  }
};

TEST_F(NamingOnDisk, ProgressiveNameClimbsByTenAndWalksDown) {
  const struct {
    std::initializer_list<int> present;
    const wchar_t* expected;
  } cases[] = {
      {{}, L"log_0001.txt"},
      {{1, 2, 3, 4, 5}, L"log_0006.txt"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, L"log_000C.txt"},
      // 15 lies above a gap the walk never visits.
      {{1, 2, 15}, L"log_0003.txt"},
      // 1 and 11 are taken, 21 is free: the walk from 20 stops at 11.
      {{1, 11}, L"log_000C.txt"},
      // Only 11: 1 is free at once and the walk ends at 0.
      {{11}, L"log_0001.txt"},
      // 1, 11 and 21 taken, 31 free: the walk from 30 stops at 21.
      {{1, 11, 21}, L"log_0016.txt"},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::wstring folder = L"round" + std::to_wstring(++round);
    MakeFolder(folder);
    MakeSeries(folder + L"\\log", c.present, L".txt");
    EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(folder + L"\\log.txt"), 4), At(folder + L"\\" + c.expected))
        << round;
  }
}

TEST_F(NamingOnDisk, ProgressiveNameReplacesAnOldCounterOnlyBeforeAnExtension) {
  MakeSeries(L"log", {1, 2}, L".txt");
  MakeSeries(L"log_0003", {1}, L"");
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_0003.txt"), 4), At(L"log_0003.txt"));
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_0001.txt"), 4), At(L"log_0003.txt"));
  // Without an extension the counter is part of the name.
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_0003"), 4), At(L"log_0003_0002"));
  // Too few digits for this counter width, or not hexadecimal: kept as part of the name.
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_003.txt"), 4), At(L"log_003_0001.txt"));
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_00G3.txt"), 4), At(L"log_00G3_0001.txt"));
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"log_3.txt"), 1), At(L"log_1.txt"));
}

TEST_F(NamingOnDisk, ProgressiveNameGrowsPastItsDigitsAndSkipsFolders) {
  for (int n = 1; n <= 15; ++n) MakeFile(L"n_" + std::wstring(1, L"0123456789ABCDEF"[n]) + L".dat");
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"n.dat"), 1), At(L"n_10.dat"));

  MakeFolder(L"d_01.bin");
  MakeFile(L"d_02.bin");
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(At(L"d.bin"), 2), At(L"d_01.bin")) << "a folder counts as free";
}

TEST_F(NamingOnDisk, ProgressiveNameTestsAndAnswersTheExpandedName) {
  MakeSeries(L"log", {1}, L".txt");
  EXPECT_EQ(TFyxFile::NomeFileProgressivo(u"%QUORVEL_IO_TEST%\\log.txt", 4), At(L"log_0002.txt"));
}

TEST_F(NamingOnDisk, PrettySizeOfAFileReadsItsSize) {
  MakeFile(L"five.txt", "12345");
  MakeFile(L"big.bin", std::string(20000, 'x'));
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(At(L"five.txt")), u"5 b");
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(u"%QUORVEL_IO_TEST%\\five.txt"), u"5 b");
  EXPECT_EQ(TFyxFile::GetPrettyFileSize(At(L"missing.txt")), u"-1 b");
  // 19.53 kilobytes, with whatever decimal separator the user's locale has.
  const std::u16string big = TFyxFile::GetPrettyFileSize(At(L"big.bin"));
  EXPECT_TRUE(big.starts_with(u"19") && big.ends_with(u"5 Kb") && big.size() > 6) << big.size();
}

}  // namespace
}  // namespace quorvel
