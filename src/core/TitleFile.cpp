#include "core/TitleFile.h"

#include <algorithm>

#include "core/ByteSearch.h"
#include "core/Unicode.h"

namespace ts {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The offset of the first CR or LF among the bytes i..n - 1 at data, or n.
std::size_t FindBreakByte(const unsigned char* data, std::size_t i, std::size_t n) {
  return FindAnyByte(data, i, n, '\r', '\n');
}

}  // namespace

TitleEncoding DetectTitleEncoding(std::string_view head, std::size_t* mark_length,
                                  TitleEncoding unmarked) {
  if (StartsWith(head, "\xEF\xBB\xBF")) {
    *mark_length = 3;
    return TitleEncoding::kUtf8;
  }
  if (StartsWith(head, "\xFF\xFE")) {
    *mark_length = 2;
    return TitleEncoding::kUtf16LE;
  }
  if (StartsWith(head, "\xFE\xFF")) {
    *mark_length = 2;
    return TitleEncoding::kUtf16BE;
  }
  *mark_length = 0;
  return unmarked;
}

void TitleLineSplitter::Feed(std::string_view bytes) {
  Release();
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
    buffer_.erase(0, pos_);  // drop the lines already taken
    pos_ = 0;
  }
  buffer_.append(bytes);
}

void TitleLineSplitter::FeedInPlace(std::string_view bytes) {
  Release();
  const bool wide = encoding_ == TitleEncoding::kUtf16LE || encoding_ == TitleEncoding::kUtf16BE;
  if (!mark_read_ || wide || finished_) {
    Feed(bytes);
    return;
  }
  std::size_t head = 0;
  if (pos_ < buffer_.size()) {
    // The line begun in the buffer ends in `bytes`: up to its break (with
    // the LF of a CR LF) they join it there.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t at = FindBreakByte(data, 0, bytes.size());
    head = at + 1;
    if (at < bytes.size() && data[at] == '\r' && head < bytes.size() && data[head] != '\n') {
      head = bytes.size();  // a lone CR: whether it is one shows only in the buffer
    } else if (at < bytes.size() && data[at] == '\r' && head < bytes.size()) {
      ++head;
    }
    head = std::min(head, bytes.size());
    Feed(bytes.substr(0, head));
  } else {
    buffer_.clear();
    pos_ = 0;
    scanned_ = 0;
  }
  piece_ = bytes.substr(head);
  piece_pos_ = 0;
}

void TitleLineSplitter::Release() {
  if (piece_.empty()) return;
  const std::string_view rest = piece_.substr(piece_pos_);
  piece_ = {};
  piece_pos_ = 0;
  if (!rest.empty()) Feed(rest);
}

void TitleLineSplitter::Finish() {
  Release();
  finished_ = true;
}

bool TitleLineSplitter::FindBreak(std::size_t* line_end, std::size_t* next_start) const {
  const bool wide = encoding_ == TitleEncoding::kUtf16LE || encoding_ == TitleEncoding::kUtf16BE;
  const std::size_t unit = wide ? 2 : 1;
  const std::size_t n = buffer_.size();
  const auto* data = reinterpret_cast<const unsigned char*>(buffer_.data());
  // The code unit value at byte offset i.
  auto at = [&](std::size_t i) -> unsigned {
    if (!wide) return data[i];
    return encoding_ == TitleEncoding::kUtf16BE ? (data[i] << 8) | data[i + 1]
                                                : (data[i + 1] << 8) | data[i];
  };
  std::size_t i = pos_ + scanned_;
  if (!wide) {
    if (i >= n) return false;
    i = FindBreakByte(data, i, n);
    if (i == n) return false;
    if (data[i] == '\n') {
      *line_end = i;
      *next_start = i + 1;
      return true;
    }
    if (i + 1 < n) {
      *line_end = i;
      *next_start = data[i + 1] == '\n' ? i + 2 : i + 1;
      return true;
    }
    if (finished_) {
      *line_end = i;
      *next_start = i + 1;
      return true;
    }
    return false;  // wait: an LF may follow in the next piece
  }
  for (; i + unit <= n; i += unit) {
    unsigned c = at(i);
    if (c > '\r') continue;
    if (c == '\n') {
      *line_end = i;
      *next_start = i + unit;
      return true;
    }
    if (c == '\r') {
      if (i + 2 * unit <= n) {
        *line_end = i;
        *next_start = at(i + unit) == '\n' ? i + 2 * unit : i + unit;
        return true;
      }
      if (finished_) {
        *line_end = i;
        *next_start = i + unit;
        return true;
      }
      return false;  // wait: an LF may follow in the next piece
    }
  }
  return false;
}

