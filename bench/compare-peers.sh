#!/usr/bin/env bash
# Whole-program comparison with the command-line duplicate finders jdupes and rdfind.
#
# Makes the trees, runs Geminor's unattended scan (-project:... -xml:... -exit) and the peers on each
# in turn (warm page cache unless --cold, one warm-up run each, then ROUNDS rounds Geminor/peer/Geminor/peer... for
# every processor count of --cores), checks that every program finds the same duplicate groups by device
# and inode, and prints each workload's table as soon as it is measured, before its tree is removed:
# median wall and CPU times, the median of the round-by-round ratios with their range (lower is better
# for Geminor), peak memory and the bytes each program had the disk read (its file-system input). Ctrl+C prints
# what was measured so far, then removes the trees.
#
# Usage: bench/compare-peers.sh [options]
#   --program PATH     the geminor binary (default build/release/bin/geminor)
#   --rounds N         timed rounds per workload and processor count (default 3)
#   --files N          files in the small-file and one-size trees (default 20000; 1000000 for the big comparison)
#   --tail-files N     equal-size files that differ only in their last bytes (default 60)
#   --tail-mb N        their size in MB (default 20)
#   --pair-files N     big files forming equal pairs (default 40)
#   --pair-mb N        their size in MB (default 50)
#   --hash N           Geminor's hash type: 0 CRC32, 1 MD5, 2 Adler-32, 3 SHA-1 (default 0)
#   --photos N         files in the photo-like tree (default 5000)
#   --only LIST        comma-separated workloads among small,onesize,tail,pairs,photos,empty,usr
#                      (default: all but photos and usr)
#   --cores LIST       comma-separated processor counts, "all" for no pinning (default all,1,2); a count N
#                      runs every program under taskset on the first N processors this script may use
#   --usr              also scan /usr (read-only; nothing is made there)
#   --workdir DIR      where the trees are made (default a new folder under $TMPDIR or /tmp); what the
#                      script made there is removed at the end
#   --cold             drop the tree's files from the page cache before every timed run (posix_fadvise
#                      DONTNEED on each file), so that each program reads them from the disk; with --usr this
#                      drops the shared libraries under /usr too, which the programs then load from the disk
#   --keep             keep the trees and reports afterwards
#   -h, --help         this text
# Workloads: small = files of 1 to 4096 bytes, 1000 a folder, one in twenty with a twin; onesize = files of
# 17 bytes, 1000 a folder, in pairs (file i and file i + N/2 hold the same bytes; --files 1000000 makes the
# million-file tree of 500,000 pairs); tail = equal-size files that differ only in their last 8 bytes;
# pairs = big files in equal pairs; photos = files of 1 to 8 MB, 500 a folder, with a shared header like a
# camera's, one in ten a copy of an earlier one in a backup folder (a file whose size no other file has is
# never read by any of the programs, so its middle is left sparse to spare the disk; about 5 GB are written);
# empty = an empty folder (start-up and exit); usr = /usr.
# jdupes and rdfind come from Debian: the script installs them when it runs as root, else it skips
# the peers it cannot find. Peak memory is each program's largest resident size (from wait4, as
# /usr/bin/time -v reports it); it cannot read below the size of this script's own interpreter (about
# 15 MB), which shares memory with the child until it starts the program (trees are made and reports read
# in child processes). A pinned run starts through taskset, which adds one exec (about a millisecond).
set -euo pipefail
cd "$(dirname "$0")/.."

