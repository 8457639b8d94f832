// The command's messages in the user's language: the built program under a
// Chinese locale and under others, since main sets the language up from
// the environment (Translate.h). Linux only; the Windows build's Chinese is
// checked under wine by tests/windows/messages.sh.
#include "cli/Translate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/Command.h"
#include "support/ProgramRunner.h"

namespace ts {
namespace {

class TranslateTest : public test::TempFolderTest {
 protected:
  // This build's program with `args`, in an environment of only `env`
  // ("NAME=value").
  test::CommandRun Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    test::ProgramStart start;
    start.command = {TS_CLI_PATH};
    start.command.insert(start.command.end(), args.begin(), args.end());
    start.environment = env;
    start.stdout_path = (dir_ / "stdout.bin").string();
    start.stderr_path = (dir_ / "stderr.bin").string();
    test::CommandRun r = test::RunProgram(start);
    r.out = test::ReadWhole(start.stdout_path);
    r.err = test::ReadWhole(start.stderr_path);
    return r;
  }
};

TEST_F(TranslateTest, ChineseMessagesUnderAChineseLocale) {
  if (std::setlocale(LC_ALL, "zh_CN.UTF-8") == nullptr) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "the zh_CN.UTF-8 locale is not installed (scripts/deps.sh --all makes it)";
  }
  std::setlocale(LC_ALL, "C");
  const std::vector<std::string> zh = {"LANG=zh_CN.UTF-8"};
  const test::CommandRun help = Run({"--help"}, zh);
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("用法：title-scramble [选项]... [文件]...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("  -l, --level N      切分次数，1 到 999（默认 2）\n"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("示例：\n"), std::string::npos);

  const test::CommandRun bad = Run({"--level", "0"}, zh);
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_EQ(bad.err,
            "title-scramble：--level: 0 超出范围（1 到 999）\n"
            "请尝试执行“title-scramble --help”获取更多信息。\n");

  // English elsewhere, and where the language has no catalogue.
  for (const char* lang : {"LANG=C", "LANG=C.UTF-8", "LANG=fr_FR.UTF-8"}) {
    const test::CommandRun english = Run({"--help"}, {lang});
    EXPECT_EQ(english.out.rfind("Usage: title-scramble", 0), 0u) << lang;
  }
}

}  // namespace
}  // namespace ts
