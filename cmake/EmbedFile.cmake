# Writes a file's bytes as a C++ array, for a program that carries the file
# in itself:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=kName -P cmake/EmbedFile.cmake
# defines `const unsigned char ts::NAME[]` and `const std::size_t
# ts::NAMESize` (the bytes without the NUL that follows them).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# 16 bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/EmbedFile.cmake from ${NAME}'s file; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace ts {\n\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const std::size_t ${NAME}Size;\n"
  "const unsigned char ${NAME}[] = {\n  ${bytes}0x00};\n"
  "const std::size_t ${NAME}Size = ${size};\n\n"
  "}  // namespace ts\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
