"""Turns the calls of a traced run into the changes it made to its folder.

Every system call of the run must be one this file knows: either one that
changes no file (reads, looks, memory, clocks, locks), or one whose change
it models. Anything else fails the check, and so does a change this model
cannot follow (a write outside the folder, a subfolder, a shared mapping).
"""

from __future__ import annotations

import os
import re
from dataclasses import dataclass

from changes import (Append, Attribute, Create, FileFlush, FileState, FolderFlush, Overwrite, Recording, Rename,
                     Resize, Unlink, apply_name_change)
from strace_log import Call, Fd

# Calls that change no file and no descriptor that this model follows.
HARMLESS = set("""
    access arch_prctl brk clock_getres clock_gettime clock_nanosleep exit exit_group faccessat faccessat2 fadvise64
    flock fstat fstatfs futex getcwd getdents64 getegid geteuid getgid getgroups getpid getppid getrandom
    getresgid getresuid getrlimit gettid gettimeofday getuid kill lstat madvise mprotect munmap nanosleep
    newfstatat poll prlimit64 readlink readlinkat rseq rt_sigaction rt_sigprocmask rt_sigreturn
    sched_getaffinity sched_yield set_robust_list set_tid_address sigaltstack stat statfs statx sysinfo tgkill
    time uname execve getxattr fgetxattr lgetxattr listxattr flistxattr llistxattr chdir fchdir
""".split())


class NotModelled(Exception):
    pass


@dataclass
class _Description:
    """An open file description: shared by a descriptor and its duplicates."""

    kind: str  # "file", "folder" or "outside"
    inode: int | None = None
    offset: int = 0
    append: bool = False


def _flags(text: str) -> set[str]:
    return set(text.split("|"))


def _number(text: str) -> int:
    """A number as strace prints it: modes in octal with a leading 0."""
    octal = len(text) > 1 and text.startswith("0") and not text.startswith("0x")
    return int(text, 8) if octal else int(text, 0)


