// The input/output error number shown for an errno value. A report number of
// the program stands only for its own condition (EIO never reads "access
// denied", EPIPE never poses as the lock's 32); an errno without one shows the
// Windows system error number of the same condition, or else one of its own.

#include <cerrno>

#include "common/error.h"
#include "platform/posix_layer.h"

namespace scores::platform {
namespace {

// Above every Windows system error number, so these never collide with one.
constexpr int kOwnNumbersBase = 20000;

}  // namespace

int IoNumber(int errnum) {
  switch (errnum) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    // Windows system error numbers of the same conditions.
    case EBADF: return 6;        // ERROR_INVALID_HANDLE
    case ENOMEM: return 8;       // ERROR_NOT_ENOUGH_MEMORY
    case EXDEV: return 17;       // ERROR_NOT_SAME_DEVICE
    case EEXIST: return 80;      // ERROR_FILE_EXISTS
    case EINVAL: return 87;      // ERROR_INVALID_PARAMETER
    case EPIPE: return 109;      // ERROR_BROKEN_PIPE
    case ENOTEMPTY: return 145;  // ERROR_DIR_NOT_EMPTY
    case EBUSY: return 170;      // ERROR_BUSY
    case EFBIG: return 223;      // ERROR_FILE_TOO_LARGE
    case EIO: return 1117;       // ERROR_IO_DEVICE
    default: return errnum > 0 && errnum < kOwnNumbersBase ? kOwnNumbersBase + errnum : kOwnNumbersBase;
  }
}

void ThrowErrno(int errnum) { throw IoError(IoNumber(errnum)); }

}  // namespace scores::platform
