// File names between the UTF-16 a Windows name is and the UTF-8 that
// FileSystem.h takes. A Windows name may hold a lone surrogate, so the
// conversion is code point by code point, a lone surrogate taking the three
// bytes UTF-8 would give it: every UTF-16 name converts to UTF-8 and back
// unchanged. Plain functions over strings; no system call.
#ifndef TS_PLATFORM_FILENAMES_H_
#define TS_PLATFORM_FILENAMES_H_

#include <string>
#include <string_view>

namespace ts {

// The UTF-8 form of the UTF-16 name `name`: a surrogate pair in four bytes,
// a lone surrogate in three.
std::string NameToUtf8(std::u16string_view name);

// The UTF-16 form of the UTF-8 name `name`, the reverse of NameToUtf8 (the
// three bytes of a surrogate give that surrogate back). Each byte that
// begins no complete sequence gives one U+FFFD, as does each complete
// sequence of an overlong form or of a code point above U+10FFFF.
std::u16string NameToUtf16(std::string_view name);

}  // namespace ts

#endif  // TS_PLATFORM_FILENAMES_H_
