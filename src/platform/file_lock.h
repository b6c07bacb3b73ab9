#pragma once
// Locks that keep a second program off a file, also where flock does not work.
//
// flock is the lock; on a file system that cannot lock (ENOLCK, EOPNOTSUPP:
// NFS without a lock manager, some SMB and FUSE mounts) the lock is a file
// PATH~lock made with O_EXCL beside the locked file, holding this host's name
// and the process id. A lock file whose process is gone (on this host) is
// taken over; one of a living process, or of another host, is in use.
#include <string>

enum class LockResult : unsigned char { TAKEN, BUSY, UNSUPPORTED };

// flock(fd, op | LOCK_NB), again after a signal. VELDORANKIS_LOCK_ERROR=ENOLCK
// (or EOPNOTSUPP) makes every attempt fail so, for tests of the fallback.
LockResult try_flock(int fd, int op);

inline constexpr char LOCK_FILE_SUFFIX[] = "~lock";

enum class LockFileResult : unsigned char { TAKEN, BUSY, CANNOT_CREATE };
// Creates the lock file of path for this process, taking over a stale one.
LockFileResult take_lock_file(const std::string& path);
// Whether a living process holds the lock file of path.
bool lock_file_held(const std::string& path);
// Removes the lock file of path when this process holds it.
void release_lock_file(const std::string& path);
