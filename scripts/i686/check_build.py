#!/usr/bin/env python3
"""Checks of the i686 build that no 64-bit test can make (scripts/side-builds.sh runs them):

  1. every export the uninstaller looks up by name (exports.txt) is in its i686 DLL under the plain name,
     no export of those DLLs is decorated, and the symbol behind each name carries the decoration of its
     stated calling convention (a standard-call definition that lost its WINAPI is plain "_Uninst");
  2. the shipped binaries (Uninstall.exe and the DLLs it carries) import only from Windows 7 SP1's
     32-bit system DLLs (windows7-dlls.txt) and none of the functions newer than Windows 7
     (windows7-newer-functions.txt);
  3. the simulated product (its installer and every program and library the installer lays down, with
     the helpers the tests call) is built as 32-bit images beside the uninstaller.

    check_build.py <i686 build dir>
Prints one line per failure and a summary; exits 1 on any failure.
"""
import fnmatch
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pe_tables import PeError, PeImage  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED = ["Uninstall.exe", "7z.dll", "VarUZ.dll"]
SIMULATED_PRODUCT = ["korvel_setup.exe", "qalmex.exe", "vorizar.exe", "Orbwpapp.exe", "OrbwpCore.dll",
                     "OrbwpRender.dll", "foreign_tool.exe", "korvel_helper.exe", "korvel_helper_unsigned.exe",
                     "korvel_helper_lib.dll", "korvel_runlist_lib.dll", "korvel_faulting_lib.dll",
                     "korvel_service.exe"]
I386 = 0x14C


def table(name):
    with open(os.path.join(HERE, name)) as f:
        return [line.split() for line in f if line.strip() and not line.startswith("#")]


class Checker:
    def __init__(self, build):
        self.build = build
        self.failures = []
        self.binaries = {}
        for folder, _, files in os.walk(os.path.join(build, "bin")):
            for name in files:
                self.binaries.setdefault(name.lower(), os.path.join(folder, name))

    def fail(self, text):
        self.failures.append(text)
        print("i686 check FAILED: " + text)

    def image(self, name):
        path = self.binaries.get(name.lower())
        if not path:
            self.fail("%s is not in %s/bin" % (name, self.build))
            return None
        try:
            with open(path, "rb") as f:
                image = PeImage(f.read())
        except (OSError, PeError) as error:
            self.fail("%s cannot be read as a PE image: %s" % (name, error))
            return None
        if image.machine != I386:
            self.fail("%s is not a 32-bit (i386) image: machine %#x" % (name, image.machine))
            return None
        return image

    def decorated_symbol(self, dll, export, evidence):
        """The symbol the linker exported as `export` (from exports/<dll>.def) or that the object defines."""
        if evidence == "def":
            base = os.path.splitext(dll)[0]
            path = os.path.join(self.build, "exports", base + ".def")
            try:
                with open(path) as f:
                    for line in f:
                        words = line.split()
                        if words and words[0] == export:
                            return words[2] if len(words) > 2 and words[1] == "=" else export
            except OSError:
                self.fail("%s: the linker's record %s is missing" % (dll, path))
                return None
            return None
        matches = []
        for folder, _, files in os.walk(self.build):
            for name in files:
                path = os.path.relpath(os.path.join(folder, name), self.build)
                if fnmatch.fnmatch(path, evidence):
                    matches.append(os.path.join(self.build, path))
        if len(matches) != 1:
            self.fail("%s: %d objects match %s" % (dll, len(matches), evidence))
            return None
        nm = subprocess.run(["i686-w64-mingw32-nm", "--defined-only", matches[0]], capture_output=True, text=True)
        for line in nm.stdout.splitlines():
            symbol = line.split()[-1]
            if symbol[1:] == export or symbol[1:].startswith(export + "@"):
                return symbol[1:]  # without the leading underscore of i386 C names
        return None

    def check_exports(self):
        rows = table("exports.txt")
        checked = set()
        for row in rows:
            dll, export, evidence = row[0], row[1], row[-1]
            convention = row[2:-1]
            image = self.image(dll)
            if image is None:
                continue
            names = image.exports()
            if dll not in checked:
                checked.add(dll)
                for name in names:
                    if "@" in name or name.startswith("_"):
                        self.fail("%s exports a decorated name %s" % (dll, name))
            if export not in names:
                self.fail("%s does not export %s under its plain name (it exports: %s)"
                          % (dll, export, ", ".join(names) or "nothing"))
                continue
            expected = export + "@" + convention[1] if convention[0] == "stdcall" else export
            symbol = self.decorated_symbol(dll, export, evidence)
            if symbol is None:
                self.fail("%s: no symbol found behind the export %s" % (dll, export))
            elif symbol != expected:
                self.fail("%s: %s is defined as %s, not %s (%s): its calling convention differs from the callers'"
                          % (dll, export, symbol, expected, " ".join(convention)))
        return len(rows), len(checked)

    def check_imports(self):
        allowed = {row[0].lower() for row in table("windows7-dlls.txt")}
        newer = {row[0]: " ".join(row[1:]) for row in table("windows7-newer-functions.txt")}
        count = 0
        for name in SHIPPED:
            image = self.image(name)
            if image is None:
                continue
            for dll, function in image.imports():
                count += 1
                if dll not in allowed:
                    self.fail("%s imports %s from %s, which is no 32-bit system DLL of Windows 7 SP1"
                              % (name, function, dll))
                if function in newer:
                    self.fail("%s imports %s from %s statically: it needs %s"
                              % (name, function, dll, newer[function]))
        return count

    def check_simulated_product(self):
        for name in SIMULATED_PRODUCT:
            self.image(name)
        return len(SIMULATED_PRODUCT)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    checker = Checker(argv[1])
    exports, dlls = checker.check_exports()
    imports = checker.check_imports()
    product = checker.check_simulated_product()
    if checker.failures:
        print("i686 checks: %d failed" % len(checker.failures))
        return 1
    print("i686 checks: %d exports of %d DLLs plain-named with their stated calling conventions; %d imports of %s"
          " all in Windows 7 SP1's 32-bit system DLLs; %d simulated-product binaries PE32"
          % (exports, dlls, imports, ", ".join(SHIPPED), product))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