program=build/release/bin/geminor
rounds=3
files=20000
tail_files=60
tail_mb=20
pair_files=40
pair_mb=50
photos=5000
hash_type=0
only="small,onesize,tail,pairs,empty"
cores="all,1,2"
workdir=""
keep=0
cold=0
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --usr) only="$only,usr"; shift ;;
    --keep) keep=1; shift ;;
    --cold) cold=1; shift ;;
    --program|--rounds|--files|--tail-files|--tail-mb|--pair-files|--pair-mb|--photos|--hash|--only|--cores|--workdir)
      [[ $# -ge 2 ]] || { echo "$1 needs a value (see --help)" >&2; exit 2; }
      case "$1" in
        --program) program=$2 ;;
        --rounds) rounds=$2 ;;
        --files) files=$2 ;;
        --tail-files) tail_files=$2 ;;
        --tail-mb) tail_mb=$2 ;;
        --pair-files) pair_files=$2 ;;
        --pair-mb) pair_mb=$2 ;;
        --photos) photos=$2 ;;
        --hash) hash_type=$2 ;;
        --only) only=$2 ;;
        --cores) cores=$2 ;;
        --workdir) workdir=$2 ;;
      esac
      shift 2 ;;
    *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
for number in "$rounds" "$files" "$tail_files" "$tail_mb" "$pair_files" "$pair_mb" "$photos" "$hash_type"; do
  [[ "$number" =~ ^[0-9]+$ ]] || { echo "not a number: $number (see --help)" >&2; exit 2; }