class Recorder:
    def __init__(self, folder: bytes, before: dict[bytes, FileState], umask: int):
        self.folder = os.path.normpath(folder)
        self.cwd = Fd(None, self.folder)  # the run starts in its folder
        self.umask = umask
        self.names: dict[bytes, int] = {}
        self.current: dict[int, FileState] = {}
        files: dict[int, FileState] = {}
        for name, state in sorted(before.items()):
            inode = self._new_inode(state)
            self.names[name] = inode
            files[inode] = state
        self.recording = Recording(self.folder, dict(self.names), files)
        self.fds: dict[int, _Description] = {}

    def _new_inode(self, state: FileState) -> int:
        inode = len(self.current) + 1
        self.current[inode] = state
        return inode

    # Paths and descriptors

    def _path(self, at: Fd, path: bytes) -> bytes:
        return os.path.normpath(path if path.startswith(b"/") else at.path + b"/" + path)

    def _place(self, path: bytes) -> bytes | None:
        """The name in the folder that the path is, None for a path outside it."""
        parent, name = os.path.split(path)
        if path == self.folder or path.startswith(self.folder + b"/") and parent != self.folder:
            raise NotModelled(f"a path inside the folder that is not one of its files: {path!r}")
        return name if parent == self.folder else None

    def _description(self, fd: Fd) -> _Description:
        found = self.fds.get(fd.number)
        if found is not None:
            return found
        # Inherited (standard output and error): fine where it is no file of ours.
        if self._place_of_fd(fd) is not None or fd.path == self.folder:
            raise NotModelled(f"descriptor {fd.number} into the folder that the run never opened")
        return _Description("outside")

    def _place_of_fd(self, fd: Fd) -> bytes | None:
        path = os.path.normpath(fd.path)
        return os.path.split(path)[1] if os.path.split(path)[0] == self.folder else None

    def _file(self, fd: Fd) -> _Description:
        description = self._description(fd)
        if description.kind == "folder":
            raise NotModelled("a file call on the folder")
        return description

    # Changes

    def _change(self, changes: list, change) -> None:
        changes.append(change)
        if isinstance(change, (Create, Rename, Unlink)):
            apply_name_change(self.names, change)
        elif not isinstance(change, (FileFlush, FolderFlush)):
            full = change.variants()[-1]  # the last variant is the change made whole
            self.current[change.inode] = change.apply(self.current[change.inode], full)

    def _write(self, changes: list, inode: int, offset: int, data: bytes) -> None:
        size = len(self.current[inode].data)
        inside = data[:max(0, size - offset)]
        if inside:
            self._change(changes, Overwrite(inode, offset, inside))
        if len(inside) < len(data):
            self._change(changes, Append(inode, offset + len(inside), data[len(inside):]))

    def _named(self, at: Fd, path: bytes) -> bytes | None:
        return self._place(self._path(at, path))

    def _open(self, call: Call, at: Fd, path: bytes, flags: set[str], mode: int) -> list:
        changes: list = []
        full = self._path(at, path)
        if full == self.folder:
            self.fds[call.result] = _Description("folder")
            return changes
        name = self._place(full)
        if name is None:
            if flags & {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC"}:
                raise NotModelled(f"opened for writing outside the folder: {full!r}")
            self.fds[call.result] = _Description("outside")
            return changes
        if "O_DIRECTORY" in flags:
            raise NotModelled(f"a subfolder opened: {full!r}")
        inode = self.names.get(name)
        if inode is None:
            if "O_CREAT" not in flags:
                raise NotModelled(f"opened a name the folder does not hold: {name!r}")
            inode = self._new_inode(FileState(mode=mode & 0o7777 & ~self.umask))
            self.recording.files[inode] = self.current[inode]
            self._change(changes, Create(self.folder, name, inode))
        elif "O_TRUNC" in flags and self.current[inode].data:
            self._change(changes, Resize(inode, 0))
        self.fds[call.result] = _Description("file", inode, 0, "O_APPEND" in flags)
        return changes

    def changes_of(self, call: Call) -> list:
        """The changes the call made; raises NotModelled for one it cannot tell."""
        name, a = call.name, call.args
        if name in HARMLESS:
            return []
        if name in ("mmap", "ioctl", "fcntl") and not call.failed:
            return self._special(call)
        if call.failed:
            if name in ("fsync", "fdatasync") and self._description(a[0]).kind != "outside":
                self.recording.flush_failed = True
            if name in MODELLED:
                return []
            raise NotModelled(f"line {call.line}: {name} (failed) is not modelled")
        handler = MODELLED.get(name)
        if handler is None:
            raise NotModelled(f"line {call.line}: the call {name} is not modelled")
        return handler(self, call, a)

    def _special(self, call: Call) -> list:
        a = call.args
        if call.name == "mmap":
            if isinstance(a[4], Fd) and "MAP_SHARED" in a[3] and "PROT_WRITE" in a[2] and \
                    self._description(a[4]).kind == "file":
                raise NotModelled("a file of the folder mapped for writing")
            return []
        if call.name == "ioctl":
            if self._description(a[0]).kind == "file":
                raise NotModelled(f"line {call.line}: ioctl on a file of the folder")
            return []
        command = a[1]
        if command.startswith("F_DUPFD"):
            self.fds[call.result] = self._description(a[0])
        elif command not in ("F_GETFD", "F_SETFD", "F_GETFL", "F_GETLK", "F_SETLK", "F_SETLKW", "F_OFD_GETLK",
                             "F_OFD_SETLK", "F_OFD_SETLKW"):
            raise NotModelled(f"line {call.line}: fcntl {command}")
        return []


def _openat(r: Recorder, call: Call, a) -> list:
    return r._open(call, a[0], a[1], _flags(a[2]), _number(a[3]) if len(a) > 3 else 0)


def _open(r: Recorder, call: Call, a) -> list:
    return r._open(call, r.cwd, a[0], _flags(a[1]), _number(a[2]) if len(a) > 2 else 0)


def _creat(r: Recorder, call: Call, a) -> list:
    return r._open(call, r.cwd, a[0], {"O_CREAT", "O_WRONLY", "O_TRUNC"}, _number(a[1]))


def _close(r: Recorder, call: Call, a) -> list:
    r.fds.pop(a[0].number, None)
    return []


def _dup(r: Recorder, call: Call, a) -> list:
    r.fds[call.result] = r._description(a[0])
    return []


def _read(r: Recorder, call: Call, a) -> list:
    description = r._description(a[0])
    if call.name in ("read", "readv"):
        description.offset += call.result
    return []


def _lseek(r: Recorder, call: Call, a) -> list:
    r._description(a[0]).offset = call.result
    return []


def _data(call: Call) -> bytes:
    if call.name in ("write", "pwrite64"):
        return call.args[1][:call.result]
    pieces = re.findall(r'iov_base="((?:\\x[0-9a-f]{2})*)"', call.args[1])
    return b"".join(bytes.fromhex(p.replace("\\x", "")) for p in pieces)[:call.result]


def _write(r: Recorder, call: Call, a) -> list:
    description = r._file(a[0])
    if description.kind == "outside":
        return []
    changes: list = []
    data = _data(call)
    if call.name in ("pwrite64", "pwritev", "pwritev2"):
        offset = _number(a[-2] if call.name == "pwritev2" else a[-1])
    else:
        if description.append:
            description.offset = len(r.current[description.inode].data)
        offset = description.offset
        description.offset += len(data)
    r._write(changes, description.inode, offset, data)
    return changes


def _ftruncate(r: Recorder, call: Call, a) -> list:
    description = r._file(a[0])
    if description.kind == "outside":
        raise NotModelled("a file outside the folder truncated")
    changes: list = []
    r._change(changes, Resize(description.inode, _number(a[1])))
    return changes


def _fallocate(r: Recorder, call: Call, a) -> list:
    description = r._file(a[0])
    if a[1] != "0" or description.kind != "file":
        raise NotModelled(f"line {call.line}: fallocate with mode {a[1]} or outside the folder")
    changes: list = []
    r._change(changes, Resize(description.inode, _number(a[2]) + _number(a[3]), grow_only=True))
    return changes


def _fsync(r: Recorder, call: Call, a) -> list:
    description = r._description(a[0])
    if description.kind == "folder":
        return [FolderFlush(r.folder)]
    if description.kind == "file":
        return [FileFlush(description.inode, data_only=call.name == "fdatasync")]
    return []


def _sync(r: Recorder, call: Call, a) -> list:
    return [FileFlush(inode) for inode in r.current] + [FolderFlush(r.folder)]


def _rename(r: Recorder, call: Call, a) -> list:
    if call.name == "renameat2" and a[4] not in ("0", "RENAME_NOREPLACE"):
        raise NotModelled(f"line {call.line}: renameat2 with {a[4]}")
    old, new = (r._named(a[0], a[1]), r._named(a[2], a[3])) if call.name != "rename" else \
        (r._named(r.cwd, call.args[0]), r._named(r.cwd, call.args[1]))
    if old is None or new is None:
        raise NotModelled(f"line {call.line}: a rename into or out of the folder")
    changes: list = []
    r._change(changes, Rename(r.folder, old, new, r.names[old]))
    return changes


def _unlink(r: Recorder, call: Call, a) -> list:
    if call.name == "unlinkat" and a[2] != "0":
        raise NotModelled(f"line {call.line}: unlinkat with {a[2]}")
    name = r._named(a[0], a[1]) if call.name == "unlinkat" else r._named(r.cwd, a[0])
    if name is None:
        raise NotModelled(f"line {call.line}: a name outside the folder removed")
    changes: list = []
    r._change(changes, Unlink(r.folder, name))
    return changes


def _inode_of(r: Recorder, call: Call, at: Fd | None, path: bytes | None) -> int:
    if path is None or path == b"":
        description = r._file(at)
        if description.kind != "file":
            raise NotModelled(f"line {call.line}: a file outside the folder changed")
        return description.inode
    name = r._named(at, path)
    if name is None or name not in r.names:
        raise NotModelled(f"line {call.line}: a file outside the folder changed")
    return r.names[name]


def _attribute(r: Recorder, call: Call, a) -> list:
    name = call.name
    if name in ("fchmod", "fchown", "fsetxattr", "fremovexattr"):
        inode, rest = _inode_of(r, call, a[0], None), a[1:]
    elif name in ("fchmodat", "fchownat"):
        inode, rest = _inode_of(r, call, a[0], a[1]), a[2:]
    else:
        inode, rest = _inode_of(r, call, r.cwd, a[0]), a[1:]
    changes: list = []
    if "chmod" in name:
        change = Attribute(inode, mode=_number(rest[0]) & 0o7777)
    elif "chown" in name:
        old = r.current[inode].owner or (-1, -1)
        uid, gid = _number(rest[0]), _number(rest[1])
        change = Attribute(inode, owner=(old[0] if uid == -1 else uid, old[1] if gid == -1 else gid))
    elif "setxattr" in name:
        change = Attribute(inode, xattr=(rest[0], rest[1][:_number(rest[2])]))
    else:
        change = Attribute(inode, xattr=(rest[0], None))
    r._change(changes, change)
    return changes


MODELLED = {
    "openat": _openat, "open": _open, "creat": _creat, "close": _close, "dup": _dup, "dup2": _dup, "dup3": _dup,
    "read": _read, "readv": _read, "pread64": _read, "preadv": _read, "lseek": _lseek,
    "write": _write, "writev": _write, "pwrite64": _write, "pwritev": _write, "pwritev2": _write,
    "ftruncate": _ftruncate, "fallocate": _fallocate, "fsync": _fsync, "fdatasync": _fsync,
    "sync": _sync, "syncfs": _sync, "rename": _rename, "renameat": _rename, "renameat2": _rename,
    "unlink": _unlink, "unlinkat": _unlink,
    "chmod": _attribute, "fchmod": _attribute, "fchmodat": _attribute,
    "chown": _attribute, "lchown": _attribute, "fchown": _attribute, "fchownat": _attribute,
    "setxattr": _attribute, "lsetxattr": _attribute, "fsetxattr": _attribute,
    "removexattr": _attribute, "lremovexattr": _attribute, "fremovexattr": _attribute,
}


def record(calls: list[Call], folder: bytes, before: dict[bytes, FileState], umask: int) -> Recording:
    recorder = Recorder(folder, before, umask)
    for call in calls:
        recorder.recording.steps.append((f"{call.name} (line {call.line})", recorder.changes_of(call)))
    recorder.recording.final = {name: recorder.current[inode] for name, inode in recorder.names.items()}
    return recorder.recording
