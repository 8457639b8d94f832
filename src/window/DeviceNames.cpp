/*
 * Decides whether the last part of a path is a reserved Windows device name. It cuts the bare name
 * out of the path, drops any extension and trailing blanks, then compares the result,
 * ASCII-uppercased, with the fixed names and the COM/LPT forms.
 */
#include "window/DeviceNames.h"

#include <cstddef>

namespace ts {
namespace {

// Only a to z are folded, so any other character must match exactly.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameUpper(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsPortDigit(char16_t c) {
  // The digit 0 is not accepted, so "COM0" is an ordinary name.
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

}  // namespace

bool IsReservedDeviceName(std::u16string_view path) {
  std::u16string_view name = path;
  const std::size_t separator = name.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) {
    name.remove_prefix(separator + 1);
  } else if (name.size() >= 2 && name[1] == u':') {
    name.remove_prefix(2);  // "C:NUL"
  }
  // Example: "lpt1 .log.txt" is cut to "lpt1 ", then to "lpt1", which matches LPT followed by '1'.
  name = name.substr(0, name.find(u'.'));
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  for (const std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
    if (SameUpper(name, device)) return true;
  }
  return name.size() == 4 &&
         (SameUpper(name.substr(0, 3), u"COM") || SameUpper(name.substr(0, 3), u"LPT")) &&
         IsPortDigit(name[3]);
}

}  // namespace ts
