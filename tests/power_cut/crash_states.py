"""Every state of the folder that a power cut after a call may leave.

Two models of what a file system keeps:
  weak     since a file's last successful flush, any subset of its changes
           may be lost (an append survives as a prefix cut at a block
           boundary, an overwrite as any subset of its blocks); name changes
           since the folder's last successful flush may be lost in any
           subset; a rename itself is atomic.
  ordered  as weak, but name changes persist in program order (a prefix of
           them survives), and the changes a file had before a rename of it
           persist whenever that rename does (ext4's ordered data).

A state is the folder's names, each with the file it holds, sorted by name.
"""

from __future__ import annotations

import itertools
from dataclasses import dataclass, field

from changes import Create, FileFlush, FileState, FolderFlush, Recording, Rename, Unlink, apply_name_change

MODELS = ("weak", "ordered")
MOST_STATES = 200_000  # more means the model of the run went wrong, not that the run is large

State = tuple[tuple[bytes, FileState], ...]


@dataclass
class _Disk:
    """What is durable so far, and what was done since."""

    names: dict[bytes, int]
    files: dict[int, FileState]
    pending_names: list[tuple[int, object]] = field(default_factory=list)
    pending_files: dict[int, list[tuple[int, object]]] = field(default_factory=dict)
    # For the ordered model: the last durable rename of each file, before
    # which all of its changes persist.
    renamed: dict[int, int] = field(default_factory=dict)

    def take(self, order: int, change) -> None:
        if isinstance(change, (Create, Rename, Unlink)):
            self.pending_names.append((order, change))
        elif isinstance(change, FolderFlush):
            for order_of, named in self.pending_names:
                apply_name_change(self.names, named)
                if isinstance(named, Rename):
                    self.renamed[named.inode] = order_of
            self.pending_names.clear()
        elif isinstance(change, FileFlush):
            pending = self.pending_files.pop(change.inode, [])
            state = self.files[change.inode]
            kept = []
            for entry in pending:
                if change.data_only and not entry[1].is_data:
                    kept.append(entry)
                else:
                    state = entry[1].apply(state, entry[1].variants()[-1])
            self.files[change.inode] = state
            if kept:
                self.pending_files[change.inode] = kept
        else:
            self.pending_files.setdefault(change.inode, []).append((order, change))

    def _name_choices(self, model: str):
        count = len(self.pending_names)
        if model == "weak":
            yield from itertools.product((False, True), repeat=count)
        else:
            for length in range(count + 1):
                yield (True,) * length + (False,) * (count - length)

    def _file_forms(self, inode: int, forced_before: int) -> set[FileState]:
        """The forms the file may have; changes ordered before forced_before all survive."""
        pending = self.pending_files.get(inode, [])
        options = [[change.variants()[-1]] if order < forced_before else change.variants()
                   for order, change in pending]
        forms = set()
        for choice in itertools.product(*options):
            state = self.files[inode]
            for (_, change), variant in zip(pending, choice):
                state = change.apply(state, variant)
            forms.add(state)
        return forms

    def states(self, model: str) -> set[State]:
        found: set[State] = set()
        for choice in self._name_choices(model):
            names = dict(self.names)
            forced = dict(self.renamed) if model == "ordered" else {}
            for keep, (order, change) in zip(choice, self.pending_names):
                if keep:
                    apply_name_change(names, change)
                    if model == "ordered" and isinstance(change, Rename):
                        forced[change.inode] = max(forced.get(change.inode, 0), order)
            inodes = sorted(set(names.values()))
            forms = [sorted(self._file_forms(inode, forced.get(inode, 0)), key=repr) for inode in inodes]
            for picked in itertools.product(*forms):
                form_of = dict(zip(inodes, picked))
                found.add(tuple((name, form_of[names[name]]) for name in sorted(names)))
                if len(found) > MOST_STATES:
                    raise RuntimeError("too many crash states: the model of this run went wrong")
        return found


def crash_points(recording: Recording, model: str, steps=None):
    """(the call, the states a power cut right after it may leave), for each call."""
    disk = _Disk(dict(recording.names), dict(recording.files))
    order = 0
    states = disk.states(model)
    for label, changes in steps if steps is not None else recording.steps:
        for change in changes:
            order += 1
            disk.take(order, change)
        if changes:
            states = disk.states(model)
        yield label, states
