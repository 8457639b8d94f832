// Importing a title file into a pane and exporting a pane to a title file,
// the work of the window's import and export buttons. Both settle
// everything inside (cancellation, questions, success and failure boxes)
// through the dialogs they are given and report nothing to the caller; they
// touch neither the scrambler nor the settings.
//
// Not done yet: both routines return at once, leaving the pane as it is.
#ifndef TS_APP_TITLEFILEIO_H_
#define TS_APP_TITLEFILEIO_H_

namespace ts {

class TDialogs;
class TMemo;

// Asks for a title file and adds its lines after the pane's lines.
void ImportTextToMemo(TMemo* pane, TDialogs& dialogs);

// Asks for a file name and saves the pane's text there.
void ExportMemoToText(TMemo* pane, TDialogs& dialogs);

}  // namespace ts

#endif  // TS_APP_TITLEFILEIO_H_
