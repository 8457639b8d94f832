#include "cli/WordCutsAhead.h"

#include <system_error>

namespace ts {

namespace {

// A chunk ends once its titles weigh this much: their bytes, and a share
// for each title's fixed cost. A few tens of microseconds of segmentation,
// long beside the cost of taking a chunk, short beside a batch.
constexpr std::size_t kChunkWeight = 2048;
constexpr std::size_t kTitleWeight = 32;

}  // namespace

WordCutsAhead::WordCutsAhead(const ScrambleSettings& settings, const CodePage& cp)
    : settings_(settings), protection_{settings.dictionary, settings.keywords}, cp_(cp) {}

WordCutsAhead::~WordCutsAhead() {
  End();
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void FillLineCutRules(std::string_view line, TitleEncoding encoding, bool from_text,
                      const ScrambleSettings& settings, const WordProtection& protection,
                      const CodePage& cp, std::u16string* text, CutRules* rules) {
  if (from_text) {
    *text = DecodeTitleLine(line, encoding, cp);
    FillTextCutRules(*text, settings.start, protection, cp, rules);
  } else {
    FillAnsiTitleCutRules(line, settings.start, protection, cp, rules);
  }
}

void WordCutsAhead::StartAnsi(std::span<const std::string_view> titles) {
  text_ = false;
  Start(titles);
}

void WordCutsAhead::StartText(std::span<const std::string_view> titles, TitleEncoding encoding) {
  text_ = true;
  encoding_ = encoding;
  Start(titles);
}

void WordCutsAhead::Start(std::span<const std::string_view> titles) {
  titles_ = titles;
  if (made_.size() < titles.size()) made_.resize(titles.size());
  chunk_ends_.clear();
  std::size_t weight = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    weight += titles[i].size() + kTitleWeight;
    if (weight >= kChunkWeight || i + 1 == titles.size()) {
      chunk_ends_.push_back(i + 1);
      weight = 0;
    }
  }
  chunk_count_ = chunk_ends_.size();
  if (chunk_room_ < chunk_count_) {
    chunks_ = std::make_unique<Chunk[]>(chunk_count_);
    chunk_room_ = chunk_count_;
  }
  std::size_t first = 0;
  for (std::size_t c = 0; c < chunk_count_; ++c) {
    Chunk& chunk = chunks_[c];
    chunk.first = first;
    chunk.end = chunk_ends_[c];
    chunk.failed = chunk.end;
    chunk.error = nullptr;
    chunk.done.store(0, std::memory_order_relaxed);
    first = chunk.end;
  }
  next_chunk_.store(0, std::memory_order_relaxed);
  asked_chunk_ = 0;
  if (chunk_count_ < 2 || no_worker_) return;  // nothing to share
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      no_worker_ = true;
      return;
    }
  }
  {
    // The lock hands the batch over: the worker reads it after taking it.
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    ++opened_;
  }
  wake_.notify_one();
}

const CutRules& WordCutsAhead::Rules(std::size_t i) {
  while (chunks_[asked_chunk_].end <= i) ++asked_chunk_;
  Chunk& chunk = chunks_[asked_chunk_];
  while (chunk.done.load(std::memory_order_acquire) == 0) {
    // Another thread makes this chunk: make a later one meanwhile, or wait.
    if (MakeNext()) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    chunk_made_.wait(lock, [&] { return chunk.done.load(std::memory_order_acquire) != 0; });
  }
  if (i >= chunk.failed) std::rethrow_exception(chunk.error);
  made_[i].rules.seam_memo = &seams_;
  return made_[i].rules;
}

void WordCutsAhead::End() {
  next_chunk_.store(chunk_count_);  // after an exception: leave the rest
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;
  idle_.wait(lock, [this] { return !busy_; });
}

bool WordCutsAhead::MakeNext() {
  const std::size_t c = next_chunk_.fetch_add(1, std::memory_order_relaxed);
  if (c >= chunk_count_) return false;
  Make(&chunks_[c]);
  return true;
}

void WordCutsAhead::Make(Chunk* chunk) {
  std::size_t i = chunk->first;
  try {
    for (; i < chunk->end; ++i) {
      Made& made = made_[i];
      FillLineCutRules(titles_[i], encoding_, text_, settings_, protection_, cp_, &made.text,
                       &made.rules);
    }
  } catch (...) {
    // The caller meets the exception at title i; no later chunk is needed.
    chunk->failed = i;
    chunk->error = std::current_exception();
    next_chunk_.store(chunk_count_);
  }
  {
    // Under the lock, so that a caller about to wait for it sees it or is
    // woken.
    const std::lock_guard<std::mutex> lock(mutex_);
    chunk->done.store(1, std::memory_order_release);
  }
  chunk_made_.notify_one();
}

void WordCutsAhead::Work() {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || (open_ && opened_ != seen); });
    if (quit_) return;
    seen = opened_;
    busy_ = true;
    lock.unlock();
    while (MakeNext()) {
    }
    lock.lock();
    busy_ = false;
    idle_.notify_one();
  }
}

}  // namespace ts
