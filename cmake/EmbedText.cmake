# cmake -DINPUT=FILE -DOUTPUT=FILE -DNAME=IDENT -P EmbedText.cmake
# Writes a C++ source that defines `std::string_view NAME()` returning the
# bytes of INPUT, so that data the core needs is compiled in.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by cmake/EmbedText.cmake. Do not edit.\n"
  "#include <string_view>\n\nnamespace ts {\n\nnamespace {\n"
  "constexpr char kBytes[${size} + 1] = {\n    ${bytes}'\\0'};\n}  // namespace\n\n"
  "std::string_view ${NAME}() { return std::string_view(kBytes, ${size}); }\n\n"
  "}  // namespace ts\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
