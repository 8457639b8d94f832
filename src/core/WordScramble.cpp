#include "core/WordScramble.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "core/AllType.h"
#include "core/CharacterStates.h"
#include "core/RandomPicks.h"
#include "core/RandomSource.h"
#include "core/TitleSpans.h"
#include "core/Unicode.h"
#include "core/WordSegmenter.h"

namespace ts {

namespace {

// The blank that stands for a run of blanks beginning with c.
char16_t BlankFor(char16_t c) { return c == 0x3000 ? c : u' '; }

// A token of the title: [begin, end), or a separating blank.
struct Token {
  std::uint32_t begin;
  std::uint32_t end;
  bool blanks = false;  // it holds a blank
};

// Where the result goes: the title's own characters, as text.
class TextOut {
 public:
  TextOut(std::u16string_view title, std::u16string* out) : title_(title), out_(out) {}
  // Characters [begin, end) of the title.
  void Range(std::size_t begin, std::size_t end) {
    out_->append(title_.data() + begin, end - begin);
  }
  void Put(char16_t c) { out_->push_back(c); }

 private:
  std::u16string_view title_;
  std::u16string* out_;
};

// Where the result goes: the bytes of an ANSI title that survives the trip
// through text, whose characters' bytes are copied as they are.
class AnsiOut {
 public:
  // byte_of[i]: the offset in `ansi` of the bytes of character i of the
  // title's text, byte_of[size] = ansi.size(). Writes at dst, which must
  // have room for the whole result.
  AnsiOut(std::string_view ansi, const std::uint32_t* byte_of, const CodePage& cp, char* dst)
      : ansi_(ansi.data()), byte_of_(byte_of), cp_(&cp), dst_(dst) {}
  void Range(std::size_t begin, std::size_t end) {
    const std::uint32_t from = byte_of_[begin];
    const std::uint32_t size = byte_of_[end] - from;
    std::memcpy(dst_, ansi_ + from, size);
    dst_ += size;
  }
  // A blank: a space, or U+3000.
  void Put(char16_t c) {
    const std::uint16_t code = c < 0x80 ? c : cp_->AnsiCode(c);
    if (code >= 0x100) *dst_++ = static_cast<char>(code >> 8);
    *dst_++ = static_cast<char>(code & 0xFF);
  }
  // The end of what it wrote.
  char* end() const { return dst_; }

 private:
  const char* ansi_;
  const std::uint32_t* byte_of_;
  const CodePage* cp_;
  char* dst_;
};

// What a seam between two tokens (without a blank) does to the result.
enum Seam : std::uint8_t { kClean = 0, kNewWord = 1, kGlue = 2, kUnknown = 3 };

// The cost of an order: glued seams far above seams with a new word.
constexpr int kGlueCost = 1 << 12;

class Scrambler {
 public:
  // Starts on a new title; the buffers are kept from one title to the next.
  void Reset(std::u16string_view title, const CodePage& cp, const WordDictionary& dict,
             SeamMemo* memo) {
    title_ = title;
    cp_ = &cp;
    dict_ = &dict;
    const WordDictionary* second = dict.second_reading();
    both_.reset();
    if (second != nullptr && dict.SharesTableWith(*second)) both_.emplace(dict, *second);
    memo_ = memo;
    prefix_.clear();
    prefix_after_.clear();
    rest_.clear();
    after_.clear();
    prefix_blank_ = 0;
    pieces_ = 0;
  }

  // Reads the tokens and chooses the cuts and the order (all the draws).
  void Run(const std::vector<std::uint32_t>& ends, std::int32_t level, std::int32_t start);
  // At most how many spaces the result adds to the title's characters:
  // one at each seam.
  std::size_t MostAddedSpaces() const { return pieces_; }
  // Writes the result that Run chose.
  template <typename Out>
  void Write(Out& out) {
    if (pieces_ == 0) {
      AppendUnchanged(out);
    } else {
      AppendPieces(chosen_.data(), pieces_, out);
    }
  }

