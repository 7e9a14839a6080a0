#!/usr/bin/env python3
"""Host side of a folder swap against a running removal: until <stop file> exists, renames <folder> to
<folder>.real, puts a symbolic link to <target> under the folder's name and swaps back. At the end the
folder is restored and <done file> receives the number of swaps. Wine cannot make links itself, so the
tests start this from inside Wine as a host program.
  folder_swap_loop.py <folder> <target> <stop file> <done file>
"""
import os
import sys
import time


def restore(folder, real):
    if os.path.islink(folder):
        os.unlink(folder)
    if os.path.isdir(real) and not os.path.lexists(folder):
        os.rename(real, folder)


def main():
    folder, target, stop, done = sys.argv[1:5]
    real = folder + ".real"
    swaps = 0
    # Bounded even if the test never stops it.
    deadline = time.monotonic() + 600
    while not os.path.exists(stop) and time.monotonic() < deadline:
        try:
            os.rename(folder, real)
            os.symlink(target, folder)
            swaps += 1
            time.sleep(0.002)
        except OSError:
            time.sleep(0.002)
        restore(folder, real)
        time.sleep(0.002)
    restore(folder, real)
    with open(done + ".partial", "w") as out:
        out.write(str(swaps))
    os.rename(done + ".partial", done)


if __name__ == "__main__":
    main()
