#!/usr/bin/env python3
"""The power-cut check: runs the program under strace, works out every state
of its folder that a power cut after any of its calls may leave, and checks
each one:

  whole        the file is byte for byte its old content or its new one
               (or the empty table a missing one is first created with),
               never missing when it existed, never a third content;
  durable      once the run has exited 0, the new content survives, where
               every flush of the run succeeded;
  recoverable  the same command run again on that state succeeds, leaves
               what it leaves on the state's file alone, and no temporary
               file remains.

The rewrite in place of another user's shared table is not atomic by design
(and is checked only as root, who can run the program as another user):
its states are counted instead, as whole, reported by the next run (which
must then end in a one-line report), whole up to the table's last line with
zeros behind it, or silently damaged (the next run reads a table whose rows
are neither the old ones nor the new ones as valid).

It then checks itself: the same recordings with the temporary file's flush
or the folder's flush taken out must each be caught.

    tests/power_cut/power_cut_check.py PROGRAM
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from changes import FileFlush, FileState, FolderFlush, Recording
from crash_states import MODELS, crash_points
from recorder import NotModelled, record
from runs import Run, runs
from strace_log import LogError, read_log

UMASK = 0o022
ENV = {**os.environ, "LC_ALL": "C.UTF-8"}
NOBODY = 65534  # the user, and the group, that runs the in-place run
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]


class Checked:
    """What one run gave, and what it broke."""

    def __init__(self, run: Run):
        self.run = run
        self.failures: dict[str, None] = {}  # in the order found, each once
        self.counts: dict[str, int] = {}

    def fail(self, invariant: str, model: str, where: str, detail: str) -> None:
        self.failures[f"{invariant} ({model} model), power cut after {where}: {detail}"] = None


def snapshot(folder: Path) -> dict[bytes, FileState]:
    found = {}
    for entry in os.scandir(bytes(folder)):
        if not entry.is_file(follow_symlinks=False):
            raise RuntimeError(f"{entry.path!r} is not a plain file")
        with open(entry.path, "rb") as file:
            found[entry.name] = FileState(file.read(), entry.stat(follow_symlinks=False).st_mode & 0o7777)
    return found


def lay_out(folder: Path, files: dict[bytes, FileState]) -> None:
    for name, state in files.items():
        path = bytes(folder) + b"/" + name
        with open(path, "wb") as file:
            file.write(state.data)
        os.chmod(path, state.mode)
        if state.owner is not None:
            os.chown(path, *state.owner)


def run_program(program: str, folder: Path, args, trace: Path | None = None, as_nobody=False) -> tuple[int, str]:
    """The exit code and the report of one run in the folder."""
    command = [program, *args]
    if trace is not None:
        user = ["-u", "nobody"] if as_nobody else []
        command = ["strace", "-f", "-v", "-y", "-xx", "-s", str(1 << 24), *user, "-o", str(trace), "--", *command]
    elif as_nobody:
        command = AS_NOBODY + command
    done = subprocess.run(command, cwd=folder, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=60)
    return done.returncode, done.stderr.decode(errors="replace").strip()


def _key(state: FileState | None):
    return None if state is None else (state.data, state.mode)


def _rows(data: bytes) -> bytes:
    """A table up to and with its closing line."""
    end = data.find(b"&ok=1\r\n")
    return data if end < 0 else data[:end + 7]


def _describe(state: FileState | None) -> str:
    if state is None:
        return "missing"
    return f"{len(state.data)} bytes, mode {state.mode:o}, starting {state.data[:40]!r}"


class RunCheck:
    def __init__(self, program: str, scratch: Path, run: Run):
        self.program, self.scratch, self.run = program, scratch, run
        self.target = run.target.encode()
        self.counter = 0

    def _folder(self) -> Path:
        self.counter += 1
        folder = self.scratch / f"{self.run.title.replace(' ', '-')}-{self.counter}"
        folder.mkdir(mode=0o755)
        return folder.resolve()

    def _run(self, folder: Path, args, trace: Path | None = None) -> tuple[int, str]:
        return run_program(self.program, folder, args, trace, self.run.in_place)

    def record(self) -> tuple[Recording, dict[bytes, FileState], dict[bytes, FileState]]:
        folder = self._folder()
        # The shared table: root's, writable for its group.
        shared = dict(mode=0o664, owner=(0, NOBODY)) if self.run.in_place else dict(mode=0o644)
        before = {name.encode(): FileState(data, **shared) for name, data in self.run.before.items()}
        lay_out(folder, before)
        trace = self.scratch / f"trace-{self.counter}.txt"
        exit_code, self.report = self._run(folder, self.run.args, trace)
        recording = record(read_log(trace.read_text()), bytes(folder), before, UMASK)
        recording.exit_code = exit_code
        return recording, before, snapshot(folder)

    def allowed(self, before: dict, after: dict) -> set:
        allowed = {_key(before.get(self.target)), _key(after.get(self.target))}
        if self.run.empty_by:
            folder = self._folder()
            self._run(folder, self.run.empty_by)
            allowed.add(_key(snapshot(folder).get(self.target)))
        return allowed

    def whole_and_durable(self, checked: Checked, recording: Recording, allowed: set, final, steps=None) -> dict:
        """Checks whole and durable; returns every distinct state with a crash point that leaves it."""
        states: dict = {}
        for model in MODELS:
            seen = set()
            last = None
            for label, found in crash_points(recording, model, steps):
                last = (label, found)
                for state in found - seen:
                    target = dict(state).get(self.target)
                    if _key(target) not in allowed and not self.run.in_place:
                        checked.fail("whole", model, label, f"{self.run.target} is {_describe(target)}")
                    states.setdefault(state, label)
                seen |= found
            checked.counts[model] = len(seen)
            if recording.exit_code == 0 and not recording.flush_failed and last is not None:
                label, found = last
                for state in found:
                    target = dict(state).get(self.target)
                    if _key(target) != _key(final):
                        checked.fail("durable", model, label + ", after the run exited 0",
                                     f"{self.run.target} is {_describe(target)}")
        return states

    def recoverable(self, checked: Checked, states: dict, allowed: set) -> None:
        results: dict = {}
        kinds = {"whole": 0, "reported": 0, "whole with zeros behind": 0, "silently damaged": 0}
        for state, label in states.items():
            files = dict(state)
            again = self._folder()
            lay_out(again, files)
            code, report = self._run(again, self.run.args)
            if self.run.in_place:
                whole = _key(files.get(self.target)) in allowed
                if code == 1 and report.startswith("scores: ") and "\n" not in report and not whole:
                    kinds["reported"] += 1
                    continue
                rows = {_rows(key[0]) for key in allowed if key is not None}
                kinds["whole" if whole else "whole with zeros behind" if _rows(files[self.target].data) in rows
                      else "silently damaged"] += 1
            left = snapshot(again)
            keep = {name: form for name, form in files.items()
                    if name == self.target or (name.decode() in self.run.before and name.decode() not in self.run.stale)}
            key = tuple(sorted(keep.items()))
            if key not in results:
                fresh = self._folder()
                lay_out(fresh, keep)
                results[key] = (self._run(fresh, self.run.args)[0], snapshot(fresh))
            expected_code, expected = results[key]
            if code != 0 or code != expected_code:
                checked.fail("recoverable", "either", label, f"the run again exits {code}: {report}")
            elif left != expected:
                extra = sorted(set(left) - set(expected))
                detail = f"left {extra!r} behind" if extra else \
                    f"{self.run.target} is {_describe(left.get(self.target))}, not " \
                    f"{_describe(expected.get(self.target))}"
                checked.fail("recoverable", "either", label, detail)
            shutil.rmtree(again)
        checked.counts["re-runs"] = len(states)
        if self.run.in_place:
            checked.counts["kinds"] = kinds

    def check(self) -> tuple[Checked, Recording, set, FileState | None]:
        checked = Checked(self.run)
        recording, before, after = self.record()
        if recording.exit_code != 0:
            checked.failures[f"the run exits {recording.exit_code}: {self.report}"] = None
        final = after.get(self.target)
        allowed = self.allowed(before, after)
        states = self.whole_and_durable(checked, recording, allowed, final)
        # The model must end where the disk did, or its states say nothing.
        modelled = {name: _key(state) for name, state in recording.final.items()}
        if modelled != {name: _key(state) for name, state in after.items()}:
            checked.failures[f"the model ends with {sorted(modelled)}, the folder with {sorted(after)}"
                             " (or their contents differ)"] = None
        self.recoverable(checked, states, allowed)
        return checked, recording, allowed, final


def _without(recording: Recording, kind) -> list:
    return [(label, [c for c in changes if not isinstance(c, kind)]) for label, changes in recording.steps]


MUTATIONS = [
    ("without the flush of the temporary file", FileFlush, "whole"),
    ("without the flush of the folder", FolderFlush, "durable"),
]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    os.umask(UMASK)
    failed = False
    kept = []
    with tempfile.TemporaryDirectory(prefix="power-cut-") as scratch:
        # The in-place run is another user's: it runs a copy of the program
        # where that user can reach it (a build under /root is out of reach).
        os.chmod(scratch, 0o755)
        program = str(Path(scratch) / "scores")
        shutil.copy(Path(sys.argv[1]).resolve(), program)
        os.chmod(program, 0o755)
        for run in runs():
            if run.in_place and os.geteuid() != 0:
                # tools/check names it among what did not run (and fails in CI).
                print(f"power-cut: {run.title}: skipped: needs root (to run the program as another user)")
                continue
            runner = RunCheck(program, Path(scratch), run)
            try:
                checked, recording, allowed, final = runner.check()
            except (LogError, NotModelled) as error:
                print(f"power-cut: {run.title}: cannot follow the run: {error}")
                failed = True
                continue
            counts = checked.counts
            print(f"power-cut: {run.title} ({' '.join(run.args)}): {len(recording.steps)} calls, "
                  f"{counts['weak']} states weak, {counts['ordered']} ordered, {counts['re-runs']} re-run: "
                  f"{'ok' if not checked.failures else 'FAILED'}")
            if "kinds" in counts:
                print("  the states of the rewrite in place: " +
                      ", ".join(f"{count} {kind}" for kind, count in counts["kinds"].items()))
            for failure in list(checked.failures)[:5]:
                print(f"  {failure}")
            failed |= bool(checked.failures)
            kept.append((runner, recording, allowed, final))

        for title, kind, invariant in MUTATIONS:
            caught = []
            for runner, recording, allowed, final in kept:
                checked = Checked(runner.run)
                runner.whole_and_durable(checked, recording, allowed, final, _without(recording, kind))
                caught += [f"{runner.run.title}: {f}" for f in checked.failures if f.startswith(invariant)]
            if caught:
                print(f"power-cut: the check itself, {title}: caught by {invariant} in {len(caught)} states, "
                      f"first: {caught[0]}")
            else:
                print(f"power-cut: the check itself, {title}: NOT caught by {invariant}")
                failed = True
    print("power-cut: FAILED" if failed else "power-cut: passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
