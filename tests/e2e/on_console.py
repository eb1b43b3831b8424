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
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            sys.stdout.buffer.write(plain(bytes(output)))
            print(f"\non_console.py: no end within {timeout:g} s", file=sys.stderr)
            return 124
        ready, _, _ = select.select([terminal], [], [], min(left, 1.0))
        if not ready:
            continue
        try:
            chunk = os.read(terminal, 65536)
        except OSError:  # the terminal is gone: the command has ended
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(plain(bytes(output)))
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
