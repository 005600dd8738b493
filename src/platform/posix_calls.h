#pragma once

// The system calls through which the POSIX layer reads and writes files.
// Tests replace entries to make a chosen write, flush or rename fail and then
// check that nothing was lost.

#include <sys/types.h>

namespace scores::platform {

struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The table in force; starts with the real calls.
PosixCalls& Calls();

}  // namespace scores::platform

namespace scores::platform {

// The program's input/output error number for an errno value.
int IoNumber(int errnum);

// Removes what a killed run may have left of its temporary files in the
// directory open as dir_fd. Only called with the directory's lock held.
void RemoveStaleTemporaries(int dir_fd);

}  // namespace scores::platform