 private:
  std::u16string_view Text(const Token& t) const { return title_.substr(t.begin, t.end - t.begin); }
  std::int64_t Bytes(std::size_t i, std::size_t* width) const;
  // Out of line, so that SeamOf's look into its memo stays inline in the
  // order search, which asks it for every seam of every order.
  [[gnu::noinline]] Seam Judge(const Token& left, const Token& right, std::uint8_t* left_listed,
                               std::uint8_t* right_listed) const;
  bool Listed(const Token& t, std::uint8_t* known) const;
  // True when every reading lists `folded` (Fold of a text) as a word.
  bool ListedFolded(std::u16string_view folded) const;
  // Calls visit(length, in_first, in_every) for every word of the first
  // reading that `folded` begins with, shortest first; in_first is true,
  // in_every whether every reading lists it.
  template <typename Visit>
  void WalkFrom(std::u16string_view folded, Visit&& visit) const;
  bool ListedAndNoWordAcross(const Token& left, const Token& right, std::u16string_view joined,
                             std::size_t seam, std::uint8_t* left_listed,
                             std::uint8_t* right_listed) const;
  bool NewWordIn(std::u16string_view joined, WordAcrossSeam across) const;
  [[gnu::always_inline]] inline Seam SeamOf(std::size_t left, std::size_t right);
  int Cost(const std::uint16_t* order, std::size_t n, int bound);
  int SeamCost(const std::vector<std::uint16_t>& order, std::size_t j);
  bool EverySeamClean();
  void Mend(std::vector<std::uint16_t>* order);
  template <typename Out>
  void AppendToken(const Token& t, Out& out) const;
  template <typename Out>
  void AppendTokens(const std::vector<Token>& tokens, const std::vector<char16_t>& after,
                    std::size_t from, std::size_t to, Out& out) const;
  template <typename Out>
  void AppendPieces(const std::uint16_t* order, std::size_t n, Out& out);
  template <typename Out>
  void AppendPrefix(Out& out) const;
  template <typename Out>
  void AppendUnchanged(Out& out) const;

  std::u16string_view title_;
  const CodePage* cp_ = nullptr;
  const WordDictionary* dict_ = nullptr;
  SeamMemo* memo_ = nullptr;  // may be null

  // The prefix's tokens, and the rest's, without separators.
  std::vector<Token> prefix_;
  std::vector<char16_t> prefix_after_;  // prefix_after_[i]: the blank after prefix_[i], or 0
  std::vector<Token> rest_;
  std::vector<char16_t> after_;  // after_[i]: the blank after rest_[i], or 0
  char16_t prefix_blank_ = 0;    // the blank between prefix and rest, or 0

  // The pieces of the rest: piece j is rest_[first_[j] .. first_[j + 1]).
  std::vector<std::uint32_t> first_;
  std::vector<std::uint8_t> seams_;  // SeamOf, for pieces and the prefix (index n)
  // listed_[t]: Listed of rest_[t] (t = rest_.size(): of the prefix's last
  // token), 0 while not known.
  std::vector<std::uint8_t> listed_;
  std::size_t pieces_ = 0;  // 0: the title stays as it is

  mutable std::array<char16_t, 2 * kSeamReach> joined_{};  // Judge's
  mutable std::array<char16_t, 2 * kSeamReach> folded_{};  // Fold of joined_
  // One walk for both readings, where they share a table.
  std::optional<WordDictionary::BothWalk> both_;
  mutable std::vector<std::uint8_t> units_;
  std::vector<char16_t> seam_blank_;  // AppendPieces'
  std::vector<Seam> seam_;
  TIntegerArray cuts_;
  std::vector<std::uint16_t> chosen_;
  std::vector<std::uint32_t> best_;

