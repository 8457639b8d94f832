// The shared array and string types of the scrambler.
//
// TIntegerArray and TStringArray are resizable arrays indexed from 0; an
// empty array and an absent array are the same thing. An AnsiString is a
// byte string in the ANSI code page (see CodePage.h); a text is UTF-16, the
// form the window's panes hold. Positions in either are 1-based wherever a
// routine takes a position; array indexes are 0-based.
#ifndef TS_CORE_ALLTYPE_H_
#define TS_CORE_ALLTYPE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace ts {

using TIntegerArray = std::vector<std::int32_t>;
using TStringArray = std::vector<std::u16string>;
using AnsiString = std::string;

}  // namespace ts

#endif  // TS_CORE_ALLTYPE_H_
