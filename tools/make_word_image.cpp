// make_word_image GENERAL_LIST OUTPUT
//
// Writes the word image (core/WordImage.h) of the general word list
// GENERAL_LIST and the compiled-in shop words to OUTPUT, replacing it
// safely. The build runs it on the default dictionary (tools/CMakeLists.txt);
// the programs check that the image is current for the list they read.
#include <cstdio>
#include <memory>
#include <string>

#include "core/ShopWords.h"
#include "core/WordDictionary.h"
#include "core/WordImage.h"
#include "platform/SystemFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_word_image GENERAL_LIST OUTPUT\n");
    return 2;
  }
  ts::SystemFiles files;
  std::shared_ptr<const ts::FileBytes> general;
  ts::FileError error;
  if (!files.MapWholeFile(argv[1], &general, &error)) {
    std::fprintf(stderr, "make_word_image: %s: %s\n", argv[1], error.reason.c_str());
    return 1;
  }
  if (!ts::WordDictionary::ListsAWord(general->bytes())) {
    std::fprintf(stderr, "make_word_image: %s: no dictionary words in it\n", argv[1]);
    return 1;
  }
  const std::string image = ts::WordImage::Make(general->bytes(), ts::ShopWordList());
  ts::OutputFile output;
  bool written = files.BeginOutput(argv[2], &output, &error);
  if (written && !files.WriteAll(output.file, image, &error)) {
    files.AbandonOutput(&output);
    written = false;
  }
  if (written) written = files.CommitOutput(&output, &error);
  if (!written) {
    std::fprintf(stderr, "make_word_image: %s: %s\n", argv[2], error.reason.c_str());
    return 1;
  }
  return 0;
}
