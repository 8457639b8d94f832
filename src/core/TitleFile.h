// Title files: plain text, one title per line.
//
// Reading: the first bytes decide the encoding: EF BB BF is UTF-8, FF FE is
// UTF-16 little-endian, FE FF is UTF-16 big-endian; the mark is not part of
// the text. Without a mark the file is in the ANSI code page (or, where the
// caller asks for it, UTF-8). Lines end at CR LF, a lone CR or a lone LF;
// the last line needs no break, and a break at the very end starts no
// further line. Empty lines are kept. An empty file has no lines.
//
// Writing: text in the ANSI code page, no mark, nothing added or removed.
//
// TitleLineSplitter reads a file piece by piece in constant memory (beyond
// the longest line); DecodeTitleFile reads one that is already in memory.
#ifndef TS_CORE_TITLEFILE_H_
#define TS_CORE_TITLEFILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"

namespace ts {

enum class TitleEncoding { kAnsi, kUtf8, kUtf16LE, kUtf16BE };

// The encoding that the mark at the start of `head` names, or `unmarked`
// when there is none; *mark_length gets the mark's size in bytes (0 for
// none). `head` should hold at least the file's first 3 bytes, or the whole
// file when it is shorter.
TitleEncoding DetectTitleEncoding(std::string_view head, std::size_t* mark_length,
                                  TitleEncoding unmarked = TitleEncoding::kAnsi);

// Splits a title file into its lines, still in the file's encoding. Feed the
// bytes in any pieces, then Finish; after each call take the complete lines
// with Next.
class TitleLineSplitter {
 public:
  explicit TitleLineSplitter(TitleEncoding unmarked = TitleEncoding::kAnsi) : unmarked_(unmarked) {}

  void Feed(std::string_view bytes);
  void Finish();

  // Feed without copying the bytes, for a caller that takes the lines they
  // complete at once: those lines are views into `bytes` (or into the
  // splitter's buffer) until Release, which the caller calls after taking
  // them and before the bytes change or go; Release copies what is left
  // of them (the beginning of a line). Feed and Finish release as well.
  void FeedInPlace(std::string_view bytes);
  void Release();

  // Moves the next complete line's bytes, without its break, into *line.
  // False when no complete line is waiting.
  bool Next(std::string* line);
  // The same as a view into the splitter's buffer, valid until the next
  // Feed: for callers that read each line once, without a copy.
  bool Next(std::string_view* line);

  // The file's encoding; known once the mark has been read (after 3 bytes
  // or Finish).
  TitleEncoding encoding() const { return encoding_; }

 private:
  bool FindBreak(std::size_t* line_end, std::size_t* next_start) const;

  TitleEncoding unmarked_;
  TitleEncoding encoding_ = TitleEncoding::kAnsi;
  bool mark_read_ = false;
  bool finished_ = false;
  std::string buffer_;
  std::size_t pos_ = 0;      // start of the first line not yet taken
  std::size_t scanned_ = 0;  // bytes from pos_ known to hold no break
  // Bytes fed in place, whose lines come after those of buffer_.
  std::string_view piece_;
  std::size_t piece_pos_ = 0;  // start of the first line of piece_ not yet taken
};

// The text of one line's bytes in `encoding`.
std::u16string DecodeTitleLine(std::string_view line, TitleEncoding encoding,
                               const CodePage& cp = AnsiCodePage());

// Appends the bytes of `text` in `encoding` to *out: the code page form
// (CodePage::AppendAnsi), UTF-8, or UTF-16 in either byte order; no mark.
void AppendTitleLine(std::u16string_view text, TitleEncoding encoding, std::string* out,
                     const CodePage& cp = AnsiCodePage());

// The lines of a whole title file.
std::vector<std::u16string> DecodeTitleFile(std::string_view bytes,
                                            const CodePage& cp = AnsiCodePage());

// The bytes of an exported title file holding `text`.
std::string EncodeTitleFile(std::u16string_view text, const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_TITLEFILE_H_
