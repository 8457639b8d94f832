// title-scramble: scrambles item titles from files or standard input, one
// result line for every title, exactly as the window's batch run does.
#include "cli/Command.h"

int main(int argc, char** argv) { return ts::RunCommand(argc, argv, ts::StandardStreams()); }
