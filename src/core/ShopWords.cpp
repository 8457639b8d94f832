#include "core/ShopWords.h"

#include <cstddef>

namespace ts {

// Made at build time from data/shop-words.txt (cmake/EmbedFile.cmake).
extern const unsigned char kShopWordBytes[];
extern const std::size_t kShopWordBytesSize;

std::string_view ShopWordList() {
  return {reinterpret_cast<const char*>(kShopWordBytes), kShopWordBytesSize};
}

}  // namespace ts
