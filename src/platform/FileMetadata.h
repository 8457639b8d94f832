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
// the old content instead. But no step grants anyone more than the
// replaced file does, at any moment: whoever that file shuts out cannot
// open the new one either, while it is being made or after.
#ifndef TS_PLATFORM_FILEMETADATA_H_
#define TS_PLATFORM_FILEMETADATA_H_

#include <string>

namespace ts {

// Gives the new file open as `fd`, made owner-only (mode 0600) beside the
// file it is about to replace, the metadata of that file: `name` in the
// folder open as `folder` (a descriptor; symbolic links followed). In this
// order, so that every right is in place before a group or other bit is
// granted:
//   - its owner and group; a process that may not give a file away (only
//     root may) still passes on the group where it is a member of it;
//   - on Linux, its access ACL (system.posix_acl_access); when it has
//     none, the one that the new file took from its folder's default ACL is
//     removed, so that the name grants no one more than before. Where the
//     ACL cannot be copied, or the process cannot tell whether the replaced
//     file has one, the new file keeps only the owner's permission bits:
//     the group and other bits would admit whomever a named entry shut out;
//   - its permission bits (mode & 07777), after the owner, which would
//     clear the set-id bits, and after the ACL, whose mask and other entry
//     they equal, so that the ACL stays as copied;
//   - on Linux, its other extended attributes, one by one: user.* (desktop
//     metadata such as user.xdg.origin.url), and security.* and trusted.*
//     where the process may set them. An attribute that the process may
//     not read or set, or that the file system refuses (ENOTSUP, EPERM,
//     ENOSPC...), is left out and the others are still copied.
// Nothing is reported: when the replaced file cannot be examined, the new
// file stays as it was created.
void CarryOverMetadata(int folder, const std::string& name, int fd);

}  // namespace ts

#endif  // TS_PLATFORM_FILEMETADATA_H_
