// What a new file takes over from the file it replaces, on POSIX systems:
// the step that the safe replacement (write a new file beside
// the old one, rename it over the old one) takes before the rename, so
// that the replaced file's owner, permissions and extended attributes stay
// with the name. The Windows sides carry a file's attributes and security
// their own way and do not use this.
//
// Every part is done where the process may and left out silently where it
// may not: only what the file holds is the result the user asked for, and
// an owner, a mode or an attribute that cannot be kept is no reason to keep
// the old content instead.
#ifndef TS_PLATFORM_FILEMETADATA_H_
#define TS_PLATFORM_FILEMETADATA_H_

#include <string>

namespace ts {

// Gives the new file open as `fd` the metadata of the file `replaced` (a
// path, symbolic links followed) that it is about to replace, in this
// order:
//   - its owner and group; a process that may not give a file away (only
//     root may) still passes on the group where it is a member of it;
//   - its permission bits (mode & 07777), set after the owner, which would
//     clear the set-id bits;
//   - on Linux, its extended attributes, copied one by one after the mode,
//     because setting the mode rewrites the mask of a POSIX ACL: user.*
//     (desktop metadata such as user.xdg.origin.url), the access ACL
//     (system.posix_acl_access), and security.* and trusted.* where the
//     process may set them. An attribute that the process may not read or
//     set, or that the file system refuses (ENOTSUP, EPERM, ENOSPC...), is
//     left out and the others are still copied. When the replaced file has
//     no access ACL, one that the new file took from its folder's default
//     ACL is removed, so that the name grants no one more than before.
// Nothing is reported: when `replaced` cannot be examined, the new file
// stays as it was created.
void CarryOverMetadata(const std::string& replaced, int fd);

}  // namespace ts

#endif  // TS_PLATFORM_FILEMETADATA_H_