bool TitleLineSplitter::Next(std::string* line) {
  std::string_view view;
  if (!Next(&view)) return false;
  line->assign(view);
  return true;
}

bool TitleLineSplitter::Next(std::string_view* line) {
  if (!mark_read_) {
    if (buffer_.size() < 3 && !finished_) return false;
    std::size_t mark = 0;
    encoding_ = DetectTitleEncoding(buffer_, &mark, unmarked_);
    pos_ = mark;
    mark_read_ = true;
  }
  if (pos_ == buffer_.size() && piece_pos_ < piece_.size()) {
    // The buffer's lines are taken: those of the bytes fed in place. A
    // line without its break, or a CR at their end, waits for Release.
    const auto* data = reinterpret_cast<const unsigned char*>(piece_.data());
    const std::size_t n = piece_.size();
    const std::size_t at = FindBreakByte(data, piece_pos_, n);
    if (at == n || (data[at] == '\r' && at + 1 == n)) return false;
    *line = std::string_view(piece_.data() + piece_pos_, at - piece_pos_);  // piece_pos_ <= at < n
    piece_pos_ = data[at] == '\r' && data[at + 1] == '\n' ? at + 2 : at + 1;
    return true;
  }
  std::size_t line_end = 0, next_start = 0;
  if (FindBreak(&line_end, &next_start)) {
    *line = std::string_view(buffer_).substr(pos_, line_end - pos_);
    pos_ = next_start;
    scanned_ = 0;
    return true;
  }
  if (finished_ && pos_ < buffer_.size()) {
    *line = std::string_view(buffer_).substr(pos_);  // the last line, without a break
    pos_ = buffer_.size();
    scanned_ = 0;
    return true;
  }
  // Remember how far the search got, short of a CR that waits for its LF.
  const std::size_t unit =
      encoding_ == TitleEncoding::kUtf16LE || encoding_ == TitleEncoding::kUtf16BE ? 2 : 1;
  std::size_t avail = (buffer_.size() - pos_) / unit * unit;
  scanned_ = avail >= unit ? avail - unit : 0;
  return false;
}

std::u16string DecodeTitleLine(std::string_view line, TitleEncoding encoding, const CodePage& cp) {
  std::u16string text;
  switch (encoding) {
    case TitleEncoding::kAnsi:
      cp.AppendText(line, &text);
      break;
    case TitleEncoding::kUtf8:
      AppendUtf8Text(line, &text);
      break;
    case TitleEncoding::kUtf16LE:
      AppendUtf16Text(line, false, &text);
      break;
    case TitleEncoding::kUtf16BE:
      AppendUtf16Text(line, true, &text);
      break;
  }
  return text;
}

void AppendTitleLine(std::u16string_view text, TitleEncoding encoding, std::string* out,
                     const CodePage& cp) {
  switch (encoding) {
    case TitleEncoding::kAnsi:
      cp.AppendAnsi(text, out);
      break;
    case TitleEncoding::kUtf8:
      AppendUtf8(text, out);
      break;
    case TitleEncoding::kUtf16LE:
    case TitleEncoding::kUtf16BE: {
      const bool big = encoding == TitleEncoding::kUtf16BE;
      for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out->push_back(big ? high : low);
        out->push_back(big ? low : high);
      }
      break;
    }
  }
}

std::vector<std::u16string> DecodeTitleFile(std::string_view bytes, const CodePage& cp) {
  TitleLineSplitter splitter;
  splitter.Feed(bytes);
  splitter.Finish();
  std::vector<std::u16string> lines;
  std::string line;
  while (splitter.Next(&line)) lines.push_back(DecodeTitleLine(line, splitter.encoding(), cp));
  return lines;
}

std::string EncodeTitleFile(std::u16string_view text, const CodePage& cp) {
  return cp.ToAnsi(text);
}

}  // namespace ts
