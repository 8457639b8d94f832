// How text fits the code page: which characters a conversion to it does not
// keep, and how many bytes the text takes there. The command uses these to
// say what an output in the code page lost and which titles are longer than
// a marketplace allows.
//
// A character the code page lacks becomes its close substitute or "?"
// (CodePage.h); such characters are "not kept". A surrogate pair is one
// character; so is a lone surrogate.
#ifndef TS_CORE_CODEPAGEMEASURE_H_
#define TS_CORE_CODEPAGEMEASURE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/CodePage.h"

namespace ts {

// The number of characters of `text` that its code page form does not keep.
std::size_t CountUnkeptChars(std::u16string_view text, const CodePage& cp = AnsiCodePage());

// The same for bytes read as the code page: the bytes and byte pairs that
// are no character of it (and become "?"), or that come back from text as
// other bytes. 0 for every line that CodePage::RoundTrips.
std::size_t CountUnkeptAnsi(std::string_view ansi, const CodePage& cp = AnsiCodePage());

// The length in bytes of the code page form of `text`: a character counts
// as many bytes as its form, its substitute's, or 1 for "?".
std::size_t AnsiLength(std::u16string_view text, const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_CODEPAGEMEASURE_H_
