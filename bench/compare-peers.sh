#!/usr/bin/env bash
# Whole-program comparison with the command-line duplicate finders jdupes and rdfind.
#
# Makes the trees, runs Geminor's unattended scan (-project:... -xml:... -exit) and the peers on each
# in turn (warm page cache, one warm-up run each, then ROUNDS rounds Geminor/peer/Geminor/peer...),
# checks that every program finds the same duplicate groups by device and inode, and prints the
# median wall times and the median of the round-by-round ratios (lower is better for Geminor).
#
# Usage: bench/compare-peers.sh [options]
#   --program PATH     the geminor binary (default build/release/bin/geminor)
#   --rounds N         timed rounds per workload (default 3)
#   --files N          files in the small-file tree (default 20000; 1000000 for the big comparison)
#   --tail-files N     equal-size files that differ only in their last bytes (default 60)
#   --tail-mb N        their size in MB (default 20)
#   --pair-files N     big files forming equal pairs (default 40)
#   --pair-mb N        their size in MB (default 50)
#   --hash N           Geminor's hash type: 0 CRC32, 1 MD5, 2 Adler-32, 3 SHA-1 (default 0)
#   --only LIST        comma-separated workloads among small,tail,pairs,empty,usr (default: all but usr)
#   --usr              also scan /usr (read-only; nothing is made there)
#   --workdir DIR      where the trees are made (default a new folder under $TMPDIR or /tmp), removed at the end
#   --keep             keep the trees afterwards
# jdupes and rdfind come from Debian: the script installs them when it runs as root, else it skips
# the peers it cannot find. Peak memory is each program's largest resident size (from wait4); it
# cannot read below the size of this script's own interpreter (about 15 MB), which shares memory
# with the child until it starts the program (trees are made and reports read in child processes).
set -euo pipefail
cd "$(dirname "$0")/.."

program=build/release/bin/geminor
rounds=3
files=20000
tail_files=60
tail_mb=20
pair_files=40
pair_mb=50
hash_type=0
only="small,tail,pairs,empty"
workdir=""
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --tail-files) tail_files=$2; shift 2 ;;
    --tail-mb) tail_mb=$2; shift 2 ;;
    --pair-files) pair_files=$2; shift 2 ;;
    --pair-mb) pair_mb=$2; shift 2 ;;
    --hash) hash_type=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --usr) only="$only,usr"; shift ;;
    --workdir) workdir=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
[[ -x "$program" ]] || { echo "no program at $program (build it first)" >&2; exit 1; }
program=$(realpath "$program")

