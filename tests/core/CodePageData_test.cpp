// The code page 936 tables checked against the vendor's published data
// (CP936.TXT and bestfit936.txt in TS_CODEPAGE_DATA). The data is optional:
// these tests skip when it is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/CodePage.h"
#include "core/Unicode.h"

namespace ts {
namespace {

using test::Bytes;

bool OpenData(const char* name, std::ifstream* in) {
  in->open(std::string(TS_CODEPAGE_DATA) + "/" + name, std::ios::binary);
  return in->is_open();
}

// The fields of a data line: everything before the comment sign, split at
// blanks and tabs.
std::vector<std::string> Fields(std::string line, char comment) {
  line = line.substr(0, line.find(comment));
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

unsigned Hex(const std::string& s) { return static_cast<unsigned>(std::stoul(s, nullptr, 16)); }

TEST(CodePageDataTest, EveryCodeOfTheVendorTableConvertsBothWays) {
  std::ifstream in;
  if (!OpenData("CP936.TXT", &in)) GTEST_SKIP() << "no CP936.TXT in " << TS_CODEPAGE_DATA;
  const CodePage& cp = AnsiCodePage();
  int mapped = 0, leads = 0;
  std::map<unsigned, bool> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Fields(line, '#');
    if (fields.empty()) continue;
    const unsigned code = Hex(fields[0]);
    listed[code] = true;
    if (fields.size() < 2) {
      if (line.find("DBCS LEAD BYTE") != std::string::npos) {
        ++leads;
        EXPECT_TRUE(cp.IsLead(static_cast<std::uint8_t>(code))) << std::hex << code;
      }
      continue;
    }
    const auto c = static_cast<char16_t>(Hex(fields[1]));
    ++mapped;
    EXPECT_EQ(cp.ToText(Bytes(code)), std::u16string(1, c)) << std::hex << code;
    EXPECT_EQ(cp.ToAnsi(std::u16string(1, c)), Bytes(code)) << std::hex << code;
  }
  EXPECT_EQ(leads, 0xFE - 0x81 + 1);
  EXPECT_GT(mapped, 21000);

  // And the other way: a pair that the table leaves out is unmapped here
  // too, but for the user-defined areas, which the best-fit table maps to
  // private-use characters.
  int unlisted_mapped = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 1; trail < 256; ++trail) {
      const unsigned code = lead << 8 | trail;
      const std::u16string text = cp.ToText(Bytes(code));
      if (listed.count(code) || text == u"?") continue;
      ++unlisted_mapped;
      EXPECT_TRUE(text[0] >= 0xE000 && text[0] <= 0xF8FF) << std::hex << code;
    }
  }
  EXPECT_EQ(unlisted_mapped, 2149);
}

// Every conversion agrees with the vendor's best-fit table: every byte and
// pair decodes to the character its MBTABLE or DBCSTABLE gives, else "?";
// every character of the BMP encodes to the bytes its WCTABLE gives (its own,
// or its close substitute), else "?".
TEST(CodePageDataTest, MissingCharactersBecomeTheirBestFitOrQuestionMark) {
  std::ifstream in;
  if (!OpenData("bestfit936.txt", &in)) GTEST_SKIP() << "no bestfit936.txt in " << TS_CODEPAGE_DATA;

  std::map<unsigned, unsigned> to_text;   // code -> character
  std::map<unsigned, unsigned> best_fit;  // character -> code
  enum { kNone, kSingle, kRange, kDouble, kWide } section = kNone;
  unsigned lead = 0;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = Fields(line, ';');
    if (fields.empty()) continue;
    const std::string& tag = fields[0];
    if (tag == "CODEPAGE" || tag == "CPINFO" || tag == "ENDCODEPAGE") {
      section = kNone;
    } else if (tag == "MBTABLE") {
      section = kSingle;
    } else if (tag == "DBCSRANGE") {
      section = kRange;
    } else if (tag == "DBCSTABLE") {
      if (section == kDouble) ++lead;
      section = kDouble;
    } else if (tag == "WCTABLE") {
      section = kWide;
    } else if (section == kRange) {
      lead = Hex(fields[0]);
    } else if (fields.size() >= 2 && section == kSingle) {
      to_text[Hex(fields[0])] = Hex(fields[1]);
    } else if (fields.size() >= 2 && section == kDouble) {
      to_text[lead << 8 | Hex(fields[0])] = Hex(fields[1]);
    } else if (fields.size() >= 2 && section == kWide) {
      best_fit[Hex(fields[0])] = Hex(fields[1]);
    }
  }
  ASSERT_GT(best_fit.size(), 20000u);
  ASSERT_EQ(lead, 0xFEu);

  const CodePage& cp = AnsiCodePage();
  int decoded = 0;
  for (unsigned code = 0; code < 0x10000; ++code) {
    if (code >= 0x100 && (!cp.IsLead(static_cast<std::uint8_t>(code >> 8)) || (code & 0xFF) == 0)) {
      continue;  // not a pair
    }
    if (code < 0x100 && cp.IsLead(static_cast<std::uint8_t>(code))) continue;
    auto it = to_text.find(code);
    const std::u16string want =
        it == to_text.end() ? u"?" : std::u16string(1, static_cast<char16_t>(it->second));
    decoded += it != to_text.end();
    EXPECT_EQ(cp.ToText(Bytes(code)), want) << std::hex << code;
  }
  EXPECT_EQ(decoded, static_cast<int>(to_text.size()));

  int one_way = 0, substituted = 0, question = 0;
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (IsSurrogate(static_cast<char16_t>(u))) continue;
    const std::u16string c(1, static_cast<char16_t>(u));
    const std::string ours = cp.ToAnsi(c);
    auto fit = best_fit.find(u);
    if (fit == best_fit.end()) {
      EXPECT_EQ(ours, "?") << "U+" << std::hex << u;
      ++question;
      continue;
    }
    EXPECT_EQ(ours, Bytes(fit->second)) << "U+" << std::hex << u;
    if (to_text[fit->second] != u) {
      ++one_way;
      substituted += ours != "?";
    }
  }
  EXPECT_GT(one_way, 300);
  EXPECT_GT(substituted, 300);
  EXPECT_GT(question, 1000);
}

}  // namespace
}  // namespace ts
