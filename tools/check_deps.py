#!/usr/bin/env python3
"""Fails when a build used a system file that tools/install_deps.sh does not bring.

Every header in `ninja -t deps`, the package configuration files under each
*_DIR that CMakeCache.txt names and the programs it names, and every library on
the link lines have to belong, by dpkg -S, to a package in the Depends closure
of the packages the script names and of the essential ones; recommends do not
count, as the script installs without them. Usage: check_deps.py BUILD_DIR
"""

import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
LIBRARY = re.compile(r"\.so(\.[0-9.]+)?$|\.a$")


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def outside(path, build):
    path = os.path.normpath(path)
    return os.path.isabs(path) and not path.startswith((SOURCE + os.sep, build + os.sep))


def header_files(build):
    lines = run(["ninja", "-C", build, "-t", "deps"]).splitlines()
    return {os.path.normpath(line.strip()) for line in lines if line.startswith(" ") and line.strip()}


def cache_files(build):
    """The package configuration files under each *_DIR and the programs the
    cache names; libraries it found count only once they are linked."""
    files = set()
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as cache:
        for line in cache:
            entry = re.match(r"([A-Za-z0-9_.+-]+):([A-Z]+)=(.*)", line.rstrip("\n"))
            if not entry:
                continue
            name, _, value = entry.groups()
            for item in value.split(";"):
                if name.endswith("_DIR") and os.path.isdir(item):
                    files.update(glob.glob(os.path.join(item, "*onfig.cmake")))
                elif os.path.isfile(item) and os.access(item, os.X_OK) and not LIBRARY.search(item):
                    files.add(item)
    return files


def link_files(build):
    files = set()
    for ninja_file in glob.glob(os.path.join(build, "**", "*.ninja"), recursive=True):
        with open(ninja_file, encoding="utf-8", errors="replace") as text:
            for line in text:
                if not line.startswith("  LINK_LIBRARIES = "):
                    continue
                for item in line.split("=", 1)[1].split():
                    if item.startswith("-l"):
                        for suffix in (".so", ".a"):
                            found = run(["c++", "-print-file-name=lib" + item[2:] + suffix]).strip()
                            if os.path.isabs(found):
                                files.add(found)
                                break
                    elif os.path.isfile(item):
                        files.add(item)
    return files


def names_of(path):
    """The names dpkg may know a file by, best first: its own, its twin on a
    merged /usr, then the file a link ends at (for links the system made, such
    as /usr/bin/c++)."""
    names = []
    for name in (path, os.path.realpath(path)):
        names.append(name)
        for top in ("/bin/", "/sbin/", "/lib/", "/lib64/"):
            if name.startswith(top):
                names.append("/usr" + name)
            elif name.startswith("/usr" + top):
                names.append(name[len("/usr") :])
    return list(dict.fromkeys(names))


def owners(paths):
    """Package names by path, from one dpkg -S for all of them."""
    found = {}
    if not paths:
        return found
    result = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True)
    for line in result.stdout.splitlines():
        if line.startswith("diversion ") or ": " not in line:
            continue
        packages, path = line.split(": ", 1)
        names = {p.strip().split(":")[0] for p in packages.split(",")}
        found.setdefault(path, set()).update(names)
    return found


def essential():
    """Packages every Debian system has, which no list needs to name."""
    lines = run(["dpkg-query", "-W", "-f", "${Package} ${Essential}\n"]).splitlines()
    return [line.split()[0] for line in lines if line.endswith(" yes")]


def closure(packages):
    text = run(
        ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts", "--no-breaks",
         "--no-replaces", "--no-enhances", *packages]
    )
    # Unindented lines are the packages reached; a virtual name's providers
    # follow its dependency line, indented further, and are reached as well.
    names = set()
    for line in text.splitlines():
        if not line.startswith("  ") or line.startswith("    "):
            names.add(line.strip().strip("<>").split(":")[0])
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    packages = run([os.path.join(HERE, "install_deps.sh"), "--list"]).split()
    reached = closure(packages + essential())
    used = sorted(
        os.path.normpath(f) for f in header_files(build) | cache_files(build) | link_files(build) if outside(f, build)
    )
    aliases = {path: names_of(path) for path in used}
    known = owners(sorted({name for names in aliases.values() for name in names}))
    missing = {}
    unowned = []
    for path in used:
        found = next((known[name] for name in aliases[path] if name in known), set())
        if not found:
            unowned.append(path)
        elif not found & reached:
            missing.setdefault(" or ".join(sorted(found)), []).append(path)
    for package, paths in sorted(missing.items()):
        print(f"missing package: {package}, for {len(paths)} file(s):")
        for path in paths[:5]:
            print(f"    {path}")
    for path in unowned:
        print(f"no package holds {path}")
    if missing or unowned:
        print("tools/install_deps.sh does not bring all that the build used")
        return 1
    print(f"dependencies: the {len(used)} system files the build used come from the packages it names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
