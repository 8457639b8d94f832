// Speed of the scrambler on typical titles: one title, and one line through
// the same path the title-scramble command takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/ScrambleSettings.h"
#include "core/TitleScrambler.h"
#include "core/WordDictionary.h"
#include "core/WordSegmenter.h"
#include "platform/Program.h"

namespace {

std::string Title() {
  return ts::AnsiCodePage().ToAnsi(u"2020新款 Nike运动鞋 男士春夏透气休闲跑步鞋 USB3.0");
}

void BM_TitleOutOrder(benchmark::State& state) {
  ts::SeedRandomSource(1);
  const std::string title = Title();
  const auto level = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ts::TitleOutOrder(title, level, 1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TitleOutOrder)->Arg(1)->Arg(2)->Arg(10)->Arg(999);

void BM_AnsiLine(benchmark::State& state) {
  ts::SeedRandomSource(1);
  const std::string title = Title();
  std::string out;
  for (auto _ : state) {
    out.clear();
    ts::AppendScrambledAnsiLine(title, ts::ScrambleSettings{2, 1}, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnsiLine);

// Both conversions of a title and the exactness test the command makes first.
void BM_CodePage(benchmark::State& state) {
  const ts::CodePage& cp = ts::AnsiCodePage();
  const std::string title = Title();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cp.RoundTrips(title));
    benchmark::DoNotOptimize(cp.ToAnsi(cp.ToText(title)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_CodePage);

// The installed word list of word mode; empty when there is none.
const std::string& DictionaryBytes() {
  static const std::string bytes = [] {
    std::ifstream file(ts::DefaultDictionaryPath(), std::ios::binary);
    std::ostringstream s;
    s << file.rdbuf();
    return s.str();
  }();
  return bytes;
}

void BM_WordDictionaryBuild(benchmark::State& state) {
  if (DictionaryBytes().empty()) {
    state.SkipWithError("no installed dictionary (python3-jieba)");
    return;
  }
  for (auto _ : state) {
    ts::WordDictionary dict = ts::WordDictionary::FromWordList(DictionaryBytes());
    benchmark::DoNotOptimize(dict.word_count());
  }
}
BENCHMARK(BM_WordDictionaryBuild)->Unit(benchmark::kMillisecond);

void BM_SegmentTitle(benchmark::State& state) {
  if (DictionaryBytes().empty()) {
    state.SkipWithError("no installed dictionary (python3-jieba)");
    return;
  }
  const ts::WordDictionary dict = ts::WordDictionary::FromWordList(DictionaryBytes());
  const std::u16string title = ts::AnsiCodePage().ToText(Title());
  std::vector<std::uint32_t> ends;
  for (auto _ : state) {
    ts::FindWordEnds(title, dict, &ends);
    benchmark::DoNotOptimize(ends.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentTitle);

// Locked keywords on a typical title: a shop's few dozen brand and product
// words, two of which occur.
void BM_KeywordsOnTitle(benchmark::State& state) {
  std::vector<std::u16string> lines = {u"Nike", u"运动鞋", u"跑步鞋", u"USB3.0", u"新款"};
  for (int i = 0; i < 40; ++i) lines.push_back(u"品牌" + std::u16string(1, u'A' + i % 26));
  const ts::LockedKeywords keywords = ts::LockedKeywords::FromLines(lines);
  const std::u16string title = ts::AnsiCodePage().ToText(Title());
  std::vector<std::uint8_t> inside(title.size() + 1);
  for (auto _ : state) {
    keywords.MarkGapsInsideKeywords(title, &inside);
    benchmark::DoNotOptimize(inside.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeywordsOnTitle);

// The worst case of a walk from every position: a 10,000-character keyword
// of one letter on a 200,000-character line of it, every position the start
// of an occurrence (and of the long walk that finds it).
void BM_KeywordsLongKeywordOnLongLine(benchmark::State& state) {
  const ts::LockedKeywords keywords = ts::LockedKeywords::FromLines({std::u16string(10000, u'a')});
  const std::u16string line(200000, u'a');
  std::vector<std::uint8_t> inside(line.size() + 1);
  for (auto _ : state) {
    keywords.MarkGapsInsideKeywords(line, &inside);
    benchmark::DoNotOptimize(inside.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_KeywordsLongKeywordOnLongLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
