// The word image: a dictionary used in place from it answers exactly as the
// one built from the word lists (every entry, both readings, the shop
// words, segmentations), and an image that is damaged, stale, of another
// format version or made from other lists is refused, the word lists then
// giving the same dictionary. The checksum behind the check.
#include "core/WordImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AlignedBytes.h"
#include "core/Checksum.h"
#include "core/LockedKeywords.h"
#include "core/ShopWords.h"
#include "core/Unicode.h"
#include "core/WordSegmenter.h"
#include "support/EncodedText.h"

namespace ts {
namespace {

using Refusal = WordImage::Refusal;
using test::Utf8;

// The general list has a byte-order mark, words with and without a tag, and 新款 listed twice. It
// also has 无频率 with no frequency, which the lists skip.
constexpr char kGeneral[] =
    "\xEF\xBB\xBF"
    "百搭 500 a\n韩版 30\n连衣裙 900 n\n连衣 20\n裙 100\n夏季 700\n新款 800\n"
    "女装 600\n宽松 400\n卫衣 10\n大码 5\nNike 80\n手机 900\n手机壳 300\n"
    "新款 100\n无频率\n";
// Opens with a # line, and shares 卫衣 and 韩版 with the general list at other frequencies.
constexpr char kShop[] = "# shop words\n显瘦 500 a\n卫衣 900 n\n韩版 800\n加绒 700\n外穿 40\n";
// The empty title is kept so that every check also runs on a text of no characters.
const char16_t* const kTitles[] = {
    u"夏季新款韩版宽松百搭连衣裙女装",
    u"加绒卫衣外穿显瘦大码NIKE手机壳",
    u"新款手机壳 韩版百搭 卫衣",
    u"显瘦连衣裙裙裙",
    u"",
};

// Takes the text before the first space of each line as the word. A line with no space, such as
// 无频率, is taken whole, because find gives npos and substr then keeps the rest. The shop list's #
// line yields #, which only adds one more text to look up.
std::vector<std::u16string> ListedWords(std::string_view list) {
  std::vector<std::u16string> words;
  std::istringstream in{std::string(list)};
  for (std::string line; std::getline(in, line);) {
    const std::size_t blank = line.find(' ');
    std::u16string word;
    AppendUtf8Text(line.substr(0, blank), &word);
    words.push_back(std::move(word));
  }
  return words;
}

// Every question word mode asks of a dictionary, answered alike by `a` and
// `b`: each listed word and its prefixes, the words at each position of
// each title, the segmentation of each title and its shop-word gaps.
void ExpectSameAnswers(const WordDictionary& a, const WordDictionary& b,
                       const std::vector<std::u16string>& words,
                       const std::vector<std::u16string>& titles) {
  // A differing word count ends the comparison here; the total and the longest length only report
  // a mismatch.
  ASSERT_EQ(a.word_count(), b.word_count());
  EXPECT_EQ(a.log_total(), b.log_total());
  EXPECT_EQ(a.max_word_length(), b.max_word_length());
  // Both sides must agree on whether a second reading and shop words exist before they are
  // dereferenced below.
  ASSERT_EQ(a.second_reading() == nullptr, b.second_reading() == nullptr);
  ASSERT_EQ(a.shop_words() == nullptr, b.shop_words() == nullptr);
  EXPECT_EQ(a.shop_words_in_table(), b.shop_words_in_table());
  for (const std::u16string& word : words) {
    // Every prefix of each word, from n equal to 1, so both is_word and has_longer are exercised:
    // for 连衣裙 that is 连, 连衣 and 连衣裙.
    for (std::size_t n = 1; n <= word.size(); ++n) {
      const auto x = a.Find(std::u16string_view(word).substr(0, n));
      const auto y = b.Find(std::u16string_view(word).substr(0, n));
      ASSERT_EQ(x.is_word, y.is_word) << Utf8(word);
      // Checks Lists on a against b's is_word, tying the two calls together.
      ASSERT_EQ(a.Lists(std::u16string_view(word).substr(0, n)), y.is_word) << Utf8(word);
      ASSERT_EQ(x.has_longer, y.has_longer) << Utf8(word);
      // Compared exactly, not within a tolerance, so a loaded image and a built dictionary must
      // give identical log frequencies.
      ASSERT_EQ(x.log_frequency, y.log_frequency) << Utf8(word);
    }
  }
  for (const std::u16string& title : titles) {
    // Runs ForEachWordAt from every position, not only the start, to cover the walks that a
    // segmentation makes.
    for (std::size_t at = 0; at < title.size(); ++at) {
      std::vector<std::pair<std::size_t, double>> x, y;
      const std::u16string_view rest = std::u16string_view(title).substr(at);
      a.ForEachWordAt(rest, [&x](std::size_t n, double f) { x.emplace_back(n, f); });
      b.ForEachWordAt(rest, [&y](std::size_t n, double f) { y.emplace_back(n, f); });
      ASSERT_EQ(x, y) << Utf8(title) << " at " << at;
    }
    std::vector<std::uint32_t> x, y;
    FindWordEnds(title, a, &x);
    FindWordEnds(title, b, &y);
    ASSERT_EQ(x, y) << Utf8(title);
    if (a.shop_words() != nullptr) {
      // One gap flag per boundary of the title, both ends included, hence size + 1.
      std::vector<std::uint8_t> gaps_a(title.size() + 1, 0), gaps_b(title.size() + 1, 0);
      a.shop_words()->MarkGapsInsideKeywords(title, &gaps_a);
      b.shop_words()->MarkGapsInsideKeywords(title, &gaps_b);
      ASSERT_EQ(gaps_a, gaps_b) << Utf8(title);
    }
  }
  // Recurses with the same words and titles; the earlier assert guarantees that b has a second
  // reading as well.
  if (a.second_reading() != nullptr) {
    ExpectSameAnswers(*a.second_reading(), *b.second_reading(), words, titles);
  }
}

std::vector<std::u16string> FixtureWords() {
  std::vector<std::u16string> words = ListedWords(kGeneral);
  for (std::u16string& w : ListedWords(kShop)) words.push_back(std::move(w));
  words.push_back(u"连衣裙子");  // a text beyond a word
  words.push_back(u"无频率");    // a line the lists skip
  return words;
}

std::vector<std::u16string> FixtureTitles() { return {std::begin(kTitles), std::end(kTitles)}; }

TEST(WordImageTest, AnImageAnswersAsTheWordListsWithAndWithoutShopWords) {
  const test::AlignedBytes image(WordImage::Make(kGeneral, kShop));
  for (const bool shop_words : {true, false}) {
    SCOPED_TRACE(shop_words ? "with shop words" : "general list alone");
    WordDictionary loaded;
    // One image made with shop words serves both cases: with shop_words false, it must load as the
    // general list alone.
    ASSERT_EQ(WordImage::Load(image.view, nullptr, kGeneral, kShop, shop_words, &loaded),
              Refusal::kNone);
    // The reference is two readings when shop words are on, otherwise the general list alone.
    const WordDictionary built = shop_words ? WordDictionary::WithSecondReading(kGeneral, kShop)
                                            : WordDictionary::FromWordList(kGeneral);
    ExpectSameAnswers(loaded, built, FixtureWords(), FixtureTitles());
  }
}

// Both readings live in one table, as the image holds them: each answers
// as a dictionary built from its own lists alone, and one pass over a
// title gives each reading's segmentation and, where the table marks every
// shop word, the shop words' gaps as their automaton finds them; also
// where the lists list a word twice, share words, carry byte-order marks,
// end without a line break or leave one reading empty. A shop word that a
// walk could miss (beginning with a unit's character or a blank, longer
// than a word may be) leaves the shop words to the automaton.
TEST(WordImageTest, BothReadingsOfOneTableAnswerAsDictionariesOfTheirOwn) {
  // One character plus kMaxWordLength more makes a shop word one longer than a word may be, which
  // is the case that leaves the shop words out of the table.
  std::string too_long = "超";
  for (std::size_t k = 0; k < WordDictionary::kMaxWordLength; ++k) too_long += "长";
  const struct {
    const char* what;
    std::string general;
    std::string shop;
    bool shop_words_in_table;
  } cases[] = {
      {"the fixture", kGeneral, kShop, true},
      {"two marks and no last line break",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "连衣裙 9\n连衣 3\n裙 5\n连衣 2",
       "\xEF\xBB\xBF\xEF\xBB\xBF连衣裙子 7\n连衣 4\n", true},
      {"no general words", "", kShop, true},
      {"no shop words", kGeneral, "", true},
      {"shop words longer than every general word", "手机 9\n壳 1\n手机 1\n",
       "手机壳保护套 5\n手 2\n保护 3\n", true},
      {"a shop word beginning with a letter", kGeneral, "T恤衫 50\n显瘦 5\n", false},
      {"a shop word ending with a control character", kGeneral, "显瘦\x01 5\n卫衣 5\n", false},
      {"a shop word too long for the table", kGeneral, "卫衣 5\n" + too_long + " 5\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The combined table's first reading must answer as the dictionary of both lists together, and
    // its second reading as the general list alone.
    const WordDictionary both = WordDictionary::WithSecondReading(c.general, c.shop);
    ASSERT_NE(both.second_reading(), nullptr);
    const WordDictionary first = WordDictionary::FromWordLists({c.general, c.shop});
    const WordDictionary second = WordDictionary::FromWordList(c.general);
    std::vector<std::u16string> words = ListedWords(c.general);
    for (std::u16string& w : ListedWords(c.shop)) words.push_back(std::move(w));
    std::vector<std::u16string> titles = FixtureTitles();
    std::u16string all;
    for (const std::u16string& w : words) all += w;
    // Two extra titles: all listed words run together, and the same text reversed, so that walks
    // cross word boundaries and meet unlisted sequences.
    titles.push_back(all);
    titles.emplace_back(all.rbegin(), all.rend());
    ExpectSameAnswers(both.WithoutSecondReading(), first, words, titles);
    ExpectSameAnswers(*both.second_reading(), second, words, titles);
    for (const std::u16string& title : titles) {
      std::vector<std::uint32_t> ends, second_ends, expected, second_expected;
      // One pass must give both readings' ends, equal to segmenting with each dictionary on its
      // own.
      FindWordEndsTwice(title, both, &ends, both.second_reading(), &second_ends);
      FindWordEnds(title, first, &expected);
      FindWordEnds(title, second, &second_expected);
      EXPECT_EQ(ends, expected) << Utf8(title);
      EXPECT_EQ(second_ends, second_expected) << Utf8(title);
      std::vector<std::uint8_t> gaps(title.size() + 1, 0), keyword_gaps(title.size() + 1, 0);
      // With a gaps vector, the pass also returns whether it marked the shop-word gaps itself.
      // That must match the case, and when it does mark them, the gaps must equal what the
      // automaton marks.
      const bool marked =
          FindWordEndsTwice(title, both, &ends, both.second_reading(), &second_ends, &gaps);
      both.shop_words()->MarkGapsInsideKeywords(title, &keyword_gaps);
      EXPECT_EQ(marked, c.shop_words_in_table);
      if (marked) {
        EXPECT_EQ(gaps, keyword_gaps) << Utf8(title);
      }
    }
  }
}

TEST(WordImageTest, TheImageOutlivesItsBytesThroughItsOwner) {
  // The bytes are shared and handed to Load as their owner; the weak_ptr below shows when the last
  // holder lets them go.
  auto bytes = std::make_shared<test::AlignedBytes>(WordImage::Make(kGeneral, kShop));
  WordDictionary loaded;
  ASSERT_EQ(WordImage::Load(bytes->view, bytes, kGeneral, kShop, true, &loaded), Refusal::kNone);
  const std::weak_ptr<test::AlignedBytes> watch = bytes;
  // Drops the test's own reference, then copies and clears the dictionary, so only the copy can
  // still be holding the image.
  bytes.reset();
  WordDictionary copy = loaded;
  loaded = WordDictionary();
  EXPECT_FALSE(watch.expired()) << "the dictionary keeps the image alive";
  ExpectSameAnswers(copy, WordDictionary::WithSecondReading(kGeneral, kShop), FixtureWords(),
                    FixtureTitles());
  copy = WordDictionary();
  EXPECT_TRUE(watch.expired()) << "the last copy lets the image go";
}

// A damage of the image's bytes, and what it is refused as.
struct Damage {
  const char* what;
  void (*apply)(std::string* image);
  Refusal refusal;
};

// Writes 8 bytes at a byte offset in the machine's byte order, the same way WordAt reads them;
// memcpy avoids an unaligned access.
void PutWord(std::string* image, std::size_t at, std::uint64_t w) {
  std::memcpy(image->data() + at, &w, sizeof w);
}
std::uint64_t WordAt(const std::string& image, std::size_t at) {
  std::uint64_t w;
  std::memcpy(&w, image.data() + at, sizeof w);
  return w;
}
// Sets the checksum to that of the bytes as they are now, so that a
// damage gets past it to the check behind.
void Reseal(std::string* image) {
  // The checksum is the 8 bytes at offset 24, and it covers everything from offset 32 to the end.
  PutWord(image, 24, Checksum64(std::string_view(*image).substr(32)));
}

// Magic, version and size damages leave the checksum stale yet expect their own refusal, so those
// checks must come before the checksum. The table damages reseal the checksum so that only the
// table check can catch them.
const Damage kDamages[] = {
    {"empty", [](std::string* i) { i->clear(); }, Refusal::kShort},
    {"only half a header", [](std::string* i) { i->resize(200); }, Refusal::kShort},
    {"a text list instead",
     [](std::string* i) { *i = std::string(kGeneral) + std::string(600, '\n'); }, Refusal::kMagic},
    {"magic", [](std::string* i) { (*i)[3] = 'X'; }, Refusal::kMagic},
    {"other byte order",
     [](std::string* i) {
       // The version damages below show that the format version sits in the low 32 bits of the
       // word at offset 8. This damage changes only the high half, and it must be refused as
       // kMagic, not kVersion.
       PutWord(i, 8, std::uint64_t{0x04030201} << 32 | WordImage::kFormatVersion);
     },
     Refusal::kMagic},
    {"format version + 1", [](std::string* i) { PutWord(i, 8, WordAt(*i, 8) + 1); },
     Refusal::kVersion},
    {"format version 0",
     [](std::string* i) { PutWord(i, 8, WordAt(*i, 8) & ~std::uint64_t{0xFFFFFFFF}); },
     Refusal::kVersion},
    {"truncated by a byte", [](std::string* i) { i->pop_back(); }, Refusal::kSize},
    {"truncated to its half", [](std::string* i) { i->resize(i->size() / 2); }, Refusal::kSize},
    {"a byte more", [](std::string* i) { i->push_back('\0'); }, Refusal::kSize},
    {"one bit of a node flipped", [](std::string* i) { (*i)[i->size() / 3] ^= 0x10; },
     Refusal::kChecksum},
    {"the last byte changed", [](std::string* i) { i->back() ^= 1; }, Refusal::kChecksum},
    {"a word count in the header", [](std::string* i) { PutWord(i, 120, WordAt(*i, 120) + 1); },
     Refusal::kChecksum},
    {"a page of the tables zeroed",
     [](std::string* i) {
       // Scans from the second 4096-byte page for the first page that is not all zeros, so the
       // zeroing below surely changes bytes the checksum covers.
       std::size_t page = 4096;
       while (std::string_view(*i).substr(page, 4096).find_first_not_of('\0') ==
              std::string_view::npos) {
         page += 4096;
       }
       std::memset(i->data() + page, 0, 4096);
     },
     Refusal::kChecksum},
    {"a table beyond the end",
     [](std::string* i) {
       // An offset equal to the image size puts the node table wholly past the end. Resealing
       // makes the table check, not the checksum, refuse it.
       PutWord(i, 64 + 2 * 8, i->size());  // the nodes' offset
       Reseal(i);
     },
     Refusal::kTables},
    {"a table count too large",
     [](std::string* i) {
       // A node count as large as the image's byte size must be refused by the table check once
       // the checksum is resealed.
       PutWord(i, 64 + 3 * 8, i->size());  // the nodes' count
       Reseal(i);
     },
     Refusal::kTables},
    {"keywords of no table size",
     [](std::string* i) {
       // Lowers the keyword table's size word by one so that it no longer fits a whole table, then
       // reseals the checksum so that only the table check applies.
       PutWord(i, 168 + 3 * 8, WordAt(*i, 168 + 3 * 8) - 1);
       Reseal(i);
     },
     Refusal::kTables},
};

TEST(WordImageTest, ADamagedImageIsRefusedAndTheWordListsGiveTheSameDictionary) {
  const std::string good = WordImage::Make(kGeneral, kShop);
  const WordDictionary built = WordDictionary::WithSecondReading(kGeneral, kShop);
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::string bytes = good;
    damage.apply(&bytes);
    // Each damaged copy is placed in aligned storage so that misalignment is never the reason for
    // the refusal.
    const test::AlignedBytes image(bytes);
    WordDictionary loaded;
    EXPECT_EQ(WordImage::Load(image.view, nullptr, kGeneral, kShop, true, &loaded), damage.refusal)
        << WordImage::Reason(damage.refusal);
    // loaded starts empty, so finding it empty afterwards shows that the refusal wrote nothing
    // into it.
    EXPECT_TRUE(loaded.empty()) << "a refused image leaves the dictionary as it was";
  }
}

TEST(WordImageTest, AnImageOfOtherWordListsIsStale) {
  const test::AlignedBytes image(WordImage::Make(kGeneral, kShop));
  const std::string general(kGeneral);
  const std::string shop(kShop);
  struct Lists {
    const char* what;
    std::string general;
    std::string shop;
  };
  // Each pair differs from the lists the image was made from by as little as one byte, a
  // byte-order mark or a blank line. Each must be refused as kOtherLists even though the image
  // itself is intact.
  const Lists others[] = {
      {"a blank line more in the general list", general + "\n", shop},
      {"one frequency changed", std::string(general).replace(general.find("500"), 3, "501"), shop},
      {"same size, one byte changed", std::string(general).replace(general.find("700"), 3, "701"),
       shop},
      {"another shop list", general, shop + "网红 10\n"},
      {"the general list without its mark", general.substr(3), shop},
  };
  for (const Lists& lists : others) {
    SCOPED_TRACE(lists.what);
    WordDictionary loaded;
    EXPECT_EQ(WordImage::Load(image.view, nullptr, lists.general, lists.shop, true, &loaded),
              Refusal::kOtherLists);
  }
}

TEST(WordImageTest, AMisalignedImageIsRefused) {
  const std::string good = WordImage::Make(kGeneral, kShop);
  // Prefixing one byte and viewing the bytes from offset 1 shifts the image off the alignment the
  // storage gives.
  const test::AlignedBytes image("x" + good);
  WordDictionary loaded;
  EXPECT_EQ(WordImage::Load(image.view.substr(1), nullptr, kGeneral, kShop, true, &loaded),
            Refusal::kMisaligned);
}

TEST(WordImageTest, WordModeDictionaryFallsBackToTheListsWithTheSameAnswers) {
  // The compiled-in shop words, as word mode loads them.
  const test::AlignedBytes current(WordImage::Make(kGeneral, ShopWordList()));
  // Made from the general list plus one newline, so it is stale against the lists that are passed
  // in.
  const test::AlignedBytes stale(WordImage::Make(std::string(kGeneral) + "\n", ShopWordList()));
  std::vector<std::u16string> words = FixtureWords();
  for (std::u16string& w : ListedWords(ShopWordList().substr(0, 4000))) words.push_back(w);
  for (const bool shop_words : {true, false}) {
    const WordDictionary built = shop_words
                                     ? WordDictionary::WithSecondReading(kGeneral, ShopWordList())
                                     : WordDictionary::FromWordList(kGeneral);
    // Every case must yield a dictionary that answers as the built one, whether the image loads or
    // is refused as stale, truncated or missing. The refusal is reported separately.
    const struct {
      const char* what;
      std::string_view image;
      Refusal refusal;
    } cases[] = {
        {"current", current.view, Refusal::kNone},
        {"stale", stale.view, Refusal::kOtherLists},
        {"truncated", current.view.substr(0, current.view.size() - 64), Refusal::kSize},
        {"missing", {}, Refusal::kShort},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shop_words ? ", shop words" : ", general list alone"));
      Refusal refusal = Refusal::kNone;
      // Returns a usable dictionary in every case and reports the image's refusal through the out
      // parameter.
      const WordDictionary d = WordModeDictionary(kGeneral, shop_words, c.image, nullptr, &refusal);
      EXPECT_EQ(refusal, c.refusal);
      ExpectSameAnswers(d, built, words, FixtureTitles());
    }
  }
}

