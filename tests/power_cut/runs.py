"""The runs whose every power-cut state is checked: the folder each starts
with, its command, the file it changes, and what else counts as whole."""

from __future__ import annotations

from dataclasses import dataclass, field
from pathlib import Path

FIXTURES = Path(__file__).resolve().parent.parent / "e2e" / "fixtures"
STALE = ".scores-k3x9q2.tmp"  # the shape of the program's own temporary files


def _full_first_kind(name: str = "Player") -> bytes:
    rows = "".join(f"&n{i}={name} {i}&p{i}={5000 - 10 * i}&d{i}=01.12.2026\r\n" for i in range(1, 101))
    return (rows + "&ok=1\r\n").encode()


@dataclass(frozen=True)
class Run:
    title: str
    args: tuple[str, ...]
    target: str
    before: dict[str, bytes] = field(default_factory=dict)
    # A command that creates a missing table first leaves the empty table
    # between the old state and the new: that command writes it.
    empty_by: tuple[str, ...] | None = None
    stale: tuple[str, ...] = ()  # names in the folder that are the program's leftovers
    # Run as the user nobody on a table of root's that nobody's group may
    # write: the program cannot keep the owner, so it rewrites in place. Not
    # atomic by design: its states are counted, not required to be whole.
    in_place: bool = False


def runs() -> list[Run]:
    first = (FIXTURES / "first_kind.txt").read_bytes()
    second = (FIXTURES / "second_kind.txt").read_bytes()
    return [
        Run("entry into a missing table", ("hs_eintrag", "hs.txt", "Anna", "120"), "hs.txt",
            empty_by=("hs_reset", "hs.txt")),
        Run("entry into a full table", ("hs_eintrag", "hs.txt", "Anna", "4525"), "hs.txt",
            {"hs.txt": _full_first_kind()}),
        Run("second-kind entry", ("hs2_eintrag", "hs2.txt", "Dora", "6"), "hs2.txt", {"hs2.txt": second}),
        Run("reset over a table", ("hs_reset", "hs.txt"), "hs.txt", {"hs.txt": first}),
        Run("check of a missing table", ("hs_check", "hs.txt"), "hs.txt"),
        Run("first setting", ("config", "sound", "on"), "config.dat"),
        Run("new setting", ("config", "level", "3"), "config.dat", {"config.dat": b"&sound=on&name=Anna"}),
        Run("changed setting", ("config", "sound", "off"), "config.dat", {"config.dat": b"&sound=on&name=Anna"}),
        Run("entry into another user's shared table, in place", ("hs_eintrag", "hs.txt", "Anna", "4525"), "hs.txt",
            {"hs.txt": _full_first_kind("A player with a long name")}, in_place=True),
        Run("entry beside a stale temporary file", ("hs_eintrag", "hs.txt", "Anna", "250"), "hs.txt",
            {"hs.txt": first, STALE: b"&n1=half a tab"}, stale=(STALE,)),
    ]
