/*
 * Checks IsReservedDeviceName against a table of paths. Only the last component counts, in any
 * case, behind any folder, drive or share, and with or without an extension, blanks before the
 * extension and the superscript-digit COM name included. Look-alikes, a folder of a device's name,
 * a bare extension and empty or folder-ending paths are no device.
 */
#include "window/DeviceNames.h"

#include <gtest/gtest.h>

#include <string>

#include "window/FormFakes.h"

namespace ts::test {
namespace {

TEST(DeviceNamesTest, ReservedNamesInAnyCaseFolderAndExtension) {
  const struct {
    std::u16string path;
    bool reserved;
  } cases[] = {
      {u"NUL", true},
      {u"nul", true},
      {u"aux.txt", true},
      {u"C:\\out\\Con.txt", true},
      {u"C:/out/prn", true},
      {u"C:nul.txt", true},
      {u"\\\\server\\share\\lpt1.log.txt", true},
      {u"com9.txt", true},
      {u"COM\u00B9.txt", true},
      {u"lpt3 .txt", true},  // blanks before the extension are dropped
      {u"CONOUT$.txt", true},
      {u"conin$", true},
      {u"com0.txt", false},
      {u"com10.txt", false},
      {u"lpt.txt", false},
      {u"nul1.txt", false},
      {u"null.txt", false},
      {u"auxiliary.txt", false},
      {u"console.txt", false},
      {u"my nul.txt", false},
      {u"C:\\nul\\out.txt", false},  // a folder of that name is no device
      {u".nul", false},
      {u"", false},
      {u"C:\\out\\", false},
      {u"结果.txt", false},
  };
  // The path is printed as UTF-8 with each failure, so a failing row can be told from the others.
  for (const auto& c : cases) EXPECT_EQ(IsReservedDeviceName(c.path), c.reserved) << Utf8(c.path);
}

}  // namespace
}  // namespace ts::test