// The dictionary of the build (python3-jieba's) and the referee corpus:
// every entry and every title's segmentation, both readings.
TEST(WordImageTest, TheBuildsDictionaryAnswersAsItsImageOverTheCorpus) {
  // TS_GENERAL_LIST and TS_REFEREE_TITLES name files that the build provides. When either cannot
  // be opened, the test is skipped rather than failed.
  std::ifstream general_file(TS_GENERAL_LIST, std::ios::binary);
  std::ifstream titles_file(TS_REFEREE_TITLES, std::ios::binary);
  if (!general_file || !titles_file) GTEST_SKIP() << "no " << TS_GENERAL_LIST;
  const std::string general{std::istreambuf_iterator<char>(general_file), {}};
  std::vector<std::u16string> titles;
  for (std::string line; std::getline(titles_file, line);) {
    std::u16string title;
    AppendUtf8Text(line, &title);
    titles.push_back(std::move(title));
  }
  const test::AlignedBytes image(WordImage::Make(general, ShopWordList()));
  WordDictionary loaded;
  ASSERT_EQ(WordImage::Load(image.view, nullptr, general, ShopWordList(), true, &loaded),
            Refusal::kNone);
  std::vector<std::u16string> words = ListedWords(general);
  for (std::u16string& w : ListedWords(ShopWordList())) words.push_back(std::move(w));
  // Every corpus line is a title, and every word of both lists is checked along with all its
  // prefixes.
  ExpectSameAnswers(loaded, WordDictionary::WithSecondReading(general, ShopWordList()), words,
                    titles);
}

}  // namespace
}  // namespace ts
