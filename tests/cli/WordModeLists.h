// The word list and the locked keywords of the command's word-mode tests
// (StreamScrambler_test, WordCutsAhead_test): a few words that hold one
// another (女, 女包, 包臀, 运动, 运动鞋), an ASCII word, and keywords of
// which one is also a word. Made on first use, kept for the process.
#ifndef TS_TESTS_CLI_WORDMODELISTS_H_
#define TS_TESTS_CLI_WORDMODELISTS_H_

#include "core/LockedKeywords.h"
#include "core/WordDictionary.h"

namespace ts::test {

inline const WordDictionary& WordModeDictionary() {
  static const WordDictionary dict = WordDictionary::FromWordList(
      "短裙 200\n女 1000\n女包 300\n包臀 50\n裙子 500\n新款 800\n运动 600\n运动鞋 300\n"
      "连衣裙 400\n夏季 700\n包邮 900\nair 20\n");
  return dict;
}

inline const LockedKeywords& WordModeKeywords() {
  static const LockedKeywords keywords = LockedKeywords::FromLines({u"Nike Air", u"运动鞋"});
  return keywords;
}

}  // namespace ts::test

#endif  // TS_TESTS_CLI_WORDMODELISTS_H_
