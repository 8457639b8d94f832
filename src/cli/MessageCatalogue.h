// A message catalogue in gettext's .mo format, held in memory: the command's
// translations where there is no libintl (the Windows build, which compiles
// po/zh_CN.po into the program, src/cli/CMakeLists.txt).
//
// The catalogue's bytes stay owned by the caller and must outlive the
// catalogue. A catalogue that is not a well-formed .mo (too short, a wrong
// magic number, a table or a string outside the bytes) holds no
// translations: every lookup then finds nothing. Only catalogues with one
// plural form (Chinese: "nplurals=1; plural=0;") are taken; others hold
// none, since their plural rule would need evaluating.
#ifndef TS_CLI_MESSAGECATALOGUE_H_
#define TS_CLI_MESSAGECATALOGUE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ts {

class MessageCatalogue {
 public:
  MessageCatalogue() = default;
  MessageCatalogue(const unsigned char* bytes, std::size_t size);

  // True when the catalogue holds translations.
  bool Loaded() const { return count_ != 0; }

  // The translation of `msgid` (for a message with plural forms, its first
  // form, which is every number's in a one-form catalogue), or null when
  // the catalogue has none or an empty one. The result is NUL-terminated
  // and points into the catalogue's bytes.
  const char* Find(std::string_view msgid) const;

 private:
  std::uint32_t Word(std::size_t offset) const;
  // The string of a table entry (original or translation), or an empty
  // view with a null data pointer when it lies outside the bytes.
  std::string_view Entry(std::uint32_t table, std::uint32_t index) const;

  const unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool swapped_ = false;  // written with the other byte order
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

}  // namespace ts

#endif  // TS_CLI_MESSAGECATALOGUE_H_
