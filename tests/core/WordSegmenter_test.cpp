#include "core/WordSegmenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
      {u"鑫淼", "鑫淼"},  // nor these, but the character states make them one word
      {u"新款 连衣裙", "新款| |连衣裙"},
      {u"T恤男", "T恤|男"},  // a word may begin with a run
      {u"t恤男", "t恤|男"},  // ASCII letters in any case
      {u"AT恤", "AT|恤"},    // but never begin inside one
      {u"C#教程", "C#|教程"},
      {u"C++", "C++"},
      {u"C+++", "C+++"},  // nor end inside one
      {u"4S店", "4S店"},
      {u"男", "男"},
      {u"x", "x"},
      // Units hold joiners between letters and digits, and a trailing % or +.
      {u"160/84A女", "160/84A|女"},
      {u"Ｍ-４ＸＬ女", "Ｍ-４ＸＬ|女"},
      {u"SPF50+男", "SPF50+|男"},
      {u"100%男", "100%|男"},
      {u"12+256G", "12+256G"},
      {u"500g*2", "500g*2"},
      {u"男-", "男|-"},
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

// Read straight from the bytes, an ANSI title has the words of its text:
// the fixture's titles, and random bytes with lead bytes at the end, before
// a NUL and before another lead, bytes with no character and ASCII runs.
TEST(WordSegmenterTest, AnsiTitleHasTheWordsOfItsText) {
  const CodePage& cp = AnsiCodePage();
  std::vector<std::string> titles = {"",
                                     test::A(u"短裙女包臀裙子"),
                                     test::A(u"2020新款 T恤 C++ c#连衣裙"),
                                     test::A(u"手机壳") + "\x81",
                                     std::string("\x81\0", 2) + test::A(u"包邮"),
                                     "\x80\xFF" + test::A(u"运动鞋") + "\xFE\x81\x81"};
  std::mt19937 random(5);
  const std::string alphabet = test::A(u"短裙女包臀裙子新款运动鞋") + "Nn+4s .\x80\x81\xFF";
  for (int k = 0; k < 2000; ++k) {
    std::string title;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) title += alphabet[random() % alphabet.size()];
    if (random() % 8 == 0) title += '\0';
    titles.push_back(title);
  }
  std::vector<std::uint32_t> from_bytes;
  std::vector<std::uint32_t> from_text;
  for (const std::string& title : titles) {
    FindAnsiWordEnds(title, cp, Fixture(), &from_bytes);
    FindWordEnds(cp.ToText(title), Fixture(), &from_text);
    ASSERT_EQ(from_bytes, from_text) << Utf8(cp.ToText(title));
  }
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

// Frequencies of hundreds of digits, beyond what a double holds, still give
// a finite total and so a most probable path. Summed to infinity, they made
// every path equally impossible, and the walk past a run never ended.
TEST(WordSegmenterTest, HugeFrequenciesStillGiveAPath) {
  const std::string huge(400, '9');
  const WordDictionary dict =
      WordDictionary::FromWordList("新款 " + huge + " n\n连衣裙 " + huge + "\nab 5\n");
  ASSERT_TRUE(std::isfinite(dict.log_total()));  // else SegmentWords below would not return
  EXPECT_GT(dict.Find(u"新款").log_frequency, dict.Find(u"ab").log_frequency);
  EXPECT_EQ(Joined(SegmentWords(u"xy新款 连衣裙ab", dict)), "xy|新款| |连衣裙|ab");
}

// The words that a walk from the start of a text meets, with their log
// frequencies, shortest first.
std::vector<std::pair<std::size_t, double>> WordsAt(const WordDictionary& dict,
                                                    std::u16string_view text) {
  std::vector<std::pair<std::size_t, double>> met;
  dict.ForEachWordAt(text, [&](std::size_t length, double log_frequency) {
    met.emplace_back(length, log_frequency);
  });
  return met;
}

