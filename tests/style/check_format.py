#!/usr/bin/env python3
"""The C++ lines a change touched follow the repository's .clang-format.

Usage: check_format.py <source dir>

The change is everything since the branch left main (the merge base with `main` or
`origin/main`), else the last commit, else (a clone of one commit) only what is not yet
committed. Only the touched lines are held to the format, so a small change never has to
reformat a whole older file; a moved file whose text is unchanged touches no line.
Exit status: 0 in form, 1 with the differences printed, 77 when it cannot check here
(no clang-format, no git history).
"""
import difflib
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
EXTENSIONS = ('*.c', '*.cc', '*.cpp', '*.cxx', '*.h', '*.hh', '*.hpp')
root = os.path.abspath(sys.argv[1])


def git(*args):
    # CI may run as another user than the checkout's owner; git would then refuse the folder.
    return subprocess.run(['git', '-c', 'safe.directory=' + root, '-C', root, *args],
                          capture_output=True, text=True)


def base_commit():
    if os.environ.get('ZARVIO_STYLE_BASE'):
        return os.environ['ZARVIO_STYLE_BASE']
    head = git('rev-parse', 'HEAD').stdout.strip()
    for ref in ('main', 'origin/main'):
        found = git('merge-base', 'HEAD', ref)
        if found.returncode == 0 and found.stdout.strip() != head:
            return found.stdout.strip()
    parent = git('rev-parse', '--verify', '-q', 'HEAD~')
    return parent.stdout.strip() if parent.returncode == 0 else head


def touched_lines(base):
    """{path: [(first, last), ...]} of the lines added or changed since base, working tree included."""
    diff = git('diff', '-U0', '-M', '--no-color', '--no-ext-diff', '--diff-filter=AMR', base, '--', *EXTENSIONS)
    if diff.returncode != 0:
        sys.exit(f'style: git diff failed: {diff.stderr.strip()}')
    ranges, path = {}, None
    for line in diff.stdout.splitlines():
        if line.startswith('+++ '):
            path = line[6:] if line.startswith('+++ b/') else None
        elif line.startswith('@@') and path:
            found = re.match(r'@@ -\S+ \+(\d+)(?:,(\d+))? @@', line)
            first, count = int(found.group(1)), int(found.group(2) or 1)
            if count:
                ranges.setdefault(path, []).append((first, first + count - 1))
    return ranges


def main():
    formatter = shutil.which('clang-format-14') or shutil.which('clang-format')
    if not formatter:
        print('style: no clang-format-14 here (scripts/setup installs it)')
        return SKIP
    if git('rev-parse', '--verify', '-q', 'HEAD').returncode != 0:
        print('style: not a git checkout with a commit: nothing to compare with')
        return SKIP
    base = base_commit()
    ranges = touched_lines(base)
    print(f'style: {len(ranges)} changed file(s) since {base[:12]}')
    failed = []
    for path, spans in sorted(ranges.items()):
        full = os.path.join(root, path)
        with open(full, encoding='utf-8') as file:
            text = file.read()
        lines = [f'--lines={first}:{last}' for first, last in spans]
        formatted = subprocess.run([formatter, '--style=file', *lines, full],
                                   capture_output=True, text=True, check=True).stdout
        if formatted != text:
            failed.append(path)
            sys.stdout.writelines(difflib.unified_diff(text.splitlines(True), formatted.splitlines(True),
                                                       'a/' + path, 'b/' + path))
    if failed:
        print(f'style: {len(failed)} file(s) out of form; "git clang-format-14 {base[:12]}" formats just the changed lines')
        return 1
    return 0


sys.exit(main())
