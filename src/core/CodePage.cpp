/*
 * Builds CodePage tables and converts through them. FromSingleByteTable derives the to-text and
 * to-ANSI maps, the exact bits, and the step and UTF-8 tables from one 256-entry table, and keeps
 * them in a shared Storage that the CodePageTables pointers refer to. AppendText, AppendAnsi,
 * RoundTrips and TextIfRoundTrips walk bytes or UTF-16 units through those tables. Each conversion
 * first sizes its output for the worst case and trims it at the end. AnsiCodePage builds the 936
 * page once, on first use, from static tables.
 */
#include "core/CodePage.h"

#include <algorithm>
#include <vector>

#include "core/CodePage936.h"
#include "core/CodePageSteps.h"
#include "core/Unicode.h"

namespace ts {

namespace {

constexpr char16_t kQuestion = u'?';
// In the input table of FromSingleByteTable, the mark of a byte that holds no character.
constexpr char16_t kNoChar = 0xFFFF;

// Stores the 65536 values of `flat` as pages of 256, each distinct page once.
void Paginate(const std::vector<std::uint16_t>& flat, std::vector<std::uint16_t>* pages,
              std::array<std::uint8_t, 256>* page_of) {
  // Compares each 256-value block with every page stored so far, so identical blocks, such as many
  // blocks holding only "?", share one page index.
  pages->clear();
  for (std::size_t block = 0; block < 256; ++block) {
    const auto first = flat.begin() + static_cast<std::ptrdiff_t>(block << 8);
    std::size_t page = 0;
    const std::size_t count = pages->size() >> 8;
    while (page < count && !std::equal(first, first + 256,
                                       pages->begin() + static_cast<std::ptrdiff_t>(page << 8))) {
      ++page;
    }
    if (page == count) pages->insert(pages->end(), first, first + 256);
    (*page_of)[block] = static_cast<std::uint8_t>(page);  // at most 256 pages
  }
}

}  // namespace

struct CodePage::Storage {
  // Owns the run-time tables that CodePageTables points into. The CodePage holds it by shared_ptr,
  // so those pointers stay valid as long as it lives.
  std::array<std::uint8_t, 256> lead{};
  std::vector<std::uint16_t> to_text_pages;
  std::array<std::uint8_t, 256> to_text_page_of{};
  std::vector<std::uint16_t> to_ansi_pages;
  std::array<std::uint8_t, 256> to_ansi_page_of{};
  std::array<std::uint64_t, 1024> exact{};
  std::array<std::uint8_t, 65536> steps{};
  std::array<std::uint32_t, 65536> utf8{};
};

CodePage::CodePage(const CodePageTables& tables)
    : tables_(tables),
      has_lead_(
          std::any_of(tables.lead, tables.lead + 256, [](std::uint8_t l) { return l != 0; })) {}

std::unique_ptr<CodePage> CodePage::FromSingleByteTable(const std::array<char16_t, 256>& chars,
                                                        std::string* error) {
  for (int b = 0; b < 0x80; ++b) {
    if (chars[b] != b) {
      if (error) *error = "code page table is not ASCII-compatible";
      return nullptr;
    }
  }
  for (int b = 0x80; b < 0x100; ++b) {
    if (chars[b] != kNoChar && IsSurrogate(chars[b])) {
      if (error) *error = "code page table maps a byte to a surrogate";
      return nullptr;
    }
  }

  // Every code starts as "?", so any pair code and any unmapped byte converts to "?".
  std::vector<std::uint16_t> to_text(0x10000, kQuestion);
  std::vector<std::uint16_t> to_ansi(0x10000, kQuestion);
  for (int b = 0xFF; b >= 0; --b) {  // downwards: the lowest byte of a character wins
    if (chars[b] == kNoChar) continue;
    to_text[b] = chars[b];
    to_ansi[chars[b]] = static_cast<std::uint16_t>(b);
  }

  auto storage = std::make_shared<Storage>();
  for (int b = 0; b < 0x100; ++b) {
    // A byte is exact only when its character maps back to it. An unmapped byte reads as "?",
    // which maps back to 0x3F, so it fails unless it is 0x3F itself.
    if (to_ansi[to_text[b]] == b) storage->exact[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  Paginate(to_text, &storage->to_text_pages, &storage->to_text_page_of);
  Paginate(to_ansi, &storage->to_ansi_pages, &storage->to_ansi_page_of);
  // lead stays all zero here, so the step table treats every byte as a character of its own.
  storage->steps = MakeStepTable(storage->lead.data(), storage->exact.data());
  storage->utf8 = MakeUtf8Table(storage->lead.data(), [&](unsigned code) { return to_text[code]; });
  const CodePageTables tables = {
      storage->lead.data(),
      {storage->to_text_pages.data(), storage->to_text_page_of.data()},
      {storage->to_ansi_pages.data(), storage->to_ansi_page_of.data()},
      storage->exact.data(),
      storage->steps.data(),
      storage->utf8.data(),
  };
  // Moving the shared_ptr keeps the same Storage object, so the pointers already placed in
  // `tables` stay valid.
  std::unique_ptr<CodePage> cp(new CodePage(tables));
  cp->storage_ = std::move(storage);
  return cp;
}

void CodePage::AppendText(std::string_view ansi, std::u16string* out) const {
  const std::size_t n = ansi.size();
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  std::size_t old = out->size();
  out->resize(old + n);  // never more characters than bytes
  char16_t* dst = out->data() + old;
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      *dst++ = b;
      ++i;
    } else if (tables_.lead[b]) {
      // A lead byte at the end, or before a NUL, becomes one "?" and advances one byte, so a
      // following NUL is then read as its own character.
      if (i + 1 < n && s[i + 1] != 0) {
        *dst++ = tables_.to_text[static_cast<std::uint16_t>((b << 8) | s[i + 1])];
        i += 2;
      } else {
        *dst++ = kQuestion;
        ++i;
      }
    } else {
      *dst++ = tables_.to_text[b];
      ++i;
    }
  }
  out->resize(static_cast<std::size_t>(dst - out->data()));
}

void CodePage::AppendAnsi(std::u16string_view text, std::string* out) const {
  const std::size_t n = text.size();
  std::size_t old = out->size();
  out->resize(old + 2 * n);  // never more than two bytes a character
  char* dst = out->data() + old;
  std::size_t i = 0;
  while (i < n) {
    char16_t c = text[i++];
    if (c < 0x80) {
      *dst++ = static_cast<char>(c);
      continue;
    }
    // Only a full pair is taken as one character; a lone surrogate falls through to to_ansi, which
    // maps it to "?".
    if (i < n && IsSurrogatePair(c, text[i])) {
      ++i;  // a surrogate pair is one character: one "?"
      *dst++ = '?';
      continue;
    }
    std::uint16_t code = tables_.to_ansi[c];
    // Codes below 0x100 are one byte; others are written lead byte first.
    if (code < 0x100) {
      *dst++ = static_cast<char>(code);
    } else {
      *dst++ = static_cast<char>(code >> 8);
      *dst++ = static_cast<char>(code & 0xFF);
    }
  }
  out->resize(static_cast<std::size_t>(dst - out->data()));
}

bool CodePage::RoundTrips(std::string_view ansi) const {
  const std::size_t n = ansi.size();
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
    } else if (tables_.lead[b]) {
      // A lead byte at the end fails. A NUL trail needs no special case, since the exact bit
      // requires a trail above 0x20.
      if (i + 1 >= n || !IsExact(static_cast<std::uint16_t>((b << 8) | s[i + 1]))) return false;
      i += 2;
    } else {
      if (!IsExact(b)) return false;
      ++i;
    }
  }
  return true;
}