done
[[ $rounds -ge 1 ]] || { echo "--rounds must be at least 1" >&2; exit 2; }
[[ $hash_type -le 3 ]] || { echo "--hash must be 0 to 3" >&2; exit 2; }
[[ $tail_mb -ge 1 && $pair_mb -ge 1 ]] || { echo "--tail-mb and --pair-mb must be at least 1" >&2; exit 2; }
for workload in ${only//,/ }; do
  [[ "$workload" =~ ^(small|onesize|tail|pairs|photos|empty|usr)$ ]] || { echo "unknown workload $workload (see --help)" >&2; exit 2; }
done
for count in ${cores//,/ }; do
  [[ "$count" == all || "$count" =~ ^[1-9][0-9]*$ ]] || { echo "not a processor count: $count (see --help)" >&2; exit 2; }
  [[ "$count" == all ]] || command -v taskset >/dev/null || { echo "taskset is needed for --cores $count" >&2; exit 1; }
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

made_workdir=0
if [[ -z "$workdir" ]]; then
  workdir=$(mktemp -d "${TMPDIR:-/tmp}/geminor-peers.XXXXXX")
  made_workdir=1
else
  mkdir -p "$workdir"
fi
workdir=$(realpath "$workdir")

# The comparison removes what it made itself (after printing), also when it is stopped.
exec python3 - "$program" "$workdir" "$rounds" "$files" "$tail_files" "$tail_mb" "$pair_files" "$pair_mb" \
  "$photos" "$hash_type" "$only" "$cores" "$keep" "$made_workdir" "$cold" <<'PY'
import os, re, shutil, signal, statistics, subprocess, sys, time

(program, work, rounds, files, tail_files, tail_mb, pair_files, pair_mb, photos, hash_type, only, cores, keep,
 made_workdir, cold) = sys.argv[1:]
rounds, files, tail_files, tail_mb = int(rounds), int(files), int(tail_files), int(tail_mb)
pair_files, pair_mb, photos, hash_type = int(pair_files), int(pair_mb), int(photos), int(hash_type)
keep, made_workdir, cold = keep == "1", made_workdir == "1", cold == "1"
workloads = [w for w in only.split(",") if w]
core_counts = [c for c in cores.split(",") if c]
allowed = sorted(os.sched_getaffinity(0))
MB = 1 << 20

class Interrupted(Exception):
    """Ctrl+C or SIGTERM: stop measuring, print what was measured, then clean up."""

class RunFailed(Exception):
    """A program ended with an error: the figures measured so far still count."""

interrupted = False
child = 0  # the process being waited for, stopped with the script

def on_signal(number, frame):
    global interrupted
    interrupted = True
    if child:
        try:
            os.kill(child, signal.SIGTERM)
        except ProcessLookupError:
            pass

signal.signal(signal.SIGINT, on_signal)
signal.signal(signal.SIGTERM, on_signal)

def check_interrupted():
    if interrupted:
        raise Interrupted()

def in_child(work_fn):
    """Runs work_fn in a forked child that a stop ends at once; answers its exit code."""
    global child
    check_interrupted()
    pid = os.fork()
    if pid == 0:
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        try:
            work_fn()
        except BaseException as error:
            print(error, file=sys.stderr)
            os._exit(1)
        os._exit(0)
    child = pid
    try:
        status = os.waitpid(pid, 0)[1]
    finally:
        child = 0
    check_interrupted()
    return os.waitstatus_to_exitcode(status)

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

def make_onesize(root, count):
    """count files of 17 bytes, 1000 to a folder, in pairs: file i and file i + count/2 (another folder) are equal."""
    os.makedirs(root)
    half = count // 2
    folder = None
    for i in range(count):
        if i % 1000 == 0:
            folder = os.path.join(root, "d%05d" % (i // 1000))
            os.mkdir(folder)
        n = i % half if i < 2 * half else i  # an odd count leaves the last file without a twin
        write(os.path.join(folder, "f%07d" % i), b"%016d\n" % n)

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

def make_photos(root, count):
    """count files of 1 to 8 MB, 500 a folder, that start with one camera's header; one in ten is a copy of an
    earlier file, in a backup folder. Only files that share their size are read, so the others are sparse
    between their first and last 64 KiB."""
    import random
    rng = random.Random(1)
    pool = os.urandom(8 * MB)
    pool += pool  # a file's content is the pool from its start on, so two files are alike only when copied
    header = b"\xff\xd8\xff\xe1" + os.urandom(8 * 1024)
    plan = []  # (path, size, start in the pool)
    for i in range(count):
        if i % 10 == 9 and plan:
            _, size, start = plan[rng.randrange(len(plan))]
            plan.append((os.path.join("backup", "IMG_%05d.JPG" % i), size, start))
        else:
            folder = os.path.join("DCIM", "%03dCAMERA" % (100 + i // 500))
            plan.append((os.path.join(folder, "IMG_%05d.JPG" % i), rng.randint(MB, 8 * MB), rng.randrange(8 * MB)))
    sharing = {}
    for _, size, _ in plan:
        sharing[size] = sharing.get(size, 0) + 1
    edge = 64 * 1024
    for path, size, start in plan:
        path = os.path.join(root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = header + b"%08d" % start + pool[start:start + size - len(header) - 8]
        if sharing[size] > 1:
            write(path, data)
            continue
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        try:
            os.pwrite(fd, data[:edge], 0)
            os.pwrite(fd, data[-edge:], size - edge)
        finally:
            os.close(fd)

MAKERS = {"small": (make_small, files), "onesize": (make_onesize, files),
          "tail": (make_tail, tail_files, tail_mb * MB), "pairs": (make_pairs, pair_files, pair_mb * MB),
          "photos": (make_photos, photos),
          "empty": (os.makedirs,)}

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

def drop_from_cache(tree):
    """Drops the page cache of every regular file under `tree` (in a child: the walk of a big tree would
    raise the floor of the peaks measured next). Files that cannot be opened stay as they are."""
    def drop():
        for folder, _, names in os.walk(tree):
            for name in names:
                try:
                    fd = os.open(os.path.join(folder, name), os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY)
                except OSError:
                    continue
                try:
                    # Pages still to be written (a tree just made) are not dropped: they are written first.
                    os.fdatasync(fd)
                    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
                except OSError:
                    pass
                finally:
                    os.close(fd)
    if in_child(drop) != 0:
        raise RunFailed("the page cache of %s could not be dropped" % tree)

def run(command, env=None, stdout=None):
    """Wall seconds, CPU seconds, peak resident MB and MB read from the disk (file-system input) of one run.
    posix_spawn does not copy this script's memory into the child, so the peak is the program's own."""
    global child
    err_path = os.path.join(work, "stderr.txt")
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_OPEN, 2, err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    check_interrupted()
    start = time.perf_counter()
    child = os.posix_spawnp(command[0], command, env if env is not None else os.environ, file_actions=actions)
    try:
        _, status, usage = os.wait4(child, 0)
    finally:
        child = 0
    wall = time.perf_counter() - start
    check_interrupted()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RunFailed("%s failed with %d: %s" % (" ".join(command), code,
                                                   open(err_path, errors="replace").read()[-2000:]))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, usage.ru_inblock * 512 / 1e6

def pinned(command, count):
    """The command run on the first `count` processors this script may use ("all": not pinned)."""
    if count == "all":
        return command
    return ["taskset", "-c", ",".join(str(c) for c in allowed[:int(count)])] + command

def compare_groups(commands, report, rd):
    """Reads the reports in a child process (a big report read here would raise the floor of the peaks
    measured next); answers the number of Geminor's groups and, per peer, whether its groups are the same."""
    reader, writer = os.pipe()
    def compare():
        os.close(reader)
        found = {"geminor": as_identities(geminor_groups(report))}
        if "jdupes" in commands:
            found["jdupes"] = as_identities(jdupes_groups(commands["jdupes"][2]))
        if "rdfind" in commands:
            found["rdfind"] = as_identities(rdfind_groups(rd))
        verdict = ["%d" % len(found["geminor"])]
        verdict += ["%s=%d" % (name, groups == found["geminor"]) for name, groups in found.items() if name != "geminor"]
        os.write(writer, " ".join(verdict).encode())
    try:
        code = in_child(compare)
        os.close(writer)
        writer = -1
        verdict = os.read(reader, 4096).decode().split()
    finally:
        os.close(reader)
        if writer >= 0:
            os.close(writer)
    if code != 0 or not verdict:
        raise RunFailed("the reports could not be compared")
    return int(verdict[0]), {name: flag == "1" for name, flag in (item.split("=") for item in verdict[1:])}

NAMES = ("geminor", "jdupes", "rdfind")
HEADER = "%-8s %5s %7s %9s %9s %9s %19s %19s %17s %17s %17s  %s" % (
    "tree", "cores", "groups", "geminor s", "jdupes s", "rdfind s", "gem/jd (range)", "gem/rd (range)",
    "CPU s gem/jd/rd", "peak MB gem/jd/rd", "disk MB gem/jd/rd", "groups by device and inode")

def format_row(row):
    times, cpu, peaks, disk, same = row["times"], row["cpu"], row["peaks"], row["disk"], row["same"]
    def median(table, name, fmt):
        return fmt % statistics.median(table[name]) if table.get(name) else "-"
    def ratio(name):
        if not times.get(name) or not times.get("geminor"):
            return "-"
        ratios = [g / p for g, p in zip(times["geminor"], times[name])]
        return "%.2f (%.2f-%.2f)" % (statistics.median(ratios), min(ratios), max(ratios))
    if same is None:
        checks = "not checked (%d of %d rounds)" % (len(times["geminor"]), rounds)
    else:
        checks = ",".join("%s %s" % (n, "same" if s else "DIFFERENT") for n, s in same.items()) or "-"
    return "%-8s %5s %7s %9s %9s %9s %19s %19s %17s %17s %17s  %s" % (
        row["workload"], row["cores"], "-" if row["groups"] is None else row["groups"],
        median(times, "geminor", "%.3f"), median(times, "jdupes", "%.3f"), median(times, "rdfind", "%.3f"),
        ratio("jdupes"), ratio("rdfind"),
        "/".join(median(cpu, n, "%.2f") for n in NAMES),
        "/".join("%.0f" % peaks[n] if n in peaks else "-" for n in NAMES),
        "/".join(median(disk, n, "%.0f") for n in NAMES), checks)

def print_table(rows):
    print(HEADER)
    for row in rows:
        print(format_row(row))
    sys.stdout.flush()

made = []  # what this script made in the work folder, removed at the end

def remove(path):
    """Removes a tree this script made (rm is several times faster than shutil on a million files)."""
    global child
    if not os.path.lexists(path):
        return
    proc = subprocess.Popen(["rm", "-rf", "--", path])
    child = proc.pid
    try:
        proc.wait()
    finally:
        child = 0

def clean_up():
    if keep:
        print("trees and reports kept in %s" % work)
        return
    global interrupted
    interrupted = False  # a second stop ends the removal, not the figures (they are printed)
    for path in made:
        if interrupted:
            break
        remove(path)
    if made_workdir and not interrupted:
        try:
            os.rmdir(work)
        except OSError:
            pass
    if interrupted:
        print("stopped while removing: what is left is in %s" % work)

env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GEMINOR_CONFIG_DIR=os.path.join(work, "config"),
           GEMINOR_HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR=os.path.join(work, "home"))
for d in ("config", "home"):
    os.makedirs(os.path.join(work, d), mode=0o700, exist_ok=True)
    made.append(os.path.join(work, d))
made.append(os.path.join(work, "stderr.txt"))

have_jdupes = shutil.which("jdupes") is not None
have_rdfind = shutil.which("rdfind") is not None
rows = []
status = 0
print("%d of %d processors allowed; cores %s; %d rounds each; Geminor hash type %d; %s page cache" % (
    len(allowed), os.cpu_count(), ",".join(core_counts), rounds, hash_type, "cold" if cold else "warm"), flush=True)
try:
    for workload in workloads:
        tree = "/usr" if workload == "usr" else os.path.join(work, workload)
        if workload != "usr":
            t0 = time.time()
            made.append(tree)
            maker, *args = MAKERS[workload]
            # Made in a child process, so that this script stays small and the peaks it reads stay the programs' own.
            if in_child(lambda: maker(tree, *args)) != 0:
                raise RunFailed("the %s tree could not be made" % workload)
            print("%s: tree made in %.1f s" % (workload, time.time() - t0), flush=True)
        gmr = os.path.join(work, workload + ".gmr")
        report = os.path.join(work, workload + ".xml")
        rd = os.path.join(work, workload + ".rdfind")
        made += [gmr, report, rd, os.path.join(work, workload + ".jdupes")]
        project(gmr, tree, 1 if workload == "usr" else 0)
        commands = {"geminor": ([program, "-project:" + gmr, "-xml:" + report, "-exit"], env, None)}
        if have_jdupes:
            commands["jdupes"] = (["jdupes", "-rHq", tree], None, os.path.join(work, workload + ".jdupes"))
        if have_rdfind:
            commands["rdfind"] = (["rdfind", "-outputname", rd, "-makeresultsfile", "true", "-dryrun", "true", tree],
                                  None, None)
        for name, (command, cenv, out) in commands.items():
            run(command, cenv, out)  # warm-up: page cache and the peer's first-run costs
        measured = []
        for count in core_counts:
            if count != "all" and int(count) > len(allowed):
                print("%s: cores %s skipped, %d processors allowed" % (workload, count, len(allowed)), flush=True)
                continue
            row = {"workload": workload, "cores": count, "groups": None, "same": None,
                   "times": {name: [] for name in commands}, "cpu": {name: [] for name in commands}, "peaks": {},
                   "disk": {name: [] for name in commands}}
            try:
                for _ in range(rounds):
                    results = {}
                    for name, (command, cenv, out) in commands.items():
                        if cold:
                            drop_from_cache(tree)
                        results[name] = run(pinned(command, count), cenv, out)
                    for name, (wall, cpu, peak, disk) in results.items():
                        row["times"][name].append(wall)
                        row["cpu"][name].append(cpu)
                        row["peaks"][name] = max(row["peaks"].get(name, 0.0), peak)
                        row["disk"][name].append(disk)
                row["groups"], row["same"] = compare_groups(commands, report, rd)
            finally:
                if row["times"]["geminor"]:
                    measured.append(row)
                    rows.append(row)
        print()
        print_table(measured)
        print()
        if workload != "usr" and not keep:
            remove(tree)
            check_interrupted()
            made.remove(tree)
except Interrupted:
    print("\nstopped: the figures measured so far", flush=True)
    status = 130
except RunFailed as error:
    print("\n%s\nthe figures measured so far" % error, flush=True)
    status = 1
if rows and (status != 0 or len(workloads) > 1):
    print("all workloads:" if status == 0 else "")
    print_table(rows)
if status == 0 and any(row["same"] and not all(row["same"].values()) for row in rows):
    status = 1
clean_up()
sys.exit(status)
PY
