// Extended attributes of test files on Linux: one read or set by name, and
// POSIX ACLs in the form the kernel keeps them in system.posix_acl_access
// and system.posix_acl_default, so that a test sets and checks an ACL
// without the acl tools.
#ifndef TS_TESTS_SUPPORT_EXTENDEDATTRIBUTES_H_
#define TS_TESTS_SUPPORT_EXTENDEDATTRIBUTES_H_

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::test {

inline constexpr char kAccessAcl[] = "system.posix_acl_access";
inline constexpr char kDefaultAcl[] = "system.posix_acl_default";

// One entry of an ACL. The kernel wants them ordered by tag, then by id.
struct AclEntry {
  std::uint16_t tag = 0;
  std::uint16_t perm = 0;  // 4 read, 2 write, 1 execute
  std::uint32_t id = kNoId;

  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;  // the entries without a user or group
  static constexpr std::uint16_t kUserObj = 0x01;
  static constexpr std::uint16_t kUser = 0x02;
  static constexpr std::uint16_t kGroupObj = 0x04;
  static constexpr std::uint16_t kGroup = 0x08;
  static constexpr std::uint16_t kMask = 0x10;
  static constexpr std::uint16_t kOther = 0x20;

  bool operator==(const AclEntry&) const = default;
};

// The attribute value of an ACL: a version word (2), then per entry its tag,
// permissions and id, all little-endian.
inline std::string EncodeAcl(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return bytes;
}

// The entries of an ACL attribute value; empty when it is not one.
inline std::vector<AclEntry> DecodeAcl(std::string_view bytes) {
  const auto get = [bytes](std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
  };
  if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0 || get(0, 4) != 2) return {};
  std::vector<AclEntry> entries;
  for (std::size_t at = 4; at < bytes.size(); at += 8) {
    entries.push_back({static_cast<std::uint16_t>(get(at, 2)),
                       static_cast<std::uint16_t>(get(at + 2, 2)), get(at + 4, 4)});
  }
  return entries;
}

// Sets the attribute `name` of the file `path`: 0, or the system's errno.
inline int SetAttribute(const std::string& path, const char* name, std::string_view value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

// The value of the attribute `name` of the file `path`; none when it has no
// such attribute (or it cannot be read).
inline std::optional<std::string> Attribute(const std::string& path, const char* name) {
  std::string value(65536, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(n));
  return value;
}

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_EXTENDEDATTRIBUTES_H_
