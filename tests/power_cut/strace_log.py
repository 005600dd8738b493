"""Reads the log that `strace -f -v -y -xx -s N` writes into calls.

With -xx every string is hex escaped and with -y every descriptor carries
the path it stands for, so an argument is one of three things: a descriptor
(a number, or AT_FDCWD, with its path), a byte string, or plain text such as
flags, numbers and structures. A line that does not have the shape of a
finished call is an error: a call that is not read is never guessed at.
"""

from __future__ import annotations

import re
from dataclasses import dataclass


class LogError(Exception):
    pass


@dataclass(frozen=True)
class Fd:
    number: int | None  # None for AT_FDCWD
    path: bytes


@dataclass(frozen=True)
class Call:
    line: int
    name: str
    args: tuple
    result: int | None  # None where the call did not return (exit)
    result_fd: Fd | None  # the new descriptor's path, where it returned one
    error: str | None  # errno's name where the call failed

    @property
    def failed(self) -> bool:
        return self.error is not None


_CALL = re.compile(r"^(?:\d+\s+)?([a-z_0-9]+)\((.*)\)\s+=\s+(.*)$")
_EXIT = re.compile(r"^(?:\d+\s+)?\+\+\+ exited with (\d+) \+\+\+$")
_RESULT = re.compile(r"^(-?\d+|0x[0-9a-f]+|\?)(<(.*)>)?(?:\s+(E[A-Z0-9]+)\s+\(.*\))?(?:\s+\(.*\))?$")
_FD = re.compile(r"^(-?\d+|AT_FDCWD)<(.*)>$")
_STRING = re.compile(r'^"((?:\\x[0-9a-f]{2})*)"(\.\.\.)?$')


def _unhex(text: str) -> bytes:
    if not re.fullmatch(r"(?:\\x[0-9a-f]{2})*", text):
        raise LogError(f"not a hex-escaped text: {text[:60]}")
    return bytes.fromhex(text.replace("\\x", ""))


def split_args(text: str) -> list[str]:
    """Splits at the commas that stand outside brackets and strings."""
    args, depth, start, quoted = [], 0, 0, False
    for at, char in enumerate(text):
        if quoted:
            quoted = char != '"'
        elif char == '"':
            quoted = True
        elif char in "{[(":
            depth += 1
        elif char in "}])":
            depth -= 1
        elif char == "," and depth == 0:
            args.append(text[start:at].strip())
            start = at + 1
    if text.strip():
        args.append(text[start:].strip())
    return args


def parse_arg(text: str):
    if match := _FD.match(text):
        number = None if match[1] == "AT_FDCWD" else int(match[1])
        return Fd(number, _unhex(match[2]))
    if match := _STRING.match(text):
        if match[2]:
            raise LogError("a string was cut short: raise strace's -s")
        return _unhex(match[1])
    return text


def parse_line(number: int, line: str) -> Call | None:
    """The call on the line; None for the line of the process's exit."""
    if _EXIT.match(line):
        return None
    if line.rstrip().endswith("= ?") and line.lstrip("0123456789 ").startswith(("exit_group(", "exit(")):
        name = "exit_group" if "exit_group(" in line else "exit"
        return Call(number, name, (), None, None, None)
    match = _CALL.match(line)
    if not match:
        raise LogError(f"line {number}: not a finished call: {line[:120]}")
    name, args, result = match.groups()
    found = _RESULT.match(result)
    if not found:
        raise LogError(f"line {number}: unreadable result of {name}: {result[:80]}")
    value = None if found[1] == "?" else int(found[1], 0)
    result_fd = Fd(value, _unhex(found[3])) if found[2] else None
    return Call(number, name, tuple(parse_arg(a) for a in split_args(args)), value, result_fd, found[4])


def read_log(text: str) -> list[Call]:
    calls = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        call = parse_line(number, line)
        if call is not None:
            calls.append(call)
    return calls
