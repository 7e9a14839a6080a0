#!/usr/bin/env python3
"""Makes the flat tree the removal benchmarks delete: bench-tree.py <top> <files> <files per folder>.
Folders d00000... under <top>, each with its share of files f0000... of 16 bytes."""
import os
import sys

top, files, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for i in range(files):
    folder = os.path.join(top, "d%05d" % (i // per))
    if i % per == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%04d" % (i % per)), "wb") as f:
        f.write(b"0123456789abcdef")
