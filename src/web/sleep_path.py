"""The page's link, run by CMake as its linker launcher, and then a check that the link was
built on a true assumption: ASYNCIFY_IGNORE_INDIRECT makes Asyncify take no call through a
pointer to sleep, so no function that can sleep may be reachable through one.
  python3 sleep_path.py LINK COMMAND...   (it needs -sASYNCIFY_ADVISE and --emit-symbol-map)
Asyncify's advice names the functions that can sleep; the WebAssembly's element section names
every function that a pointer can reach. When they meet, the build fails and the page, which
would break at its first sleep there, is removed."""
import os
import re
import subprocess
import sys


def leb(data, i):
    """An unsigned LEB128 number at data[i] and the index after it."""
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def skip_expression(data, i):
    """The index after a constant expression (i32.const, global.get, ref.func), its end too."""
    while data[i] != 0x0B:
        opcode = data[i]
        i += 1
        if opcode in (0x41, 0x42, 0x23, 0xD2):
            _, i = leb(data, i)
        elif opcode == 0xD0:
            i += 1  # ref.null's type
        else:
            raise ValueError(f"an element expression with opcode {opcode:#x}")
    return i + 1


def table_functions(wasm):
    """The indices of the functions that the module's element segments put in a table."""
    data = open(wasm, "rb").read()
    i = 8
    found = set()
    while i < len(data):
        section = data[i]
        size, i = leb(data, i + 1)
        end = i + size
        if section == 9:
            count, i = leb(data, i)
            for _ in range(count):
                flags, i = leb(data, i)
                if flags & 2 and not flags & 1:
                    _, i = leb(data, i)  # the table
                if not flags & 1:
                    i = skip_expression(data, i)  # the offset
                if flags & 3:
                    i += 1  # the element kind or type
                n, i = leb(data, i)
                for _ in range(n):
                    if not flags & 4:
                        index, i = leb(data, i)
                        found.add(index)
                        continue
                    if data[i] == 0xD2:  # ref.func INDEX
                        found.add(leb(data, i + 1)[0])
                    i = skip_expression(data, i)
        i = end
    return found


def main(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sleepers = set()
    for line in run.stdout.splitlines():
        advice = re.match(r"\[asyncify\] (\S+) (can change the state|is an import)", line)
        if advice:
            sleepers.add(advice.group(1))
        else:
            print(line)
    if run.returncode != 0:
        return run.returncode
    page = command[command.index("-o") + 1]
    stem = os.path.splitext(page)[0]
    names = {}
    for line in open(page + ".symbols"):
        index, _, name = line.rstrip("\n").partition(":")
        names[int(index)] = name
    reachable = sorted(names.get(i, f"#{i}") for i in table_functions(stem + ".wasm"))
    wrong = [name for name in reachable if name in sleepers]
    if not wrong:
        return 0
    for suffix in (".html", ".js", ".wasm", ".html.symbols"):
        if os.path.exists(stem + suffix):
            os.remove(stem + suffix)
    print(f"sleep_path.py: {', '.join(wrong)} can sleep and can be called through a pointer, "
          "which ASYNCIFY_IGNORE_INDIRECT does not instrument: make that sleep a direct call "
          "or leave the function out of the analysis (ASYNCIFY_REMOVE)", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
