"""Tests of the power-cut check's own parts: that it reads strace's log as
written, refuses what it cannot follow, and finds the states each model
allows. Run with: python3 -m unittest discover -s tests/power_cut -p '*_test.py'
"""

from __future__ import annotations

import unittest

from changes import Append, Attribute, Create, FileFlush, FileState, FolderFlush, Overwrite, Recording, Rename, Unlink
from crash_states import crash_points
from recorder import NotModelled, record
from strace_log import LogError, read_log


def hexed(text: bytes) -> str:
    return "".join(f"\\x{b:02x}" for b in text)


DIR = b"/tmp/f"
D = hexed(DIR)


def log(*lines: str) -> str:
    return "\n".join(f"100   {line}" for line in lines) + "\n100   +++ exited with 0 +++\n"


def run(*lines: str, before=None):
    return record(read_log(log(*lines)), DIR, before or {}, 0o022)


class ReadingTheLog(unittest.TestCase):
    def test_descriptors_strings_and_results(self):
        calls = read_log(log(
            f'openat(AT_FDCWD<{D}>, "{hexed(b"t.tmp")}", O_WRONLY|O_CREAT|O_EXCL, 0666) = 4<{D}{hexed(b"/t.tmp")}>',
            f'write(4<{D}{hexed(b"/t.tmp")}>, "{hexed(b"a,b=(c)")}", 7) = 7',
            f'unlinkat(3<{D}>, "{hexed(b"x")}", 0) = -1 ENOENT (No such file or directory)',
            "exit_group(0)                           = ?"))
        self.assertEqual([c.name for c in calls], ["openat", "write", "unlinkat", "exit_group"])
        self.assertEqual(calls[0].args[0].path, DIR)
        self.assertEqual(calls[0].args[2], "O_WRONLY|O_CREAT|O_EXCL")
        self.assertEqual(calls[0].result_fd.path, DIR + b"/t.tmp")
        self.assertEqual(calls[1].args[1], b"a,b=(c)")
        self.assertEqual(calls[2].error, "ENOENT")

    def test_what_it_cannot_read_is_refused(self):
        for line in (f'write(1<{D}>, "{hexed(b"abc")}"..., 9) = 9',  # cut short
                     "--- SIGXFSZ {si_signo=SIGXFSZ} ---",
                     "read(3, <unfinished ...>"):
            with self.subTest(line=line), self.assertRaises(LogError):
                read_log(log(line))


class Recording_(unittest.TestCase):
    def test_a_write_inside_and_past_the_end_splits(self):
        recording = run(
            f'openat(AT_FDCWD<{D}>, "{hexed(b"a")}", O_RDWR) = 3<{D}{hexed(b"/a")}>',
            f'lseek(3<{D}{hexed(b"/a")}>, 2, SEEK_SET) = 2',
            f'write(3<{D}{hexed(b"/a")}>, "{hexed(b"XYZ")}", 3) = 3',
            before={b"a": FileState(b"1234")})
        changes = [c for _, step in recording.steps for c in step]
        self.assertEqual(changes, [Overwrite(1, 2, b"XY"), Append(1, 4, b"Z")])
        self.assertEqual(recording.final[b"a"].data, b"12XYZ")

    def test_calls_it_cannot_follow_fail(self):
        cases = {
            "an unknown call": f'mkdirat(AT_FDCWD<{D}>, "{hexed(b"sub")}", 0777) = 0',
            "a write outside the folder": f'openat(AT_FDCWD<{D}>, "{hexed(b"/etc/x")}", O_WRONLY) = 3<{hexed(b"/etc/x")}>',
            "a folder of its own": f'openat(AT_FDCWD<{D}>, "{hexed(b"sub")}", O_RDONLY|O_DIRECTORY) = 3<{D}{hexed(b"/sub")}>',
            "an unknown fcntl": f'fcntl(1<{hexed(b"/dev/null")}>, F_SETFL, O_APPEND) = 0',
        }
        for what, line in cases.items():
            with self.subTest(what), self.assertRaises(NotModelled):
                run(line)


