// The cut rules (WordCuts.h) of a batch of titles, made by two threads at
// once: a worker thread of this object's own and the caller's, so that word
// mode's segmentation, its costliest step, takes a second core. The caller
// scrambles the titles with these rules one after the other on its own
// thread, so every random draw is made there, in line order, as in a run on
// one thread.
//
// A title's rules depend only on its bytes, the settings' start, the
// dictionary and the keywords, which stay unchanged while a batch is open,
// never on a draw; the core keeps its working buffers per thread.
//
// The titles are split into chunks of a few kilobytes; each thread takes the
// next chunk nobody has taken, and the caller, waiting for a title's rules,
// takes chunks itself instead of idling. The worker thread starts with the
// first batch of more than one chunk; where it cannot start, the caller
// makes every rule itself.
//
// One batch at a time: StartAnsi or StartText, then Rules(i) for
// i = 0, 1, ... in order, then End, also when Rules or the caller's own work
// throws. The titles' bytes stay valid and unchanged until End.
#ifndef TS_CLI_WORDCUTSAHEAD_H_
#define TS_CLI_WORDCUTSAHEAD_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/ScrambleSettings.h"
#include "core/SeamMemo.h"
#include "core/TitleFile.h"
#include "core/WordCuts.h"

namespace ts {

// True when a title read in `in` and written in `out` takes the text route
// (read as text, DecodeTitleLine), so that word mode makes its rules from
// the text (StartText, FillTextCutRules); false only for a title read and
// written in the code page, whose rules come from its bytes.
constexpr bool TextRoute(TitleEncoding in, TitleEncoding out) {
  return !(in == TitleEncoding::kAnsi && out == TitleEncoding::kAnsi);
}

// The rules of one title `line` in `encoding`: from its text when
// `from_text` (*text then holds the text, DecodeTitleLine), else from its
// bytes (*text untouched).
void FillLineCutRules(std::string_view line, TitleEncoding encoding, bool from_text,
                      const ScrambleSettings& settings, const WordProtection& protection,
                      const CodePage& cp, std::u16string* text, CutRules* rules);

class WordCutsAhead {
 public:
  // Rules for `settings` (its start, dictionary and keywords, which the
  // caller keeps alive and unchanged). Starts no thread yet.
  WordCutsAhead(const ScrambleSettings& settings, const CodePage& cp);
  // Ends any open batch and stops the worker thread.
  ~WordCutsAhead();
  WordCutsAhead(const WordCutsAhead&) = delete;
  WordCutsAhead& operator=(const WordCutsAhead&) = delete;

  // Opens a batch of titles in the code page's bytes: each gets the rules of
  // FillAnsiTitleCutRules. The caller keeps `titles` and their bytes until End.
  void StartAnsi(std::span<const std::string_view> titles);
  // Opens a batch of titles in `encoding`, each read as text
  // (DecodeTitleLine) and given the rules of FillTextCutRules.
  void StartText(std::span<const std::string_view> titles, TitleEncoding encoding);

  // Title i's rules, asked for in order, once each; waits for them or makes
  // some itself meanwhile. Rethrows what making them threw, on whichever
  // thread. Valid until End. They carry this object's seam memo
  // (SeamMemo.h), kept from batch to batch, for the caller's thread only.
  const CutRules& Rules(std::size_t i);
  // After Rules(i) of a StartText batch: title i's text. Valid until End.
  const std::u16string& Text(std::size_t i) const { return made_[i].text; }

  // Closes the batch: returns once no thread works on it any more.
  void End();

 private:
  struct Made {
    CutRules rules;
    std::u16string text;  // StartText only
  };
  // Titles first..end - 1 of the batch, made by one thread.
  struct Chunk {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t failed = 0;  // end, or the title whose rules threw `error`
    std::exception_ptr error;
    std::atomic<std::uint8_t> done{0};  // set under mutex_ once made
  };

  void Start(std::span<const std::string_view> titles);
  // Takes the next chunk that nobody has taken and makes its rules; false
  // when none is left.
  bool MakeNext();
  void Make(Chunk* chunk);
  // The worker thread: every batch opened to it, until quit_.
  void Work();

  const ScrambleSettings settings_;
  const WordProtection protection_;
  const CodePage& cp_;

  // The open batch. Written by the caller's thread only while the worker is
  // out of it; made_[i] is written by the thread that took its chunk.
  std::span<const std::string_view> titles_;
  bool text_ = false;
  TitleEncoding encoding_ = TitleEncoding::kAnsi;
  std::vector<Made> made_;           // only grows
  std::unique_ptr<Chunk[]> chunks_;  // only grows
  std::size_t chunk_room_ = 0;       // the size of chunks_
  std::vector<std::size_t> chunk_ends_;
  std::size_t chunk_count_ = 0;
  std::atomic<std::size_t> next_chunk_{0};  // the next chunk to take
  std::size_t asked_chunk_ = 0;             // the chunk of the title asked for last
  SeamMemo seams_;                          // used by the caller's thread only

  std::mutex mutex_;
  std::condition_variable wake_;        // the worker waits for a batch or quit_
  std::condition_variable idle_;        // End waits for the worker to leave
  std::condition_variable chunk_made_;  // Rules waits for a chunk being made
  bool open_ = false;                   // the batch is open to the worker
  bool busy_ = false;                   // the worker works in it
  std::uint64_t opened_ = 0;            // batches opened to the worker so far
  bool quit_ = false;
  bool no_worker_ = false;  // the thread could not start
  std::thread worker_;
};

}  // namespace ts

#endif  // TS_CLI_WORDCUTSAHEAD_H_