 public:
  // AppendWordScrambleOfAnsi's text of the title and the offsets of its
  // characters' bytes.
  std::u16string text;
  std::vector<std::uint32_t> byte_of;
};

// The code-page bytes of the character at offset i, and in *width its code
// units (2 for a surrogate pair, which the code page holds as one "?").
std::int64_t Scrambler::Bytes(std::size_t i, std::size_t* width) const {
  const char16_t c = title_[i];
  *width = 1;
  if (c < 0x80) return 1;
  if (i + 1 < title_.size() && IsSurrogatePair(c, title_[i + 1])) {
    *width = 2;
    return 1;
  }
  return cp_->AnsiCode(c) < 0x100 ? 1 : 2;
}

// True when every reading lists the token `t` as a word; *known caches
// the answer for the title (0: not known yet, 1: listed, 2: not).
bool Scrambler::Listed(const Token& t, std::uint8_t* known) const {
  if (*known == 0) {
    const std::u16string_view text = Text(t);
    // A text longer than any word is none.
    bool listed = false;
    if (text.size() <= WordDictionary::kMaxWordLength) {
      std::array<char16_t, WordDictionary::kMaxWordLength> folded;
      for (std::size_t i = 0; i < text.size(); ++i) folded[i] = WordDictionary::Fold(text[i]);
      listed = ListedFolded(std::u16string_view(folded.data(), text.size()));
    }
    *known = listed ? 1 : 2;
  }
  return *known == 1;
}

bool Scrambler::ListedFolded(std::u16string_view folded) const {
  bool listed = false;
  WalkFrom(folded, [&](std::size_t length, bool, bool in_every) {
    if (length == folded.size()) listed = in_every;
  });
  return listed;
}

template <typename Visit>
void Scrambler::WalkFrom(std::u16string_view folded, Visit&& visit) const {
  if (both_.has_value()) {
    both_->At(folded, [&](std::size_t length, bool in_first, double, bool in_second, double, bool) {
      visit(length, in_first, in_first && in_second);
    });
    return;
  }
  const WordDictionary* second = dict_->second_reading();
  dict_->ForEachWordAtFolded(folded, [&](std::size_t length, double) {
    visit(length, true, second == nullptr || second->Find(folded.substr(0, length)).is_word);
  });
}

Seam Scrambler::Judge(const Token& left, const Token& right, std::uint8_t* left_listed,
                      std::uint8_t* right_listed) const {
  const char16_t a = title_[left.end - 1];
  const char16_t b = title_[right.begin];
  const bool units = IsUnitChar(a) && IsUnitChar(b);
  if (!units && !(IsHanChar(a) && IsHanChar(b))) return kClean;
  // The two words around the seam, read as one text: at most kSeamReach
  // characters of each.
  const std::size_t seam = std::min<std::size_t>(kSeamReach, left.end - left.begin);
  const std::size_t right_length = std::min<std::size_t>(kSeamReach, right.end - right.begin);
  // Copied and folded (WordDictionary::Fold, for the walks) in one loop.
  const char16_t* from_left = title_.data() + left.end - seam;
  for (std::size_t i = 0; i < seam; ++i) {
    joined_[i] = from_left[i];
    folded_[i] = WordDictionary::Fold(from_left[i]);
  }
  const char16_t* from_right = title_.data() + right.begin;
  for (std::size_t i = 0; i < right_length; ++i) {
    joined_[seam + i] = from_right[i];
    folded_[seam + i] = WordDictionary::Fold(from_right[i]);
  }
  const std::u16string_view joined(joined_.data(), seam + right_length);
  if (units) {
    // Glued where the two ends read as one unit.
    units_.assign(joined.size() + 1, 0);
    MarkGapsInsideUnits(joined, &units_);
    if (units_[seam]) return kGlue;
    return kClean;
  }
  // Does a word of the text's reading cross the seam, and is it one the
  // title does not hold?
  // Most seams have no word across them at all: between two words that
  // both readings list (a word of the second reading is one of the first
  // too) one look along the first reading decides. Characters that no listed word covers may
  // still make a word across the seam (CharacterStates.h).
  if (ListedAndNoWordAcross(left, right, joined, seam, left_listed, right_listed)) return kClean;
  // Both readings at once: the first rarely finds a new word, so the
  // second is nearly always needed.
  const WordDictionary* second = dict_->second_reading();
  const SeamReading* reading = memo_ == nullptr ? nullptr : memo_->Find(dict_, joined, seam);
  SeamReading read;
  if (reading == nullptr) {
    read = ReadSeam(joined, seam, *dict_, second);
    if (memo_ != nullptr) memo_->Add(joined, seam, read);
    reading = &read;
  }
  // Most readings find no word across the seam (to == 0).
  if (reading->first.to != 0 && NewWordIn(joined, reading->first)) return kNewWord;
  if (second != nullptr && reading->second.to != 0 && NewWordIn(joined, reading->second)) {
    return kNewWord;
  }
  return kClean;
}

// True when every reading lists both tokens and no word of the
// dictionary begins before offset `seam` of `joined` and ends after it.
// The walk from the start of `joined` also tells whether the left token is
// listed where `joined` holds all of it.
bool Scrambler::ListedAndNoWordAcross(const Token& left, const Token& right,
                                      std::u16string_view joined, std::size_t seam,
                                      std::uint8_t* left_listed, std::uint8_t* right_listed) const {
  const bool whole_left = seam == left.end - left.begin;
  if (!whole_left && !Listed(left, left_listed)) return false;
  if (*left_listed == 2) return false;
  const char16_t* folded = folded_.data();  // Judge's Fold of joined
  const std::u16string_view text(folded, joined.size());
  bool across = false;
  bool left_word = false;
  WalkFrom(text, [&](std::size_t length, bool in_first, bool in_every) {
    if (length == seam) left_word = in_every;
    across = across || (in_first && length > seam);
  });
  if (*left_listed == 0) *left_listed = left_word ? 1 : 2;
  if (*left_listed == 2 || across) return false;
  if (*right_listed == 0) {
    const bool whole_right = text.size() - seam == right.end - right.begin;
    if (whole_right) {
      *right_listed = ListedFolded(std::u16string_view(folded + seam, text.size() - seam)) ? 1 : 2;
    } else {
      Listed(right, right_listed);
    }
  }
  if (*right_listed == 2) return false;
  for (std::size_t from = 1; from < seam; ++from) {
    WalkFrom(text.substr(from), [&](std::size_t length, bool in_first, bool) {
      across = across || (in_first && from + length > seam);
    });
    if (across) return false;
  }
  return true;
}

// True when `across`, a word (to != 0), is one of `joined` that the title does not hold.
bool Scrambler::NewWordIn(std::u16string_view joined, WordAcrossSeam across) const {
  return title_.find(joined.substr(across.from, across.to - across.from)) ==
         std::u16string_view::npos;
}

// The seam between the last token of piece `left` (pieces_ for the prefix)
// and the first token of piece `right`, judged once.
inline Seam Scrambler::SeamOf(std::size_t left, std::size_t right) {
  std::uint8_t& seam = seams_[left * (pieces_ + 1) + right];
  if (seam == kUnknown) {
    const std::size_t l = left == pieces_ ? rest_.size() : first_[left + 1] - 1;
    seam = Judge(left == pieces_ ? prefix_.back() : rest_[l], rest_[first_[right]], &listed_[l],
                 &listed_[first_[right]]);
  }
  return static_cast<Seam>(seam);
}

// The cost of putting the pieces in `order`, with the blanks placed as the
// header says: kGlueCost for each seam where two units meet, 1 for each
// seam with a new word. With `bound` >= 0 it stops judging seams once the
// cost is sure to exceed `bound`, and then returns a cost above `bound`
// that may fall short of the whole.
int Scrambler::Cost(const std::uint16_t* order, std::size_t n, int bound) {
  // The blank of a piece that ended up last goes where it helps most: it
  // takes away one glued seam, else one seam with a new word.
  const bool spare_blank =
      std::size_t{order[n - 1]} + 1 < n && after_[first_[order[n - 1] + 1] - 1] != 0;
  int glue = 0;
  int words = 0;
  auto total = [&] {
    if (spare_blank && glue > 0) return (glue - 1) * kGlueCost + words;
    if (spare_blank && words > 0) return glue * kGlueCost + words - 1;
    return glue * kGlueCost + words;
  };
  // Seams only add to the cost, so the cost so far is a bound from below.
  auto count = [&](Seam s) {
    if (s == kClean) return false;
    if (s == kGlue) ++glue;
    if (s == kNewWord) ++words;
    return bound >= 0 && total() > bound;
  };
  if (!prefix_.empty() && prefix_blank_ == 0 && count(SeamOf(pieces_, order[0]))) return total();
  for (std::size_t j = 1; j < n; ++j) {
    const std::size_t left = order[j - 1];
    if (after_[first_[left + 1] - 1] == 0 && count(SeamOf(left, order[j]))) return total();
  }
  return total();
}

// True when no seam that some order of the pieces (the first piece not
// first) may have needs mending; that is every seam when there are at
// least three pieces. Stops at the first that does.
bool Scrambler::EverySeamClean() {
  const std::size_t n = pieces_;
  if (!prefix_.empty() && prefix_blank_ == 0) {
    for (std::size_t p = 1; p < n; ++p) {
      if (SeamOf(pieces_, p) != kClean) return false;
    }
  }
  for (std::size_t left = 0; left < n; ++left) {
    if (after_[first_[left + 1] - 1] != 0) continue;
    for (std::size_t right = 0; right < n; ++right) {
      if (right != left && SeamOf(left, right) != kClean) return false;
    }
  }
  return true;
}

// The permutation of 0..n-1 at place k (from 0) in lexicographic order,
// into order[0..n).
void NthOrder(std::uint32_t k, std::size_t n, std::uint16_t* order) {
  std::array<std::uint16_t, kEveryOrderPieces> unused{};
  for (std::size_t i = 0; i < n; ++i) unused[i] = static_cast<std::uint16_t>(i);
  std::uint32_t block = 1;  // (n - 1 - i)!, the orders that share a first i + 1 pieces
  for (std::size_t i = 2; i < n; ++i) block *= static_cast<std::uint32_t>(i);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = k / block;
    k %= block;
    order[i] = unused[at];
    std::copy(unused.begin() + static_cast<std::ptrdiff_t>(at + 1),
              unused.begin() + static_cast<std::ptrdiff_t>(n - i),
              unused.begin() + static_cast<std::ptrdiff_t>(at));
    if (n - 1 - i > 0) block /= static_cast<std::uint32_t>(n - 1 - i);
  }
}

// The cost of the seam before position j of `order` (j = 0: after the
// prefix) as Cost counts it, leaving aside where a last piece's blank goes.
int Scrambler::SeamCost(const std::vector<std::uint16_t>& order, std::size_t j) {
  Seam seam = kClean;
  if (j == 0) {
    if (!prefix_.empty() && prefix_blank_ == 0) seam = SeamOf(pieces_, order[0]);
  } else if (after_[first_[order[j - 1] + 1] - 1] == 0) {
    seam = SeamOf(order[j - 1], order[j]);
  }
  return seam == kGlue ? kGlueCost : seam == kNewWord ? 1 : 0;
}

// Swaps pieces of `order` where that mends a seam and spoils none, a
// bounded number of times; the first piece stays off the first place.
void Scrambler::Mend(std::vector<std::uint16_t>* order_in) {
  std::vector<std::uint16_t>& order = *order_in;
  const std::size_t n = order.size();
  std::size_t budget = 32 * n;
  auto around = [&](std::size_t j, std::size_t k) {
    int cost = 0;
    std::size_t seen[4] = {j, j + 1, k, k + 1};
    for (std::size_t a = 0; a < 4; ++a) {
      bool again = seen[a] >= n;
      for (std::size_t b = 0; b < a; ++b) again = again || seen[b] == seen[a];
      if (!again) cost += SeamCost(order, seen[a]);
    }
    return cost;
  };
  for (std::size_t j = 0; j < n && budget > 0; ++j) {
    if (SeamCost(order, j) == 0) continue;
    // The piece at j meets its left neighbour badly: try another there.
    for (std::size_t k = 0; k < n && budget > 0; ++k, --budget) {
      if (k == j || (j == 0 && order[k] == 0) || (k == 0 && order[j] == 0)) continue;
      const int before = around(j, k);
      std::swap(order[j], order[k]);
      if (around(j, k) < before) break;
      std::swap(order[j], order[k]);
    }
  }
}

template <typename Out>
void Scrambler::AppendToken(const Token& t, Out& out) const {
  bool blank = false;  // the last character appended is a blank
  for (std::uint32_t i = t.begin; i < t.end; ++i) {
    const char16_t c = title_[i];
    if (IsBlankChar(c)) {
      if (!blank) out.Put(BlankFor(c));
      blank = true;
    } else {
      out.Range(i, i + 1);
      blank = false;
    }
  }
}

// Appends tokens[from, to), each but the last followed by its blank in
// `after` (0: none); the characters of tokens that follow each other in the
// title without a blank go in one piece.
template <typename Out>
void Scrambler::AppendTokens(const std::vector<Token>& tokens, const std::vector<char16_t>& after,
                             std::size_t from, std::size_t to, Out& out) const {
  std::size_t begin = 0;  // the characters [begin, end) of the title not yet appended
  std::size_t end = 0;
  auto flush = [&] {
    out.Range(begin, end);
    begin = end;
  };
  for (std::size_t t = from; t < to; ++t) {
    const Token& token = tokens[t];
    if (token.blanks) {
      flush();
      AppendToken(token, out);
    } else if (token.begin == end) {
      end = token.end;
    } else {
      flush();
      begin = token.begin;
      end = token.end;
    }
    if (t + 1 < to && after[t] != 0) {
      flush();
      out.Put(after[t]);
    }
  }
  flush();
}

template <typename Out>
void Scrambler::AppendPrefix(Out& out) const {
  AppendTokens(prefix_, prefix_after_, 0, prefix_.size(), out);
}

template <typename Out>
void Scrambler::AppendPieces(const std::uint16_t* order, std::size_t n, Out& out) {
  // seam_blank[j]: the blank before order[j] (j = 0: after the prefix).
  std::vector<char16_t>& seam_blank = seam_blank_;
  std::vector<Seam>& seam = seam_;
  seam_blank.assign(n, 0);
  seam.assign(n, kClean);
  seam_blank[0] = prefix_.empty() ? 0 : prefix_blank_;
  if (!prefix_.empty() && seam_blank[0] == 0) seam[0] = SeamOf(pieces_, order[0]);
  for (std::size_t j = 1; j < n; ++j) {
    const std::size_t left = order[j - 1];
    seam_blank[j] = after_[first_[left + 1] - 1];
    if (seam_blank[j] == 0) seam[j] = SeamOf(left, order[j]);
  }
  const std::size_t first_seam = prefix_.empty() ? 1 : 0;
  if (std::size_t{order[n - 1]} + 1 < n) {
    const char16_t left_over = after_[first_[order[n - 1] + 1] - 1];
    if (left_over != 0) {
      std::size_t to = n;
      for (Seam wanted : {kGlue, kNewWord, kClean}) {
        for (std::size_t j = first_seam; j < n && to == n; ++j) {
          if (seam_blank[j] == 0 && seam[j] == wanted) to = j;
        }
      }
      if (to < n) seam_blank[to] = left_over;
    }
  }
  AppendPrefix(out);
  for (std::size_t j = 0; j < n; ++j) {
    if (j >= first_seam) {
      if (seam_blank[j] != 0) {
        out.Put(seam_blank[j]);
      } else if (seam[j] == kGlue) {
        out.Put(u' ');
      }
    }
    const std::size_t piece = order[j];
    AppendTokens(rest_, after_, first_[piece], first_[piece + 1], out);
  }
}

template <typename Out>
void Scrambler::AppendUnchanged(Out& out) const {
  AppendPrefix(out);
  if (rest_.empty()) return;
  if (!prefix_.empty() && prefix_blank_ != 0) out.Put(prefix_blank_);
  AppendTokens(rest_, after_, 0, rest_.size(), out);
}

void Scrambler::Run(const std::vector<std::uint32_t>& ends, std::int32_t level,
                    std::int32_t start) {
  // 1-2. Tokens, the prefix, and the blanks between the rest's tokens.
  std::int64_t bytes = 0;  // of the title up to the token at hand
  bool in_prefix = start > 0;
  char16_t blank = 0;  // a separator seen since the last token kept
  std::uint32_t from = 0;
  for (std::uint32_t end : ends) {
    Token token{from, end};
    from = end;
    // Whether it is a separator, and whether it holds a blank at all.
    std::uint32_t blanks = 0;
    for (std::uint32_t i = token.begin; i < token.end; ++i) blanks += IsBlankChar(title_[i]);
    token.blanks = blanks > 0;
    if (in_prefix) {
      std::int64_t token_bytes = 0;
      for (std::size_t i = token.begin; i < token.end;) {
        std::size_t width = 1;
        token_bytes += Bytes(i, &width);
        i += width;
        if (bytes + token_bytes > start) break;
      }
      bytes += token_bytes;
      if (bytes > start) in_prefix = false;
    }
    if (blanks == token.end - token.begin) {
      if (blank == 0) blank = BlankFor(title_[token.begin]);
      continue;
    }
    if (in_prefix) {
      if (!prefix_.empty()) prefix_after_.back() = blank;
      prefix_.push_back(token);
      prefix_after_.push_back(0);
    } else {
      if (rest_.empty()) {
        prefix_blank_ = blank;
      } else {
        after_.back() = blank;
      }
      rest_.push_back(token);
      after_.push_back(0);
    }
    blank = 0;
  }

  // 3. The cuts.
  const std::size_t boundaries = rest_.empty() ? 0 : rest_.size() - 1;
  const std::size_t k =
      level <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(level), boundaries);
  if (k == 0) return;
  TIntegerArray& cuts = cuts_;
  cuts.clear();
  if (k == boundaries) {
    for (std::size_t b = 1; b <= boundaries; ++b) cuts.push_back(static_cast<std::int32_t>(b));
  } else {
    RandomNoRepeat(cuts, static_cast<std::int32_t>(k), false,
                   static_cast<std::int32_t>(boundaries));
    std::sort(cuts.begin(), cuts.end());
  }
  const std::size_t n = cuts.size() + 1;
  pieces_ = n;
  first_.assign(1, 0);
  for (std::int32_t c : cuts) first_.push_back(static_cast<std::uint32_t>(c));
  first_.push_back(static_cast<std::uint32_t>(rest_.size()));
  seams_.assign((n + 1) * (n + 1), kUnknown);
  listed_.assign(rest_.size() + 1, 0);

