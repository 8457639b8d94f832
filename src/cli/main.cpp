// title-scramble: scrambles item titles from files or standard input, one
// result line for every title, exactly as the window's batch run does.
#include "cli/Command.h"
#include "cli/Translate.h"

int main(int argc, char** argv) {
  ts::InitTranslation(argc > 0 ? argv[0] : nullptr);
  return ts::RunProcess(argc, argv);
}