for peer in jdupes rdfind; do
  if ! command -v "$peer" >/dev/null && [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "installing $peer ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$peer" >/dev/null 2>&1 ||
      { apt-get update -qq >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$peer" >/dev/null 2>&1; } || true
  fi
  command -v "$peer" >/dev/null || echo "$peer is not installed: its column stays empty" >&2
done

if [[ -z "$workdir" ]]; then
  workdir=$(mktemp -d "${TMPDIR:-/tmp}/geminor-peers.XXXXXX")
else
  mkdir -p "$workdir"
fi
if [[ $keep -eq 0 ]]; then trap 'rm -rf "$workdir"' EXIT; fi

exec python3 - "$program" "$workdir" "$rounds" "$files" "$tail_files" "$tail_mb" "$pair_files" "$pair_mb" \
  "$hash_type" "$only" <<'PY'
import os, re, shutil, statistics, sys, time

(program, work, rounds, files, tail_files, tail_mb, pair_files, pair_mb, hash_type, only) = sys.argv[1:]
rounds, files, tail_files, tail_mb = int(rounds), int(files), int(tail_files), int(tail_mb)
pair_files, pair_mb, hash_type = int(pair_files), int(pair_mb), int(hash_type)
workloads = [w for w in only.split(",") if w]
MB = 1 << 20

def write(path, data):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
    finally:
        os.close(fd)

def make_small(root, count):
    """count files of 1 to 4096 bytes, 1000 to a folder; one file in twenty has a twin in another folder."""
    os.makedirs(root)
    pairs = count // 20
    made = 0
    folder = None
    for i in range(count - pairs):
        if i % 1000 == 0:
            folder = os.path.join(root, "d%05d" % (i // 1000))
            os.mkdir(folder)
        size = 1 + (i * 2654435761) % 4096
        seed = b"%d:" % i
        data = (seed * (size // len(seed) + 1))[:size]
        write(os.path.join(folder, "f%07d.dat" % i), data)
        if i % 19 == 0 and made < pairs:
            twin = os.path.join(root, "t%05d" % (made // 1000))
            if made % 1000 == 0:
                os.mkdir(twin)
            write(os.path.join(twin, "c%07d.dat" % i), data)
            made += 1

def make_tail(root, count, size):
    """count files of one size that differ only in their last 8 bytes, plus 10 equal pairs among them."""
    os.makedirs(root)
    body = os.urandom(size - 8)
    for i in range(count):
        tag = i if i >= 20 else i // 2
        write(os.path.join(root, "v%04d.bin" % i), body + b"%08d" % tag)

def make_pairs(root, count, size):
    """count files of one size forming equal pairs; the pairs differ from each other in their first bytes."""
    os.makedirs(root)
    body = os.urandom(size - 8)
    for i in range(count):
        write(os.path.join(root, "p%04d.bin" % i), b"%08d" % (i // 2) + body)

def project(path, scan_path, system):
    with open(path, "w") as f:
        f.write("[General]\nVersion=1.0\n[ScanPaths]\nScanPath0=%s?1\n[FilterCriteria]\nSearchMask=*\n" % scan_path)
        f.write("SearchSystemFolders=%d\nSearchHiddenFilesFolders=%d\n" % (system, system))
        f.write("[FileMatchOptions]\nMatchFileNames=0\nMatchFileSizes=1\nMatchLastMod=0\nMatchContents=1\n")
        f.write("MatchHashType=%d\n" % hash_type)

def identity(path):
    st = os.stat(path, follow_symlinks=False)
    return (st.st_dev, st.st_ino)

def as_identities(groups):
    out = set()
    for paths in groups:
        ids = set()
        for p in paths:
            try:
                ids.add(identity(p))
            except OSError:
                pass
        if len(ids) >= 2:
            out.add(frozenset(ids))
    return out

def cdata(text):
    parts = re.findall(rb"<!\[CDATA\[(.*?)\]\]>|&#(\d+);", text, re.S)
    return b"".join(p[0] if p[0] or not p[1] else bytes([int(p[1])]) for p in parts)

def geminor_groups(report):
    data = open(report, "rb").read()
    groups = []
    for block in re.findall(rb"<DuplicateGroup>(.*?)</DuplicateGroup>", data, re.S):
        paths = []
        for dup in re.findall(rb"<Duplicate>(.*?)</Duplicate>", block, re.S):
            name = cdata(re.search(rb"<FileName>(.*?)</FileName>", dup, re.S).group(1))
            folder = cdata(re.search(rb"<Folder>(.*?)</Folder>", dup, re.S).group(1))
            paths.append(os.path.join(folder, name))
        groups.append(paths)
    return groups

def jdupes_groups(output):
    groups, current = [], []
    for line in open(output, "rb").read().split(b"\n"):
        if line:
            current.append(line)
        elif current:
            groups.append(current)
            current = []
    if current:
        groups.append(current)
    return groups

def rdfind_groups(output):
    by_id = {}
    for line in open(output, "rb"):
        if line.startswith(b"#") or not line.strip():
            continue
        fields = line.rstrip(b"\n").split(b" ", 7)
        by_id.setdefault(abs(int(fields[1])), []).append(fields[7])
    return list(by_id.values())

def run(command, env=None, stdout=None):
    """Wall seconds and peak resident MB of one run; stops the script when the command fails.
    posix_spawn does not copy this script's memory into the child, so the peak is the program's own."""
    err_path = os.path.join(work, "stderr.txt")
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_OPEN, 2, err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, env if env is not None else os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit("%s failed with %d: %s" % (command[0], code, open(err_path, errors="replace").read()[-2000:]))
    return wall, usage.ru_maxrss / 1024.0

env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GEMINOR_CONFIG_DIR=os.path.join(work, "config"),
           GEMINOR_HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR=os.path.join(work, "home"))
for d in ("config", "home"):
    os.makedirs(os.path.join(work, d), mode=0o700, exist_ok=True)

have_jdupes = shutil.which("jdupes") is not None
have_rdfind = shutil.which("rdfind") is not None
rows = []
print("%d cores; %d rounds per workload; Geminor hash type %d" % (os.cpu_count(), rounds, hash_type))
for workload in workloads:
    tree = "/usr" if workload == "usr" else os.path.join(work, workload)
    t0 = time.time()
    makers = {"small": (make_small, files), "tail": (make_tail, tail_files, tail_mb * MB),
              "pairs": (make_pairs, pair_files, pair_mb * MB), "empty": (os.makedirs,)}
    if workload in makers:
        # Made in a child process, so that this script stays small and the peaks it reads stay the programs' own.
        maker, *args = makers[workload]
        pid = os.fork()
        if pid == 0:
            maker(tree, *args)
            os._exit(0)
        if os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]) != 0:
            raise SystemExit("the %s tree could not be made" % workload)
    elif workload != "usr":
        raise SystemExit("unknown workload " + workload)
    if workload != "usr":
        print("%s: tree made in %.1f s" % (workload, time.time() - t0), flush=True)
    gmr = os.path.join(work, workload + ".gmr")
    project(gmr, tree, 1 if workload == "usr" else 0)
    report = os.path.join(work, workload + ".xml")
    commands = {"geminor": ([program, "-project:" + gmr, "-xml:" + report, "-exit"], env, None)}
    if have_jdupes:
        commands["jdupes"] = (["jdupes", "-rHq", tree], None, os.path.join(work, workload + ".jdupes"))
    if have_rdfind:
        rd = os.path.join(work, workload + ".rdfind")
        commands["rdfind"] = (["rdfind", "-outputname", rd, "-makeresultsfile", "true", "-dryrun", "true", tree],
                              None, None)
    times = {name: [] for name in commands}
    peaks = {name: 0.0 for name in commands}
    for name, (command, cenv, out) in commands.items():
        run(command, cenv, out)  # warm-up: page cache and the peer's first-run costs
    for _ in range(rounds):
        for name, (command, cenv, out) in commands.items():
            wall, peak = run(command, cenv, out)
            times[name].append(wall)
            peaks[name] = max(peaks[name], peak)

    # Compared in a child process too: a big report read here would raise the floor of the peaks measured next.
    reader, writer = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        found = {"geminor": as_identities(geminor_groups(report))}
        if have_jdupes:
            found["jdupes"] = as_identities(jdupes_groups(commands["jdupes"][2]))
        if have_rdfind:
            found["rdfind"] = as_identities(rdfind_groups(rd))
        verdict = ["%d" % len(found["geminor"])]
        verdict += ["%s=%d" % (name, groups == found["geminor"]) for name, groups in found.items() if name != "geminor"]
        os.write(writer, " ".join(verdict).encode())
        os._exit(0)
    os.close(writer)
    verdict = os.read(reader, 4096).decode().split()
    os.close(reader)
    os.waitpid(pid, 0)
    group_count = int(verdict[0])
    same = {name: flag == "1" for name, flag in (item.split("=") for item in verdict[1:])}
    median = {name: statistics.median(t) for name, t in times.items()}
    ratio = {}
    for name in times:
        if name != "geminor":
            ratio[name] = statistics.median(g / p for g, p in zip(times["geminor"], times[name]))
    rows.append((workload, group_count, median, ratio, same, peaks))
    if workload != "usr" and os.path.isdir(tree):
        shutil.rmtree(tree)

print()
print("%-7s %7s %10s %10s %10s %14s %14s %22s" % ("tree", "groups", "geminor s", "jdupes s", "rdfind s",
                                                  "geminor/jdupes", "geminor/rdfind", "peak MB (gem/jd/rd)"))
mismatch = False
for workload, groups, median, ratio, same, peaks in rows:
    def cell(name, fmt, table):
        return fmt % table[name] if name in table else "-"
    checks = ",".join("%s %s" % (n, "same" if s else "DIFFERENT") for n, s in same.items())
    mismatch = mismatch or not all(same.values())
    print("%-7s %7d %10.3f %10s %10s %14s %14s %22s  %s" % (
        workload, groups, median["geminor"], cell("jdupes", "%.3f", median), cell("rdfind", "%.3f", median),
        cell("jdupes", "%.2f", ratio), cell("rdfind", "%.2f", ratio),
        "/".join("%.0f" % peaks[n] if n in peaks else "-" for n in ("geminor", "jdupes", "rdfind")), checks))
sys.exit(1 if mismatch else 0)
PY
