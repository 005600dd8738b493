"""What a run asks of the file system, as changes that a power cut may keep or
lose: changes to one file's content or attributes, changes to the names of
a folder, and the flushes that make either durable.

A file is known by a number of its own (its inode), so that a name can move
while the changes to the file stay with it.
"""

from __future__ import annotations

from dataclasses import dataclass, field, replace

BLOCK = 4096


@dataclass(frozen=True)
class FileState:
    data: bytes = b""
    mode: int = 0o644
    owner: tuple[int, int] | None = None  # None: as the creating user left it
    xattrs: tuple[tuple[bytes, bytes], ...] = ()


def _put(data: bytes, offset: int, piece: bytes) -> bytes:
    if len(data) < offset:
        data += bytes(offset - len(data))
    return data[:offset] + piece + data[offset + len(piece):]


# Changes to one file. Each lists its variants, the forms it may survive in
# (the first is "lost"), and applies one of them.


@dataclass(frozen=True)
class Append:
    """A write past the file's end: survives as a prefix cut at a block
    boundary of the file, or whole."""

    inode: int
    offset: int
    data: bytes
    is_data = True

    def variants(self) -> list[int]:
        end = self.offset + len(self.data)
        cuts = {0, len(self.data)}
        cuts.update(b - self.offset for b in range((self.offset // BLOCK + 1) * BLOCK, end, BLOCK))
        return sorted(cuts)

    def apply(self, state: FileState, cut: int) -> FileState:
        if cut == 0:
            return state
        return replace(state, data=_put(state.data, self.offset, self.data[:cut]))


@dataclass(frozen=True)
class Overwrite:
    """A write inside the file: any subset of its blocks survives."""

    inode: int
    offset: int
    data: bytes
    is_data = True

    def _blocks(self) -> list[tuple[int, int]]:
        spans, at, end = [], self.offset, self.offset + len(self.data)
        while at < end:
            stop = min((at // BLOCK + 1) * BLOCK, end)
            spans.append((at, stop))
            at = stop
        return spans

    def variants(self) -> list[int]:
        return list(range(1 << len(self._blocks())))  # a bit for each block kept

    def apply(self, state: FileState, kept: int) -> FileState:
        data = state.data
        for bit, (start, stop) in enumerate(self._blocks()):
            if kept >> bit & 1:
                data = _put(data, start, self.data[start - self.offset:stop - self.offset])
        return replace(state, data=data)


@dataclass(frozen=True)
class Resize:
    """A truncation, or an allocation that grows the file with zeros."""

    inode: int
    size: int
    grow_only: bool = False
    is_data = True

    def variants(self) -> list[bool]:
        return [False, True]

    def apply(self, state: FileState, kept: bool) -> FileState:
        if not kept or (self.grow_only and len(state.data) >= self.size):
            return state
        data = state.data[:self.size] + bytes(max(0, self.size - len(state.data)))
        return replace(state, data=data)


@dataclass(frozen=True)
class Attribute:
    """A change of mode, owner or extended attribute."""

    inode: int
    mode: int | None = None
    owner: tuple[int, int] | None = None
    xattr: tuple[bytes, bytes | None] | None = None  # (name, value); None removes
    is_data = False

    def variants(self) -> list[bool]:
        return [False, True]

    def apply(self, state: FileState, kept: bool) -> FileState:
        if not kept:
            return state
        if self.mode is not None:
            state = replace(state, mode=self.mode)
        if self.owner is not None:
            state = replace(state, owner=self.owner)
        if self.xattr is not None:
            name, value = self.xattr
            rest = tuple(x for x in state.xattrs if x[0] != name)
            state = replace(state, xattrs=rest + (((name, value),) if value is not None else ()))
        return state


@dataclass(frozen=True)
class FileFlush:
    """A successful fsync (or, with data_only, fdatasync) of a file."""

    inode: int
    data_only: bool = False


# Changes to the names of a folder. A rename is atomic, and a lost create
# under a kept rename still leaves the file under its new name.


@dataclass(frozen=True)
class Create:
    folder: bytes
    name: bytes
    inode: int


@dataclass(frozen=True)
class Rename:
    folder: bytes
    old: bytes
    new: bytes
    inode: int


@dataclass(frozen=True)
class Unlink:
    folder: bytes
    name: bytes


@dataclass(frozen=True)
class FolderFlush:
    """A successful fsync of a folder."""

    folder: bytes


def apply_name_change(names: dict, change) -> None:
    """Applies a change to the names of a folder, given as name -> inode."""
    if isinstance(change, Create):
        names.setdefault(change.name, change.inode)
    elif isinstance(change, Rename):
        names.pop(change.old, None)
        names[change.new] = change.inode
    elif isinstance(change, Unlink):
        names.pop(change.name, None)


@dataclass
class Recording:
    """A run as the file system saw it: its folder before the run, the
    changes of each call in program order, and how the run ended."""

    folder: bytes
    names: dict[bytes, int]  # before the run
    files: dict[int, FileState]  # every file the run met, as it was before the run or at its create
    steps: list[tuple[str, list]] = field(default_factory=list)  # (the call, its changes)
    final: dict[bytes, FileState] = field(default_factory=dict)  # the folder after the run, as modelled
    exit_code: int | None = None
    flush_failed: bool = False