# Changes by hand: the file 1 is created as "t" and renamed over "a" (the
# file 2), with or without its flushes.
OLD = FileState(b"old")
NEW = b"n" * 5000


def replace_steps(flush_file=True, flush_folder=True):
    steps = [Create(DIR, b"t", 1), Append(1, 0, NEW)]
    steps += [FileFlush(1)] if flush_file else []
    steps += [Rename(DIR, b"t", b"a", 1)]
    steps += [FolderFlush(DIR)] if flush_folder else []
    return [(str(change), [change]) for change in steps]


def contents_of_a(steps, model, after_all_only=False):
    recording = Recording(DIR, {b"a": 2}, {1: FileState(), 2: OLD})
    points = list(crash_points(recording, model, steps))
    if after_all_only:
        points = points[-1:]
    return {dict(state).get(b"a", FileState(b"<missing>")).data for _, found in points for state in found}


class CrashStates(unittest.TestCase):
    def test_the_safe_replace_leaves_old_or_new(self):
        for model in ("weak", "ordered"):
            with self.subTest(model):
                self.assertEqual(contents_of_a(replace_steps(), model), {b"old", NEW})
                self.assertEqual(contents_of_a(replace_steps(), model, after_all_only=True), {NEW})

    def test_each_missing_flush_shows(self):
        cases = [  # which flush is left out, model, contents seen at any point / after all
            (dict(flush_file=False), "weak", {b"old", NEW, b"", NEW[:4096]}, {NEW, b"", NEW[:4096]}),
            (dict(flush_file=False), "ordered", {b"old", NEW}, {NEW}),
            (dict(flush_folder=False), "weak", {b"old", NEW}, {b"old", NEW}),
            (dict(flush_folder=False), "ordered", {b"old", NEW}, {b"old", NEW}),
        ]
        for left_out, model, anywhere, after_all in cases:
            with self.subTest(left_out=left_out, model=model):
                steps = replace_steps(**left_out)
                self.assertEqual(contents_of_a(steps, model), anywhere)
                self.assertEqual(contents_of_a(steps, model, after_all_only=True), after_all)

    def test_name_changes_keep_program_order_only_when_ordered(self):
        steps = [(s, [c]) for s, c in [("a", Create(DIR, b"x", 1)), ("b", Unlink(DIR, b"a"))]]
        recording = Recording(DIR, {b"a": 2}, {1: FileState(), 2: OLD})
        names = {model: {tuple(n for n, _ in state) for state in list(crash_points(recording, model, steps))[-1][1]}
                 for model in ("weak", "ordered")}
        self.assertIn((), names["weak"])  # the unlink kept, the create lost
        self.assertEqual(names["ordered"], {(b"a",), (b"a", b"x"), (b"x",)})

    def test_an_overwrite_survives_as_any_subset_of_its_blocks(self):
        data = b"o" * 8192
        steps = [("w", [Overwrite(2, 4000, b"N" * 200)])]
        recording = Recording(DIR, {b"a": 2}, {2: FileState(data)})
        found = {dict(s)[b"a"].data for s in list(crash_points(recording, "weak", steps))[-1][1]}
        left, right = data[:4000] + b"N" * 96 + data[4096:], data[:4096] + b"N" * 104 + data[4200:]
        self.assertEqual(found, {data, left, right, data[:4000] + b"N" * 200 + data[4200:]})

    def test_a_flush_of_data_only_leaves_the_mode_open(self):
        steps = [(s, [c]) for s, c in [("m", Attribute(2, mode=0o600)), ("w", Append(2, 3, b"!")),
                                        ("f", FileFlush(2, data_only=True))]]
        recording = Recording(DIR, {b"a": 2}, {2: OLD})
        found = {(dict(s)[b"a"].data, dict(s)[b"a"].mode) for s in list(crash_points(recording, "weak", steps))[-1][1]}
        self.assertEqual(found, {(b"old!", 0o644), (b"old!", 0o600)})


if __name__ == "__main__":
    unittest.main()
