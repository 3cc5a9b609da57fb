#!/usr/bin/env python3
"""Include cycles among the modules of stub/ and among its folders, and includes against the
order of the folders.

A module is a header and its sources: Foo.h, Foo.cpp and the system variants Foo_win.cpp and
Foo_posix.cpp; unit tests (Foo_test.cpp) are left out, nothing includes them. Module A depends on
module B when a file of A includes B's header; a folder depends on another when one of its
modules does. Every group of modules (or folders) that reach each other is one cycle. The folders stand in one order, util at
the bottom and core at the top; a folder includes only from the folders below it.

    scripts/include-cycles.py [STUB_DIR]

Prints each cycle and each include against the order, and the count of each kind; exit code 1
when there is any.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
VARIANT = re.compile(r'_(win|posix)$')
ORDER = ["util", "lang", "package", "dialogs", "web", "folders", "launcher", "agent", "core"]


def module_of(path):
    return VARIANT.sub("", path.stem)


def read_modules(stub):
    """module name -> (folder, files); headers by file name -> module name."""
    modules = defaultdict(lambda: [None, []])
    headers = {}
    for path in sorted(stub.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.stem.endswith("_test"):
            continue
        name = module_of(path)
        modules[name][0] = path.parent.relative_to(stub).as_posix()
        modules[name][1].append(path)
        if path.suffix == ".h":
            headers[path.name] = name
    return modules, headers


def module_graph(modules, headers):
    graph = defaultdict(set)
    for name, (_, files) in modules.items():
        graph[name]
        for path in files:
            for header in INCLUDE.findall(path.read_text(errors="replace")):
                target = headers.get(Path(header).name)
                if target and target != name:
                    graph[name].add(target)
    return graph


def folder_graph(graph, modules):
    folders = defaultdict(set)
    for name, targets in graph.items():
        here = modules[name][0]
        folders[here]
        for target in targets:
            if modules[target][0] != here:
                folders[here].add(modules[target][0])
    return folders


def strongly_connected(graph):
    """Tarjan's algorithm, iteratively; the groups of more than one node."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, targets = work[-1]
            for target in targets:
                if target not in index:
                    index[target] = low[target] = counter
                    counter += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph[target]))))
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        group.append(member)
                        if member == node:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))
    return groups


def report(kind, graph):
    groups = strongly_connected(graph)
    for group in groups:
        members = set(group)
        edges = [f"{a} -> {b}" for a in group for b in sorted(graph[a]) if b in members]
        print(f"{kind} cycle: {', '.join(group)}  ({'; '.join(edges)})")
    print(f"{kind} cycles: {len(groups)}")
    return len(groups)


def report_upward(folders):
    upward = [(a, b) for a in sorted(folders) for b in sorted(folders[a])
              if a in ORDER and b in ORDER and ORDER.index(b) > ORDER.index(a)]
    for a, b in upward:
        print(f"include against the order: {a} -> {b}")
    print(f"includes against the order: {len(upward)}")
    return len(upward)


def main():
    stub = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "stub")
    modules, headers = read_modules(stub)
    graph = module_graph(modules, headers)
    folders = folder_graph(graph, modules)
    found = report("module", graph) + report("folder", folders) + report_upward(folders)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