// Random word lists over an alphabet of common and rare characters (some
// of them astral, two code units each), with wide nodes (a first character
// followed by hundreds of others) and words that are prefixes of each
// other: every walk meets exactly the words of a plain map, and stops at
// characters that no word holds.
TEST(WordDictionaryTest, WalksMeetExactlyTheListedWords) {
  std::vector<std::u16string> alphabet;
  for (char16_t c = u'a'; c <= u'z'; ++c) alphabet.push_back(std::u16string(1, c));
  for (char16_t c = 0x4E00; c < 0x4E00 + 600; ++c) alphabet.push_back(std::u16string(1, c));
  for (const char* astral : {"😀", "𠀀", "𪚥", "🎁"}) {
    std::u16string t;
    AppendUtf8Text(astral, &t);
    alphabet.push_back(t);
  }
  std::mt19937 pick(11);
  // A skewed choice: low indices are frequent, the tail rare.
  auto letter = [&] {
    const std::size_t i = pick() % alphabet.size();
    return alphabet[pick() % 3 == 0 ? i : i % 40];
  };
  for (int round = 0; round < 4; ++round) {
    std::map<std::u16string, double> frequency;  // the folded words
    std::string list;
    for (int i = 0; i < 3000; ++i) {
      std::u16string w = letter();
      if (i % 5 == 0) w = u"\u4E00";  // a wide node: many words begin with it
      const std::size_t length = 1 + pick() % 6;
      while (w.size() < length) w += letter();
      const unsigned f = pick() % 50;
      frequency[w] += f < 1 ? 1 : f;
      std::u16string listed = w;
      if (pick() % 4 == 0) {
        for (char16_t& c : listed) c = c >= u'a' && c <= u'z' ? c - 32 : c;  // folds back to w
      }
      list += Utf8(listed) + " " + std::to_string(f) + " n\n";
    }
    const WordDictionary dict = WordDictionary::FromWordList(list);
    ASSERT_EQ(dict.word_count(), frequency.size());
    for (int t = 0; t < 2000; ++t) {
      std::u16string text;
      const std::size_t length = pick() % 9;
      while (text.size() < length) {
        text += pick() % 10 == 0 ? std::u16string(1, static_cast<char16_t>(0x7000 + pick() % 64))
                                 : letter();
      }
      if (t % 7 == 0 && !text.empty()) text[0] = static_cast<char16_t>(u'A' + pick() % 26);
      std::u16string folded = text;
      for (char16_t& c : folded) c = WordDictionary::Fold(c);
      std::vector<std::pair<std::size_t, double>> expected;
      for (std::size_t k = 1; k <= folded.size(); ++k) {
        const auto found = frequency.find(folded.substr(0, k));
        if (found != frequency.end()) {
          expected.emplace_back(k, double{static_cast<float>(std::log(found->second))});
        }
      }
      const auto met = WordsAt(dict, text);
      ASSERT_EQ(met.size(), expected.size()) << Utf8(text);
      for (std::size_t k = 0; k < met.size(); ++k) {
        EXPECT_EQ(met[k].first, expected[k].first) << Utf8(text);
        EXPECT_NEAR(met[k].second, expected[k].second, 1e-4) << Utf8(text);
      }
      const bool listed = frequency.count(folded) != 0;
      const auto after = frequency.upper_bound(folded);
      const bool longer = after != frequency.end() && after->first.size() > folded.size() &&
                          after->first.compare(0, folded.size(), folded) == 0;
      EXPECT_EQ(dict.Find(text).is_word, listed && !text.empty()) << Utf8(text);
      EXPECT_EQ(dict.Find(text).has_longer, longer && !text.empty()) << Utf8(text);
    }
  }
}

TEST(WordDictionaryTest, EdgesOfTheTrie) {
  struct Case {
    const char* list;
    const char16_t* text;
    std::vector<std::size_t> lengths;  // of the words met from the start of text
  };
  const std::string longest(WordDictionary::kMaxWordLength, 'k');
  const std::string list_64 = longest + " 2\n" + longest + "k 2\nk 1\n";
  const std::u16string text_65(WordDictionary::kMaxWordLength + 1, u'k');
  const std::vector<Case> cases = {
      {"", u"abc", {}},                                        // an empty dictionary
      {"no frequency\n", u"no", {}},                           // no usable line
      {"a 1\nab 1\nabc 1\nabcd 1\n", u"abcde", {1, 2, 3, 4}},  // prefixes of each other
      {"a 1\nabc 1\n", u"abd", {1}},                           // the walk leaves the trie
      {"a 1\nabc 1\n", u"ab", {1}},                            // the text ends first
      {"a 1\nabc 1\n", u"x", {}},                              // a character in no word
      {"ba 1\n", u"a", {}},                                    // a character in no first place
      {"鿿 1\n鿿a 1\n", u"鿿a", {1, 2}},                    // a rare first character
      {"😀 1\n😀x 1\n", u"😀x", {2, 3}},                          // an astral character, two units
      {"😀 1\n", u"\xD83D", {}},                                // half of it
      {"\xF0\x9F\x98\x80 1\n", u"\xD83D\xDE01", {}},  // another pair with the same first half
  };
  for (const Case& c : cases) {
    const WordDictionary dict = WordDictionary::FromWordList(c.list);
    std::vector<std::size_t> lengths;
    for (const auto& [length, log_frequency] : WordsAt(dict, c.text)) lengths.push_back(length);
    EXPECT_EQ(lengths, c.lengths) << c.list;
  }
  const WordDictionary dict = WordDictionary::FromWordList(list_64);
  std::vector<std::size_t> lengths;
  for (const auto& [length, log_frequency] : WordsAt(dict, text_65)) lengths.push_back(length);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1, WordDictionary::kMaxWordLength}));
  EXPECT_FALSE(dict.Find(text_65).is_word);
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
