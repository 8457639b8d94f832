#include "core/WordSegmenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/WordDictionary.h"

namespace ts {
namespace {

using test::Utf8;

// A small shop-title dictionary. The frequencies make 短裙女包臀裙子 a trap
// for greedy longest-first matching (短裙|女包|臀|裙子), while the most
// probable path is 短裙|女|包臀|裙子.
const WordDictionary& Fixture() {
  static const WordDictionary dict = WordDictionary::FromWordList(
      "短裙 200 n\n"
      "女 1000 n\n"
      "女包 300 n\n"
      "包臀 50 v\n"
      "包臀裙 40 n\n"
      "臀 5 n\n"
      "裙子 500 n\n"
      "裙 300 n\n"
      "新款 800 n\n"
      "运动 600 v\n"
      "运动鞋 300 n\n"
      "鞋 400 n\n"
      "连衣 50 n\n"
      "连衣裙 100 n\n"
      "包邮 300 v\n"
      "手机 500 n\n"
      "手机壳 200 n\n"
      "T恤 100 n\n"
      "c# 20 nz\n"
      "C++ 20 nz\n"
      "4s店 10 n\n"
      "男 900 n\n");
  return dict;
}

std::string Joined(const std::vector<std::u16string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? "|" : "") + Utf8(words[i]);
  return out;
}

TEST(WordSegmenterTest, MostProbablePathWithRunsAndLoneCharacters) {
  const struct {
    std::u16string title;
    const char* words;
  } cases[] = {
      {u"", ""},
      {u"短裙女包臀裙子", "短裙|女|包臀|裙子"},
      {u"连衣裙", "连衣裙"},  // one likely word beats two
      {u"2020新款Nike运动鞋", "2020|新款|Nike|运动鞋"},
      {u"iPhone12手机壳", "iPhone12|手机壳"},  // a run stays whole
      {u"USB3.0-Type*C", "USB3.0-Type*C"},     // .+-* belong to runs
      {u"新款★包邮", "新款|★|包邮"},           // no word covers ★
      {u"鑫淼", "鑫|淼"},                      // nor these
      {u"新款 连衣裙", "新款| |连衣裙"},
      {u"T恤男", "T恤|男"},  // a word may begin with a run
      {u"t恤男", "t恤|男"},  // ASCII letters in any case
      {u"AT恤", "AT|恤"},    // but never begin inside one
      {u"C#教程", "C#|教|程"},
      {u"C++", "C++"},
      {u"C+++", "C+++"},  // nor end inside one
      {u"4S店", "4S店"},
      {u"男", "男"},
      {u"x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(SegmentWords(c.title, Fixture())), c.words) << Utf8(c.title);
  }
}

TEST(WordSegmenterTest, EmptyDictionaryLeavesCharactersAndRuns) {
  const WordDictionary empty;
  EXPECT_EQ(Joined(SegmentWords(u"新款Nike 2020", empty)), "新|款|Nike| |2020");
  const WordDictionary no_words = WordDictionary::FromWordList("no frequency\n\n 12 x\n");
  EXPECT_TRUE(no_words.empty());
  EXPECT_EQ(Joined(SegmentWords(u"新款", no_words)), "新|款");
}

TEST(WordSegmenterTest, GapsInsideWordsAreMarked) {
  const std::u16string title = u"短裙女包臀裙子Nike";
  std::vector<std::uint8_t> inside(title.size() + 1, 0);
  inside[0] = 7;  // left as it is
  MarkGapsInsideWords(title, Fixture(), &inside);
  // 短裙|女|包臀|裙子|Nike: inside gaps 1, 4, 6, 8, 9, 10.
  const std::vector<std::uint8_t> expected = {7, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0};
  EXPECT_EQ(inside, expected);
}

// Every text that is a word or begins one is known as such, whatever the
// order of the list: sorted, reversed and shuffled lists build the same
// dictionary. Checked against a plain map over all prefixes.
TEST(WordDictionaryTest, KnowsEveryWordAndPrefixInAnyOrder) {
  std::vector<std::string> words = {"abc", "ab",     "abd",  "a",    "abcde", "b",  "bcd", "新款",
                                    "新",  "新款式", "新品", "款式", "xyz",   "xy", "q"};
  std::mt19937 pick(3);
  for (int i = 0; i < 300; ++i) {
    std::string w;
    const std::size_t length = 1 + pick() % 5;
    while (w.size() < length) w += "abc新款"[pick() % 4];
    words.push_back(w);
  }
  std::vector<std::u16string> texts;
  std::map<std::u16string, std::pair<bool, bool>> expected;  // is_word, has_longer
  for (const std::string& w : words) {
    std::u16string t;
    AppendUtf8Text(w, &t);
    texts.push_back(t);
  }
  for (const std::u16string& t : texts) {
    expected[t].first = true;
    for (std::size_t k = 1; k < t.size(); ++k) expected[t.substr(0, k)].second = true;
  }
  std::vector<std::vector<std::string>> orders = {words, words, words};
  std::sort(orders[0].begin(), orders[0].end());
  std::sort(orders[1].rbegin(), orders[1].rend());
  std::shuffle(orders[2].begin(), orders[2].end(), pick);
  for (const auto& order : orders) {
    std::string list;
    for (const std::string& w : order) list += w + " 3\n";
    const WordDictionary dict = WordDictionary::FromWordList(list);
    std::size_t word_count = 0;
    for (const auto& [text, flags] : expected) {
      const WordDictionary::Entry entry = dict.Find(text);
      EXPECT_EQ(entry.is_word, flags.first) << Utf8(text);
      EXPECT_EQ(entry.has_longer, flags.second) << Utf8(text);
      word_count += flags.first;
    }
    EXPECT_EQ(dict.word_count(), word_count);
    EXPECT_FALSE(dict.Find(u"abcdef").is_word);
    EXPECT_FALSE(dict.Find(u"zz").has_longer);
  }
}

TEST(WordDictionaryTest, ReadsTheWordListFormat) {
  const WordDictionary dict = WordDictionary::FromWordList(
      "\xEF\xBB\xBF"    // a byte-order mark
      "新款 100 n\r\n"  // CR LF
      "连衣裙\t7\n"     // a tab, no tag
      "Nike 3 nz\n"
      "nike 5 nz\n"  // the same word once folded: 3 + 5
      "零 0 m\n"     // frequency 0 counts as 1
      "坏行 x n\n"   // no frequency: skipped
      "坏行二 12a n\n"
      "\n"
      "  \n"
      "末行 9");  // no line break at the end
  EXPECT_EQ(dict.word_count(), 5u);
  EXPECT_NEAR(dict.Find(u"新款").log_frequency, std::log(100.0), 1e-6);
  EXPECT_NEAR(dict.Find(u"连衣裙").log_frequency, std::log(7.0), 1e-6);
  EXPECT_NEAR(dict.Find(u"NIKE").log_frequency, std::log(8.0), 1e-6);
  EXPECT_NEAR(dict.Find(u"零").log_frequency, 0.0, 1e-6);
  EXPECT_TRUE(dict.Find(u"末行").is_word);
  EXPECT_FALSE(dict.Find(u"坏行").is_word);
  EXPECT_FALSE(dict.Find(u"坏行二").is_word);
  EXPECT_TRUE(dict.Find(u"连衣").has_longer);
  EXPECT_FALSE(dict.Find(u"连衣").is_word);
  EXPECT_DOUBLE_EQ(dict.log_total(), std::log(100.0 + 7 + 8 + 1 + 9));
  EXPECT_EQ(dict.max_word_length(), 4u);

  const std::string long_word(WordDictionary::kMaxWordLength + 1, 'a');
  const WordDictionary too_long = WordDictionary::FromWordList(long_word + " 5\nab 1\n");
  EXPECT_EQ(too_long.word_count(), 1u);
  EXPECT_EQ(too_long.max_word_length(), 2u);
}

// The installed shop-title dictionary, where there is one: the words that
// matter in titles come out whole.
TEST(WordSegmenterTest, InstalledDictionaryKeepsCommonTitleWords) {
  std::ifstream file("/usr/lib/python3/dist-packages/jieba/dict.txt", std::ios::binary);
  if (!file) GTEST_SKIP() << "no installed dictionary (package python3-jieba)";
  std::stringstream bytes;
  bytes << file.rdbuf();
  const WordDictionary dict = WordDictionary::FromWordList(bytes.str());
  EXPECT_GT(dict.word_count(), 300000u);
  const struct {
    std::u16string title;
    const char* words;
  } cases[] = {
      {u"2020新款 Nike运动鞋", "2020|新款| |Nike|运动鞋"},
      {u"半身裙", "半身裙"},
      {u"夏季连衣裙", "夏季|连衣裙"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(SegmentWords(c.title, dict)), c.words) << Utf8(c.title);
  }
}

}  // namespace
}  // namespace ts
