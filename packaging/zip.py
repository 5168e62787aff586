#!/usr/bin/env python3
"""Packs a folder into a zip that is the same bytes whenever its files are: the folder itself
is the zip's one top-level entry, so that "Extract here" makes that one folder; entries sorted
by name, every date the one given, modes fixed (executables 755, the rest 644), no
owners or extra fields. Python's standard library only.

    python3 zip.py FOLDER ZIP SECONDS_SINCE_1970
"""
import os
import sys
import time
import zipfile


def entries(folder):
    """`folder` and every folder and file under it, as names relative to its parent with '/'
    and a trailing '/' for folders, sorted."""
    top = os.path.basename(os.path.normpath(folder))
    names = [top + "/"]
    for parent, dirs, files in os.walk(folder):
        relative = os.path.relpath(parent, folder)
        prefix = top + "/" + ("" if relative == "." else relative.replace(os.sep, "/") + "/")
        names += [prefix + d + "/" for d in dirs]
        names += [prefix + f for f in files]
    return sorted(names)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: zip.py FOLDER ZIP SECONDS_SINCE_1970")
    folder, out, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # A zip's dates have two-second steps and no zone; they are taken as UTC.
    date = time.gmtime(max(seconds, 315532800))[:6]
    temporary = out + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name in entries(folder):
            path = os.path.join(os.path.dirname(os.path.normpath(folder)), name)
            if os.path.islink(path.rstrip("/")):
                sys.exit(f"zip.py: {path} is a symbolic link, which a zip cannot hold")
            info = zipfile.ZipInfo(name, date)
            info.create_system = 3  # Unix, so that the modes below are read
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
                continue
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
