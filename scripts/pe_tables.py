#!/usr/bin/env python3
"""Reads the export and import tables of a Windows PE file (32- or 64-bit), with nothing but the file.

    pe_tables.py exports FILE    one exported name a line (ordinal-only exports as "#<ordinal>")
    pe_tables.py imports FILE    "<dll> <function>" a line, ordinary and delay-loaded imports
                                 (by-ordinal imports as "#<ordinal>"; dll names in lower case)
    pe_tables.py machine FILE    "i386" or "amd64" (or the machine number)

Exits 2 on a file that is not a PE image.
"""
import struct
import sys


class PeError(Exception):
    pass


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        self.machine, sections = struct.unpack_from("<HH", data, pe + 4)
        optional_size = self.u16(pe + 20)
        optional = pe + 24
        magic = self.u16(optional)
        if magic == 0x10B:
            self.pointer_size, directories = 4, optional + 96
        elif magic == 0x20B:
            self.pointer_size, directories = 8, optional + 112
        else:
            raise PeError("unknown optional header magic %#x" % magic)
        self.directory_count = self.u32(directories - 4)
        self.directories = directories
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def pointer(self, offset):
        return struct.unpack_from("<Q" if self.pointer_size == 8 else "<I", self.data, offset)[0]

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise PeError("address %#x lies in no section" % rva)

    def text(self, rva):
        start = self.offset(rva)
        end = self.data.index(b"\0", start)
        return self.data[start:end].decode("ascii", "replace")

    def directory(self, index):
        if index >= self.directory_count:
            return 0, 0
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def exports(self):
        rva, size = self.directory(0)
        if not rva:
            return []
        base = self.offset(rva)
        ordinal_base, functions, names, function_table, name_table, ordinal_table = struct.unpack_from(
            "<IIIIII", self.data, base + 16)
        named = {}
        for i in range(names):
            ordinal = self.u16(self.offset(ordinal_table) + 2 * i)
            named[ordinal] = self.text(self.u32(self.offset(name_table) + 4 * i))
        result = []
        for i in range(functions):
            if self.u32(self.offset(function_table) + 4 * i) == 0:
                continue
            result.append(named.get(i, "#%d" % (ordinal_base + i)))
        return result

    def thunk_names(self, thunks):
        names = []
        at = self.offset(thunks)
        ordinal_flag = 1 << (8 * self.pointer_size - 1)
        while True:
            entry = self.pointer(at)
            if entry == 0:
                return names
            if entry & ordinal_flag:
                names.append("#%d" % (entry & 0xFFFF))
            else:
                names.append(self.text(entry + 2))  # skips the hint
            at += self.pointer_size

    def imports(self):
        result = []
        rva, _ = self.directory(1)
        if rva:
            at = self.offset(rva)
            while True:
                lookup, _, _, name, first_thunk = struct.unpack_from("<IIIII", self.data, at)
                if name == 0:
                    break
                dll = self.text(name).lower()
                result += [(dll, f) for f in self.thunk_names(lookup or first_thunk)]
                at += 20
        rva, _ = self.directory(13)  # delay-loaded imports
        if rva:
            at = self.offset(rva)
            while True:
                _, name, _, _, names, _, _, _ = struct.unpack_from("<IIIIIIII", self.data, at)
                if name == 0:
                    break
                dll = self.text(name).lower()
                result += [(dll, f) for f in self.thunk_names(names)]
                at += 32
        return result


def main(argv):
    if len(argv) != 3 or argv[1] not in ("exports", "imports", "machine"):
        print(__doc__.strip(), file=sys.stderr)
        return 64
    try:
        with open(argv[2], "rb") as f:
            image = PeImage(f.read())
        if argv[1] == "exports":
            lines = image.exports()
        elif argv[1] == "imports":
            lines = ["%s %s" % entry for entry in image.imports()]
        else:
            lines = [{0x14C: "i386", 0x8664: "amd64"}.get(image.machine, "%#x" % image.machine)]
    except (OSError, PeError, struct.error, ValueError, IndexError) as error:
        print("%s: not a readable PE image (%s)" % (argv[2], error), file=sys.stderr)
        return 2
    for line in lines:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
