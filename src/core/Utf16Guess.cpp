#include "core/Utf16Guess.h"

#include <cstddef>

namespace ts {

bool LooksLikeUtf16(std::string_view bytes) {
  std::size_t zeros[2] = {0, 0};  // on even and on odd places
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++zeros[i & 1];
  }
  const std::size_t more = zeros[0] > zeros[1] ? zeros[0] : zeros[1];
  const std::size_t fewer = zeros[0] > zeros[1] ? zeros[1] : zeros[0];
  return more > 0 && more * 32 >= bytes.size() && fewer * 8 <= more;
}

}  // namespace ts
