// <windows.h> for the window program's units, without the macros that
// would rename the window logic's own members (FormDialogs::MessageBox,
// FormFiles::ReplaceFile); the system's functions are called by their W
// names.
#ifndef TS_WIN32_WINDOWSAPI_H_
#define TS_WIN32_WINDOWSAPI_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef MessageBox
#undef ReplaceFile

#endif  // TS_WIN32_WINDOWSAPI_H_