namespace {

// AppendTextIfRoundTrips, and with kOffsets the offsets of the characters'
// bytes into byte_of (which has room for one more than ansi.size()).
template <bool kOffsets>
bool TextIfRoundTrips(const CodePage& cp, std::string_view ansi, std::u16string* out,
                      std::uint32_t* byte_of) {
  const CodePageTables& tables = cp.tables();
  const std::size_t n = ansi.size();
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t old = out->size();
  out->resize(old + n);  // never more characters than bytes
  char16_t* dst = out->data() + old;
  const std::uint8_t* steps = tables.steps;
  std::size_t i = 0;
  while (i < n) {
    if constexpr (kOffsets) *byte_of++ = static_cast<std::uint32_t>(i);
    const unsigned char b = s[i];
    if (b < 0x80) {
      *dst++ = b;
      ++i;
      continue;
    }
    // One look in the step table: the character's length and whether it
    // converts back (a lone lead byte does not).
    const std::uint8_t step = steps[StepKey(s, i, n)];
    // On failure *out is restored to its old size; any byte_of entries already written stay as
    // they are.
    if (step & kStepInexact) {
      out->resize(old);
      return false;
    }
    const bool pair = (step & kStepLength) == 2;
    *dst++ = tables.to_text[static_cast<std::uint16_t>(pair ? (b << 8) | s[i + 1] : b)];
    i += pair ? 2 : 1;
  }
  // This closing entry lets a caller take character k's byte length as byte_of[k + 1] -
  // byte_of[k].
  if constexpr (kOffsets) *byte_of = static_cast<std::uint32_t>(n);
  out->resize(static_cast<std::size_t>(dst - out->data()));
  return true;
}

}  // namespace

bool CodePage::AppendTextIfRoundTrips(std::string_view ansi, std::u16string* out) const {
  return TextIfRoundTrips<false>(*this, ansi, out, nullptr);
}

bool CodePage::AppendTextIfRoundTrips(std::string_view ansi, std::u16string* out,
                                      std::vector<std::uint32_t>* byte_of) const {
  // One entry per byte plus one is enough, since no character is shorter than a byte.
  byte_of->resize(ansi.size() + 1);
  return TextIfRoundTrips<true>(*this, ansi, out, byte_of->data());
}

const CodePage& AnsiCodePage() {
  // A function-local static, so the 936 page is built on the first call and shared by every later
  // one.
  static const CodePage cp(kCodePage936);
  return cp;
}

}  // namespace ts
