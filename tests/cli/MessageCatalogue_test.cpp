// The command's own reading of .mo catalogues, which the Windows build uses
// in place of libintl.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/MessageCatalogue.h"

namespace ts {
namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A .mo file of `entries` (sorted by original, as msgfmt writes them), in
// the machine's byte order or, with `swapped`, in the other one.
std::string MoFile(const Entries& entries, bool swapped = false) {
  std::string out;
  // Appends one 32-bit word in the machine's byte order; with swapped it first reverses the four
  // bytes, so 0x950412de is written as 0xde120495 read the other way.
  auto word = [&](std::uint32_t w) {
    if (swapped) w = (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
    out.append(reinterpret_cast<const char*>(&w), 4);
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  // The header is seven words (28 bytes), so the table of originals starts right after it.
  const std::uint32_t originals = 28;
  // Each table entry is a length and an offset (8 bytes); with n = 2 the translations' table
  // starts at 44 and the strings at 60.
  const std::uint32_t translations = originals + 8 * n;
  std::uint32_t at = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  // A hash table of size zero at offset zero, so lookups must rely on the sorted table of
  // originals.
  word(0);  // no hash table
  word(0);
  std::string strings;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tables[2];
  // All originals are laid out before all translations, each ending in a NUL that its recorded
  // length leaves out, while at tracks the next string's offset.
  for (int t = 0; t < 2; ++t) {
    for (const auto& e : entries) {
      const std::string& s = t == 0 ? e.first : e.second;
      tables[t].push_back({static_cast<std::uint32_t>(s.size()), at});
      strings += s;
      strings += '\0';
      at += static_cast<std::uint32_t>(s.size()) + 1;
    }
  }
  for (const auto& table : tables) {
    for (const auto& [length, offset] : table) {
      word(length);
      word(offset);
    }
  }
  return out + strings;
}

const std::string kHeader =
    "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=1; plural=0;\n";

MessageCatalogue Catalogue(const std::string& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

TEST(MessageCatalogueTest, FindsEveryMessageAndItsPluralInBothByteOrders) {
  const Entries entries = {{"", kHeader},
                           {"%llu in %llu titles", "%llu / %llu 个标题"},
                           {"%s: %s:%lld: the row has %d fields\0plural"s, "第 %d 栏"},
                           {"Usage: ", "用法："},
                           {"standard output", "标准输出"},
                           {"untranslated", ""}};
  for (const bool swapped : {false, true}) {
    const std::string bytes = MoFile(entries, swapped);
    const MessageCatalogue catalogue = Catalogue(bytes);
    ASSERT_TRUE(catalogue.Loaded()) << swapped;
    for (const auto& [msgid, msgstr] : entries) {
      // Skips the header entry (empty msgid) and the empty translation; the latter is checked
      // below to be missing.
      if (msgid.empty() || msgstr.empty()) continue;
      // A plural msgid holds the singular, a NUL and the plural, and only the singular is looked
      // up.
      const std::string singular = msgid.substr(0, msgid.find('\0'));
      ASSERT_NE(catalogue.Find(singular), nullptr) << singular;
      EXPECT_EQ(std::string(catalogue.Find(singular)), msgstr) << singular;
    }
    EXPECT_EQ(catalogue.Find("untranslated"), nullptr);  // as gettext: the English stays
    // "Usage: " is stored with a trailing space, so lookup must match exactly.
    EXPECT_EQ(catalogue.Find("Usage:"), nullptr);
    EXPECT_EQ(catalogue.Find("zzz"), nullptr);
    EXPECT_EQ(catalogue.Find("plural"), nullptr);
  }
}

TEST(MessageCatalogueTest, MalformedOrManyPluralCataloguesHoldNothing) {
  const std::string good = MoFile({{"", kHeader}, {"a", "甲"}});
  ASSERT_TRUE(Catalogue(good).Loaded());
  // Empty, one byte short of the 28-byte header, a wrong magic number, and a catalogue with two
  // plural forms.
  std::vector<std::string> bad = {
      "", good.substr(0, 27), "junk" + good.substr(4),
      MoFile({{"", "Plural-Forms: nplurals=2; plural=(n != 1);\n"}, {"a", "甲"}})};
  // A count larger than the tables, and strings past the end.
  std::string huge = good;
  // Puts 0x7f into a byte of the count word, giving a count far beyond the two entries the tables
  // hold.
  huge[8] = '\x7f';
  bad.push_back(huge);
  // Dropping three bytes cuts into the last translation, so its length and offset reach past the
  // end.
  bad.push_back(good.substr(0, good.size() - 3));
  for (const std::string& bytes : bad) {
    const MessageCatalogue catalogue = Catalogue(bytes);
    EXPECT_EQ(catalogue.Find("a"), nullptr) << bytes.size();
  }
  EXPECT_FALSE(MessageCatalogue().Loaded());
}

}  // namespace
}  // namespace ts
