#include "core/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ts {

namespace {

constexpr char16_t kQuestion = u'?';

// One iconv descriptor, closed on every way out.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // (iconv_t)-1 is how iconv_open reports a failure.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` completely; returns the number of output bytes, or -1 when
  // iconv refuses any part of it.
  int Convert(const char* in, std::size_t in_len, char* out, std::size_t out_cap) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    char* src = const_cast<char*>(in);
    char* dst = out;
    std::size_t src_left = in_len;
    std::size_t dst_left = out_cap;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return -1;
    if (src_left != 0) return -1;
    // Flush any pending state.
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return -1;
    return static_cast<int>(out_cap - dst_left);
  }

 private:
  iconv_t cd_;
};

// Decodes `len` code-page bytes to exactly one UTF-16 unit, or kUnmapped.
char16_t DecodeOne(Iconv& to_utf16, const char* bytes, std::size_t len, char16_t unmapped) {
  char out[8];
  int n = to_utf16.Convert(bytes, len, out, sizeof out);
  if (n != 2) return unmapped;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::unique_ptr<CodePage> CodePage::FromIconv(const char* iconv_name,
                                              const std::vector<LeadRange>& lead_ranges,
                                              const BestFitEntry* best_fit,
                                              std::size_t best_fit_count,
                                              std::string* error) {
  Iconv to_utf16("UTF-16LE", iconv_name);
  Iconv from_utf16(iconv_name, "UTF-16LE");
  if (!to_utf16.ok() || !from_utf16.ok()) {
    if (error) *error = std::string("code page \"") + iconv_name + "\": " + std::strerror(errno);
    return nullptr;
  }

  std::unique_ptr<CodePage> cp(new CodePage());
  // The conversions pass bytes and characters below 0x80 through unchanged.
  for (int b = 0; b < 0x80; ++b) {
    char byte = static_cast<char>(b);
    if (DecodeOne(to_utf16, &byte, 1, kUnmapped) != b) {
      if (error) *error = std::string("code page \"") + iconv_name + "\" is not ASCII-compatible";
      return nullptr;
    }
  }
  for (const LeadRange& r : lead_ranges) {
    for (int b = r.first; b <= r.last; ++b) cp->lead_[b] = true;
  }
  for (bool l : cp->lead_) cp->has_lead_ = cp->has_lead_ || l;

  // Bytes and pairs to text.
  std::vector<bool> single_mapped(256, false);
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char16_t c = cp->lead_[b] ? kUnmapped : DecodeOne(to_utf16, &byte, 1, kUnmapped);
    single_mapped[b] = c != kUnmapped;
    cp->single_[b] = c == kUnmapped ? kQuestion : c;
  }
  std::vector<bool> double_mapped;
  if (cp->has_lead_) {
    cp->double_.assign(0x10000, kQuestion);
    double_mapped.assign(0x10000, false);
    for (int lead = 0; lead < 256; ++lead) {
      if (!cp->lead_[lead]) continue;
      for (int trail = 1; trail < 256; ++trail) {
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char16_t c = DecodeOne(to_utf16, pair, 2, kUnmapped);
        if (c == kUnmapped || IsSurrogate(c)) continue;
        cp->double_[(lead << 8) | trail] = c;
        double_mapped[(lead << 8) | trail] = true;
      }
    }
  }

  // Text to bytes: iconv's own choice for every character it can encode...
  constexpr std::uint16_t kNoCode = 0xFFFF;
  cp->encode_.assign(0x10000, kNoCode);
  for (int u = 0; u < 0x10000; ++u) {
    if (IsSurrogate(static_cast<char16_t>(u))) continue;
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    int n = from_utf16.Convert(in, 2, out, sizeof out);
    auto b0 = static_cast<unsigned char>(out[0]);
    if (n == 1 && !cp->lead_[b0]) {
      cp->encode_[u] = b0;
    } else if (n == 2 && cp->lead_[b0] && out[1] != 0) {
      cp->encode_[u] = static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(out[1]));
    }
  }
  // ...then the close substitutes for characters it lacks, else "?".
  for (std::size_t i = 0; i < best_fit_count; ++i) {
    const BestFitEntry& e = best_fit[i];
    if (cp->encode_[e.character] == kNoCode && !IsSurrogate(e.character)) {
      cp->encode_[e.character] = e.code;
    }
  }
  for (std::uint16_t& code : cp->encode_) {
    if (code == kNoCode) code = kQuestion;
  }

  // Which bytes and pairs come back unchanged from a round trip.
  for (int b = 0; b < 256; ++b) {
    cp->single_exact_[b] = single_mapped[b] && cp->encode_[cp->single_[b]] == b;
  }
  if (cp->has_lead_) {
    cp->double_exact_.assign(0x10000, 0);
    for (int code = 0; code < 0x10000; ++code) {
      // A pair with a trail byte of 0x20 or below could be split by trimming;
      // no such pair counts as exact.
      if (double_mapped[code] && (code & 0xFF) > 0x20) {
        cp->double_exact_[code] = cp->encode_[cp->double_[code]] == code ? 1 : 0;
      }
    }
  }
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
    } else if (lead_[b]) {
      if (i + 1 < n && s[i + 1] != 0) {
        *dst++ = double_[(b << 8) | s[i + 1]];
        i += 2;
      } else {
        *dst++ = kQuestion;
        ++i;
      }
    } else {
      *dst++ = single_[b];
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
    if (c >= 0xD800 && c <= 0xDBFF && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      ++i;  // a surrogate pair is one character: one "?"
      *dst++ = '?';
      continue;
    }
    std::uint16_t code = encode_[c];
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
    } else if (lead_[b]) {
      if (i + 1 >= n || !double_exact_[(b << 8) | s[i + 1]]) return false;
      i += 2;
    } else {
      if (!single_exact_[b]) return false;
      ++i;
    }
  }
  return true;
}

const CodePage& AnsiCodePage() {
  static const CodePage* const cp = [] {
    std::string error;
    std::unique_ptr<CodePage> built =
        CodePage::FromIconv("CP936", {{0x81, 0xFE}}, kBestFit936, kBestFit936Count, &error);
    if (!built) {
      // Without its code page the program cannot convert a single title.
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return built.release();
  }();
  return *cp;
}

}  // namespace ts
