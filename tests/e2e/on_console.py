#!/usr/bin/env python3
"""Runs a command on a terminal of its own and passes on what it printed and its status.

Wine gives a Windows program a console only when it is started on a terminal, so a
test of what a console does (typing without echo, say) runs under this script:
    on_console.py TIMEOUT_SECONDS COMMAND [ARGUMENTS...]
Nothing is typed on the terminal; a command that is still running after the timeout
is killed and the script ends with status 124. The console draws on the terminal with
escape sequences, one or more a character: they are taken out, and a cursor moved
forward becomes blanks, so that the text can be searched.
"""
import os
import pty
import re
import select
import signal
import sys
import time


def plain(output: bytes) -> bytes:
    output = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or b"1"), output)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", output).replace(b"\r", b"")


def take_available(terminal: int, wait: float) -> bytes:
    """What the terminal holds, waiting at most `wait` seconds for the first of it."""
    taken = bytearray()
    while select.select([terminal], [], [], wait)[0]:
        try:
            chunk = os.read(terminal, 65536)
        except OSError:  # every writer has gone
            break
        if not chunk:
            break
        taken += chunk
        wait = 0.0
    return bytes(taken)


def main() -> int:
    timeout = float(sys.argv[1])
    command = sys.argv[2:]
    pid, terminal = pty.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    deadline = time.monotonic() + timeout
    output = bytearray()
    status = None
    # Read until the command has ended, not until the terminal closes: a wine server
    # that the command started inherits the terminal and keeps it open long after.
    while status is None:
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            sys.stdout.buffer.write(plain(bytes(output)))
            print(f"\non_console.py: no end within {timeout:g} s", file=sys.stderr)
            return 124
        ended, raw_status = os.waitpid(pid, os.WNOHANG)
        if ended:
            status = raw_status
        output += take_available(terminal, 0.0 if ended else 0.2)
    os.close(terminal)
    sys.stdout.buffer.write(plain(bytes(output)))
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
