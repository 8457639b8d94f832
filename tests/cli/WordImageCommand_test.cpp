// The command's word mode with the word image (core/WordImage.h) at its
// place (DefaultWordImagePath), over files in memory (CommandRunner.h): a current image is
// used, and a missing, stale, damaged or other-version one gives exactly
// the results of the word lists, with and without the shop words.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "cli/Command.h"
#include "core/Checksum.h"
#include "core/ShopWords.h"
#include "core/WordImage.h"
#include "platform/Program.h"
#include "support/MemoryFileSystem.h"

namespace ts {
namespace {

using test::MemoryFileSystem;

constexpr char kDict[] =
    "百搭 500\n韩版 30\n连衣裙 900\n连衣 20\n夏季 700\n新款 800\n女装 600\n宽松 400\n"
    "手机 900\n手机壳 300\n运动 500\n跑步鞋 200\n男女 300\n情侣 100\n";
// Another list: another segmentation of the same titles.
constexpr char kOtherDict[] = "季新 900\n款韩 900\n版宽 900\n松百 900\n搭连 900\n衣裙 900\n";
constexpr char kTitles[] =
    "夏季新款韩版宽松百搭连衣裙女装\n"
    "新款手机壳 韩版百搭 运动跑步鞋\n"
    "情侣男女运动跑步鞋夏季新款宽松\n"
    "加绒卫衣外穿显瘦大码Nike手机壳\n";

void PutWord(std::string* image, std::size_t at, std::uint64_t w) {
  std::memcpy(image->data() + at, &w, sizeof w);
}
void Reseal(std::string* image) {
  PutWord(image, 24, Checksum64(std::string_view(*image).substr(32)));
}

class WordImageCommandTest : public test::MemoryCommandTest {
 protected:
  void SetUp() override {
    MemoryCommandTest::SetUp();
    files_.AddFile("/d/dict.txt", kDict);
    files_.AddFile("/d/other.txt", kOtherDict);
    files_.AddFile("/d/titles.txt", kTitles);
  }

  // The results of word mode over the titles, for every level and seed
  // below; the run must succeed.
  std::string Results(const std::string& dict, bool dict_only) {
    std::string all;
    for (const char* level : {"1", "5"}) {
      for (const char* seed : {"1", "2"}) {
        std::vector<std::string> args = {"--utf8", "--words", "--dict", dict,           "-l",
                                         level,    "--seed",  seed,     "/d/titles.txt"};
        if (dict_only) args.insert(args.begin() + 2, "--dict-only");
        const test::CommandRun r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        all += r.out;
      }
    }
    return all;
  }

  // The image at its place, the program's folder beside it (the command
  // passes through it on the way to the image's folder).
  void PutImage(std::string image) {
    files_.AddFolder(ProgramFolder());
    files_.AddFile(std::filesystem::path(DefaultWordImagePath()).lexically_normal().string(),
                   std::move(image));
  }
};

TEST_F(WordImageCommandTest, EveryImageThatIsNotCurrentGivesTheResultsOfTheWordLists) {
  ASSERT_FALSE(DefaultWordImagePath().empty());
  const std::string current = WordImage::Make(kDict, ShopWordList());
  struct Case {
    const char* what;
    std::string image;
  };
  std::string other_version = current;
  PutWord(&other_version, 8, (std::uint64_t{0x01020304} << 32) | (WordImage::kFormatVersion + 1));
  std::string flipped = current;
  flipped[flipped.size() / 2] ^= 4;
  const Case cases[] = {
      {"current", current},
      {"stale: of the list with a line more",
       WordImage::Make(std::string(kDict) + "\n", ShopWordList())},
      {"stale: of other shop words", WordImage::Make(kDict, "加绒 10\n")},
      {"truncated", current.substr(0, current.size() - 1000)},
      {"a bit flipped", flipped},
      {"another format version", other_version},
      {"empty", ""},
  };
  for (const bool dict_only : {false, true}) {
    const std::string lists = Results("/d/dict.txt", dict_only);
    ASSERT_FALSE(lists.empty());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (dict_only ? ", --dict-only" : ""));
      PutImage(c.image);
      EXPECT_EQ(Results("/d/dict.txt", dict_only), lists);
    }
  }
}

TEST_F(WordImageCommandTest, ACurrentImageIsWhatWordModeReads) {
  // An image of another list that claims to be made from /d/dict.txt: the
  // results are those of the other list, so the image was used in its place.
  std::string image = WordImage::Make(kOtherDict, ShopWordList());
  PutWord(&image, 32, std::strlen(kDict));
  PutWord(&image, 40, Checksum64(kDict));
  Reseal(&image);
  for (const bool dict_only : {false, true}) {
    SCOPED_TRACE(dict_only ? "--dict-only" : "with shop words");
    PutImage("");
    const std::string other = Results("/d/other.txt", dict_only);
    ASSERT_NE(other, Results("/d/dict.txt", dict_only));
    PutImage(image);
    EXPECT_EQ(Results("/d/dict.txt", dict_only), other);
  }
}

}  // namespace
}  // namespace ts
