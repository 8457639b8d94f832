// The names Windows keeps for its devices: a file name whose part before
// its first dot, trailing blanks dropped, is CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1 to COM9 or LPT1 to LPT9 (the digits also as the
// superscripts ¹ ² ³), in any ASCII case, names that device in every
// folder: "aux.txt", "C:\out\NUL", "lpt1 .log.txt". Writing to it writes to
// the device (NUL takes everything) and makes no file. A plain function of
// the name's text (UTF-16, as the dialogs give it); folders are separated
// by '\' or '/', and a drive ("C:") may stand before the name.
#ifndef TS_WINDOW_DEVICENAMES_H_
#define TS_WINDOW_DEVICENAMES_H_

#include <string_view>

namespace ts {

// True when the last part of `path` is a reserved device name of Windows.
bool IsReservedDeviceName(std::u16string_view path);

}  // namespace ts

#endif  // TS_WINDOW_DEVICENAMES_H_
