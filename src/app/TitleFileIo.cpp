#include "app/TitleFileIo.h"

#include "app/Dialogs.h"
#include "app/Memo.h"

namespace ts {

void ImportTextToMemo(TMemo* /*pane*/, TDialogs& /*dialogs*/) {}

void ExportMemoToText(TMemo* /*pane*/, TDialogs& /*dialogs*/) {}

}  // namespace ts
