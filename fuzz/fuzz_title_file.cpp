// The title-file reader over any file bytes.
//
// Input: the file's bytes, all of them. The sizes of the pieces it is fed
// in follow from a hash of the input.
//
// Checks:
//  - DecodeTitleFile gives the lines that a TitleLineSplitter fed the same
//    bytes in pieces of any size gives, decoded line by line;
//  - the splitter's encoding and raw lines are those of a plain reading of
//    the file (mark, then CR LF, lone CR and lone LF as breaks), for both
//    unmarked encodings;
//  - no decoded line holds a CR or an LF;
//  - a line in the code page whose bytes convert to text and back unchanged
//    is encoded back to the same bytes; so is a whole file without mark and
//    line breaks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Properties.h"
#include "core/RandomSource.h"
#include "core/TitleFile.h"

namespace {

using ts::TitleEncoding;
using ts::fuzz::Hex;

struct PlainReading {
  TitleEncoding encoding;
  std::vector<std::string> lines;
};

bool StartsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

// The file read the simplest way: the whole of it at once.
PlainReading ReadPlainly(std::string_view file, TitleEncoding unmarked) {
  PlainReading reading{unmarked, {}};
  std::string_view body = file;
  if (StartsWith(file, "\xEF\xBB\xBF")) {
    reading.encoding = TitleEncoding::kUtf8;
    body.remove_prefix(3);
  } else if (StartsWith(file, "\xFF\xFE")) {
    reading.encoding = TitleEncoding::kUtf16LE;
    body.remove_prefix(2);
  } else if (StartsWith(file, "\xFE\xFF")) {
    reading.encoding = TitleEncoding::kUtf16BE;
    body.remove_prefix(2);
  }
  const bool wide =
      reading.encoding == TitleEncoding::kUtf16LE || reading.encoding == TitleEncoding::kUtf16BE;
  const std::size_t unit = wide ? 2 : 1;
  const std::size_t whole_units = body.size() / unit * unit;
  auto unit_at = [&](std::size_t i) -> unsigned {
    const auto a = static_cast<unsigned char>(body[i]);
    if (!wide) return a;
    const auto b = static_cast<unsigned char>(body[i + 1]);
    return reading.encoding == TitleEncoding::kUtf16BE ? (a << 8) | b : (b << 8) | a;
  };
  std::size_t line_start = 0;
  std::size_t i = 0;
  while (i < whole_units) {
    const unsigned c = unit_at(i);
    if (c != '\r' && c != '\n') {
      i += unit;
      continue;
    }
    reading.lines.emplace_back(body.substr(line_start, i - line_start));
    i += unit;
    if (c == '\r' && i < whole_units && unit_at(i) == '\n') i += unit;
    line_start = i;
  }
  if (line_start < body.size()) reading.lines.emplace_back(body.substr(line_start));
  return reading;
}

// The file fed to a splitter in pieces whose sizes `sizes` draws.
std::vector<std::string> SplitInPieces(std::string_view file, TitleEncoding unmarked,
                                       ts::Xoshiro256* sizes, TitleEncoding* encoding) {
  ts::TitleLineSplitter splitter(unmarked);
  std::vector<std::string> lines;
  std::string line;
  while (splitter.Next(&line)) lines.push_back(line);  // nothing fed: nothing comes
  std::size_t pos = 0;
  while (pos < file.size()) {
    std::size_t piece = 0;
    switch (sizes->Below(4)) {
      case 0:
        piece = 1;
        break;
      case 1:
        piece = 1 + sizes->Below(4);
        break;
      case 2:
        piece = 1 + sizes->Below(64);
        break;
      default:
        piece = file.size() - pos;
        break;
    }
    splitter.Feed(file.substr(pos, piece));
    pos += std::min(piece, file.size() - pos);
    while (splitter.Next(&line)) lines.push_back(line);
  }
  splitter.Finish();
  while (splitter.Next(&line)) lines.push_back(line);
  TS_FUZZ_CHECK(!splitter.Next(&line), "a line after the end");
  *encoding = splitter.encoding();
  return lines;
}

std::string Describe(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + Hex(line);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const ts::CodePage& cp = ts::AnsiCodePage();
  ts::Xoshiro256 sizes(ts::fuzz::HashBytes(file));
  const auto detail = [&] { return "file " + Hex(file); };

  for (TitleEncoding unmarked : {TitleEncoding::kAnsi, TitleEncoding::kUtf8}) {
    const PlainReading plain = ReadPlainly(file, unmarked);
    TitleEncoding encoding = unmarked;
    const std::vector<std::string> lines = SplitInPieces(file, unmarked, &sizes, &encoding);
    TS_FUZZ_CHECK(encoding == plain.encoding, detail());
    TS_FUZZ_CHECK(lines == plain.lines,
                  detail() + "\nsplitter:" + Describe(lines) + "\nplain:" + Describe(plain.lines));
    std::size_t mark = 0;
    TS_FUZZ_CHECK(ts::DetectTitleEncoding(file, &mark, unmarked) == encoding, detail());

    if (unmarked != TitleEncoding::kAnsi) continue;
    const std::vector<std::u16string> decoded = ts::DecodeTitleFile(file, cp);
    TS_FUZZ_CHECK(decoded.size() == lines.size(), detail());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::u16string text = ts::DecodeTitleLine(lines[i], encoding, cp);
      const auto line_detail = [&] { return detail() + "\nline " + Hex(lines[i]); };
      TS_FUZZ_CHECK(decoded[i] == text, line_detail());
      TS_FUZZ_CHECK(text.find_first_of(u"\r\n") == std::u16string::npos, line_detail());
      if (encoding == TitleEncoding::kAnsi && cp.RoundTrips(lines[i])) {
        TS_FUZZ_CHECK(ts::EncodeTitleFile(text, cp) == lines[i], line_detail());
      }
    }
    // A file of one title that the code page holds comes back unchanged.
    if (mark == 0 && cp.RoundTrips(file) && file.find_first_of("\r\n") == std::string::npos) {
      TS_FUZZ_CHECK(decoded.size() == (file.empty() ? 0U : 1U), detail());
      if (!file.empty()) TS_FUZZ_CHECK(ts::EncodeTitleFile(decoded[0], cp) == file, detail());
    }
  }
  return 0;
}