  // 5. The order.
  std::vector<std::uint16_t>& chosen = chosen_;
  chosen.assign(n, 0);
  if (n >= 3 && n <= kEveryOrderPieces && EverySeamClean()) {
    // Every order whose first piece is not the first costs nothing: the
    // draw picks one of them, in the order the search below would list
    // them, without listing them. Those with the first piece first come
    // before them.
    std::uint32_t others = 1;  // (n - 1)!
    for (std::size_t i = 2; i < n; ++i) others *= static_cast<std::uint32_t>(i);
    const std::uint32_t k = RandomBelow(static_cast<std::uint32_t>(n - 1) * others);
    NthOrder(others + k, n, chosen.data());
  } else if (n <= kEveryOrderPieces) {
    // Every order whose first piece is not the first; one of the cheapest.
    std::array<std::uint16_t, kEveryOrderPieces> order{};
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint32_t>& best = best_;  // the cheapest orders, 3 bits a piece
    best.clear();
    int best_cost = -1;
    do {
      if (order[0] == 0) continue;
      const int cost = Cost(order.data(), n, best_cost);
      if (best_cost >= 0 && cost > best_cost) continue;
      if (cost != best_cost) {
        best.clear();
        best_cost = cost;
      }
      std::uint32_t packed = 0;
      for (std::size_t i = 0; i < n; ++i) packed |= std::uint32_t{order[i]} << (3 * i);
      best.push_back(packed);
    } while (std::next_permutation(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n)));
    const std::uint32_t packed =
        best.size() == 1 ? best[0] : best[RandomBelow(static_cast<std::uint32_t>(best.size()))];
    for (std::size_t i = 0; i < n; ++i)
      chosen[i] = static_cast<std::uint16_t>(packed >> (3 * i) & 7);
  } else {
    // Orders drawn at random, until one has no seam to mend.
    std::vector<std::uint16_t> tried(n);
    int best_cost = -1;
    for (int attempt = 0; attempt < kOrderTries && best_cost != 0; ++attempt) {
      TIntegerArray order;
      RandomNoRepeat(order, static_cast<std::int32_t>(n), true, 0);
      for (std::size_t i = 0; i < n; ++i) tried[i] = static_cast<std::uint16_t>(order[i] - 1);
      // An order that cannot cost less than the best so far is not judged
      // to its end.
      const int cost = Cost(tried.data(), n, best_cost - 1);
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        chosen = tried;
      }
    }
    if (best_cost > 0) Mend(&chosen);
  }
}

