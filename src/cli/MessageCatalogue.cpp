#include "cli/MessageCatalogue.h"

#include <cstring>

namespace ts {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

}  // namespace

MessageCatalogue::MessageCatalogue(const unsigned char* bytes, std::size_t size)
    : bytes_(bytes), size_(size) {
  if (bytes == nullptr || size < 28) return;
  std::uint32_t magic = 0;
  std::memcpy(&magic, bytes, 4);
  if (magic != kMagic && magic != kMagicSwapped) return;
  swapped_ = magic == kMagicSwapped;
  if (Word(4) >> 16 != 0) return;  // a major revision this reader does not know
  const std::uint32_t count = Word(8);
  originals_ = Word(12);
  translations_ = Word(16);
  if (count > (size - 28) / 16 || originals_ > size - 8ull * count ||
      translations_ > size - 8ull * count) {
    return;
  }
  count_ = count;
  // The header (the translation of "") names the plural forms.
  const char* header = Find("");
  if (header != nullptr && std::strstr(header, "Plural-Forms:") != nullptr &&
      std::strstr(header, "nplurals=1;") == nullptr) {
    count_ = 0;
  }
}

std::uint32_t MessageCatalogue::Word(std::size_t offset) const {
  std::uint32_t w = 0;
  std::memcpy(&w, bytes_ + offset, 4);
  if (swapped_) {
    w = (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
  }
  return w;
}

std::string_view MessageCatalogue::Entry(std::uint32_t table, std::uint32_t index) const {
  const std::size_t at = table + 8ull * index;
  const std::uint32_t length = Word(at);
  const std::uint32_t offset = Word(at + 4);
  // The string and its terminating NUL lie within the bytes.
  if (offset >= size_ || length >= size_ - offset || bytes_[offset + length] != '\0') return {};
  return {reinterpret_cast<const char*>(bytes_) + offset, length};
}

const char* MessageCatalogue::Find(std::string_view msgid) const {
  // The originals are sorted by their bytes: a binary search. An original
  // with plural forms is "singular\0plural"; its singular is what matches.
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    std::string_view original = Entry(originals_, mid);
    if (original.data() == nullptr) return nullptr;
    original = original.substr(0, original.find('\0'));
    const int order = original.compare(msgid);
    if (order == 0) {
      const std::string_view translation = Entry(translations_, mid);
      if (translation.data() == nullptr || translation.empty()) return nullptr;
      return translation.data();
    }
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

}  // namespace ts
