/*
 * Keeps seam readings in an open-addressed table with linear probing, keyed by joined text and
 * seam offset. Find empties it when the dictionary changes. Add doubles it so at most half its
 * slots are used, and every probe meets an empty slot.
 */
#include "core/SeamMemo.h"

#include <algorithm>

namespace ts {

namespace {

// A power of two, since SlotOf masks with size - 1.
constexpr std::size_t kFirstSlots = std::size_t{1} << 12;

}  // namespace

std::uint64_t SeamMemo::Hash(std::u16string_view joined, std::size_t seam) {
  // Seam and length enter the seed, so the same text with another seam hashes apart.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seam << 8) ^ joined.size();
  for (char16_t c : joined) h = (h ^ c) * 0x100000001b3ULL;
  h ^= h >> 31;
  h *= 0x9e3779b97f4a7c15ULL;
  h ^= h >> 29;
  return h | 1;  // never 0, which marks an empty slot
}

std::size_t SeamMemo::SlotOf(std::uint64_t hash, std::u16string_view joined,
                             std::size_t seam) const {
  const std::size_t mask = slots_.size() - 1;
  // Starts from bit 7 up of the hash; ends because at least half the slots are empty.
  for (std::size_t s = (hash >> 7) & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.hash == 0) return s;
    if (slot.hash == hash && slot.size == joined.size() && slot.seam == seam &&
        std::u16string_view(slot.text, slot.size) == joined) {
      return s;
    }
  }
}

void SeamMemo::Resize(std::size_t slots) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(slots, Slot{});
  for (const Slot& slot : old) {
    if (slot.hash != 0) {
      slots_[SlotOf(slot.hash, std::u16string_view(slot.text, slot.size), slot.seam)] = slot;
    }
  }
}

const SeamReading* SeamMemo::Find(const WordDictionary* dict, std::u16string_view joined,
                                  std::size_t seam) {
  if (dict != dict_) {
    slots_.clear();
    size_ = 0;
    dict_ = dict;
  }
  // Also spares SlotOf a table with no slots.
  if (size_ == 0) return nullptr;
  const Slot& slot = slots_[SlotOf(Hash(joined, seam), joined, seam)];
  return slot.hash == 0 ? nullptr : &slot.reading;
}

void SeamMemo::Add(std::u16string_view joined, std::size_t seam, const SeamReading& reading) {
  // Keys longer than a slot's text array are not kept.
  if (joined.size() > 2 * kSeamReach || seam > joined.size()) return;
  if (size_ >= kMostReadings) {
    // Full: start again rather than grow.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    size_ = 0;
  } else if (slots_.empty() || 2 * (size_ + 1) > slots_.size()) {
    Resize(slots_.empty() ? kFirstSlots : 2 * slots_.size());
  }
  const std::uint64_t hash = Hash(joined, seam);
  Slot& slot = slots_[SlotOf(hash, joined, seam)];
  slot.hash = hash;
  std::copy(joined.begin(), joined.end(), slot.text);
  slot.size = static_cast<std::uint8_t>(joined.size());
  slot.seam = static_cast<std::uint8_t>(seam);
  slot.reading = reading;
  ++size_;
}

}  // namespace ts