Scrambler& GetScrambler() {
  static thread_local Scrambler scrambler;
  return scrambler;
}

}  // namespace

void AppendWordScramble(std::u16string_view title, const std::vector<std::uint32_t>& ends,
                        std::int32_t level, std::int32_t start, const CodePage& cp,
                        const WordDictionary& dict, std::u16string* out, SeamMemo* memo) {
  Scrambler& scrambler = GetScrambler();
  // Longer than the title only by a blank at some seams.
  out->reserve(out->size() + title.size() + 8);
  scrambler.Reset(title, cp, dict, memo);
  scrambler.Run(ends, level, start);
  TextOut text_out(title, out);
  scrambler.Write(text_out);
}

bool AppendWordScrambleOfAnsi(std::string_view ansi, const std::vector<std::uint32_t>& ends,
                              std::int32_t level, std::int32_t start, const CodePage& cp,
                              const WordDictionary& dict, std::string* out, SeamMemo* memo) {
  Scrambler& scrambler = GetScrambler();
  std::u16string& title = scrambler.text;
  std::vector<std::uint32_t>& byte_of = scrambler.byte_of;
  title.clear();
  if (!cp.AppendTextIfRoundTrips(ansi, &title, &byte_of)) return false;
  scrambler.Reset(title, cp, dict, memo);
  scrambler.Run(ends, level, start);
  // Longer than the title only by a space at some seams: every other
  // blank stands for a run of blanks at least as long.
  const std::size_t old = out->size();
  out->resize(old + ansi.size() + scrambler.MostAddedSpaces());
  AnsiOut ansi_out(ansi, byte_of.data(), cp, out->data() + old);
  scrambler.Write(ansi_out);
  out->resize(static_cast<std::size_t>(ansi_out.end() - out->data()));
  return true;
}

}  // namespace ts
