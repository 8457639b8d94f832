// The dictionary of word mode: which texts are words or begin one, however
// the list is ordered, the word-list format, and the walks that meet the
// listed words with their frequencies, at the edges of its trie too.
#include "core/WordDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::Utf8;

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
      EXPECT_EQ(dict.Lists(text), listed && !text.empty()) << Utf8(text);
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

}  // namespace
}  // namespace ts
