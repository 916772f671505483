#!/usr/bin/env bash
# Runs ./test as a newcomer meets it: on a fresh Debian 12 (minbase, made
# with debootstrap from this machine's Debian mirror) that holds nothing of
# this machine's packages, with the committed HEAD cloned into it, as root.
# It runs in namespaces of its own: its mounts, its processes, and a network
# with nothing but loopback, so that its X servers cannot take another
# display's number. apt reaches the mirror, and only the mirror, through a
# relay on a unix socket. Exits with ./test's status.
#
#   tools/fresh-machine.sh [options] [-- ctest arguments]
#
#   --mirror URL   Debian mirror (default: this machine's apt sources)
#   --cache FILE   debootstrap's packages as a tarball: made when FILE is
#                  missing, used when it is there (the root is still new)
#   --work DIR     where the root goes (default: a new folder in /var/tmp)
#   --keep         keep the root afterwards
#
# Needs root, debootstrap, git, python3 and ip (iproute2). Takes a while:
# the first run downloads some 400 MB.
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit "${1:-0}"; }

mirror= cache= work= keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --mirror) mirror=${2:?}; shift 2 ;;
    --cache) cache=$(realpath -m "${2:?}"); shift 2 ;;
    --work) work=$(realpath -m "${2:?}"); shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) usage ;;
    --) shift; break ;;
    *) usage 2 >&2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
die() { echo "fresh-machine: $*" >&2; exit 1; }
say() { echo "fresh-machine: $*"; }

[ "$(id -u)" -eq 0 ] || die "run it as root (it makes a root file system and mounts in it)"
if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null
fi
for tool in git python3 ip unshare chroot; do
    command -v "$tool" >/dev/null || die "$tool not found"
done
head=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] \
    || say "note: changes that are not committed are not tested"

# The relay: "outside" listens on a unix socket and forwards HTTP proxy
# requests (and CONNECT) to the allowed hosts only; "inside", in the
# private network, listens on loopback and hands each connection to the
# socket. "mirrors" finds the Debian entries of this machine's apt sources.
py=$(cat <<'PY'
import glob, os, re, socket, sys, threading

def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    for s in (a, b):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

def both_ways(a, b, first=b""):
    if first:
        b.sendall(first)
    threading.Thread(target=pipe, args=(b, a), daemon=True).start()
    pipe(a, b)
    a.close(); b.close()

def outside(conn, allowed):
    try:
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 65536:
            data = conn.recv(65536)
            if not data:
                conn.close(); return
            head += data
        line = head.split(b"\r\n", 1)[0].decode("latin-1")
        method, target = line.split(" ")[:2]
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
        else:
            m = re.match(r"http://([^/:]+)(?::(\d+))?", target)
            host, port = (m.group(1), m.group(2) or "80") if m else ("", "")
        if host not in allowed:
            conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            sys.stderr.write("fresh-machine: relay refused %s\n" % line)
            conn.close(); return
        up = socket.create_connection((host, int(port)), timeout=60)
        up.settimeout(None)
        if method == "CONNECT":
            conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            head = head.split(b"\r\n\r\n", 1)[1]
        both_ways(conn, up, head)
    except (OSError, ValueError) as e:
        sys.stderr.write("fresh-machine: relay: %s\n" % e)
        conn.close()

def inside(conn, path):
    up = socket.socket(socket.AF_UNIX)
    try:
        up.connect(path)
    except OSError:
        conn.close(); return
    both_ways(conn, up)

def serve(listener, handler, arg):
    # Listening before the caller goes on: it gets the server's process id
    # once connections are taken.
    listener.listen(64)
    pid = os.fork()
    if pid:
        print(pid)
        os._exit(0)
    os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handler, args=(conn, arg), daemon=True).start()

def mirrors():
    # Debian's own entries only: signed by Debian's keyring, or, without
    # Signed-By, a mirror whose Release file apt has from Debian.
    entries = []
    for f in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        for stanza in re.split(r"\n\s*\n", open(f).read()):
            fields, key = {}, None
            for l in stanza.splitlines():
                if l.startswith("#"):
                    continue
                if l[:1] in " \t" and key:
                    fields[key] += " " + l.strip()
                elif ":" in l:
                    key, _, v = l.partition(":")
                    key = key.strip().lower(); fields[key] = v.strip()
            if fields.get("enabled", "yes").lower() == "no" or "deb" not in fields.get("types", "").split():
                continue
            for uri in fields.get("uris", "").split():
                entries.append((uri, fields.get("suites", "").split(),
                                fields.get("components", "").split(), fields.get("signed-by", "")))
    for f in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        if not os.path.exists(f):
            continue
        for l in open(f):
            m = re.match(r"\s*deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)", l)
            if m:
                opts = dict(o.split("=", 1) for o in (m.group(1) or "").split() if "=" in o)
                entries.append((m.group(2), [m.group(3)], m.group(4).split(), opts.get("signed-by", "")))
    def debian(uri, suite, signed):
        if signed:
            return "debian-archive-keyring" in signed
        name = re.sub(r"^\w+://", "", uri).rstrip("/").replace("/", "_")
        for rel in glob.glob("/var/lib/apt/lists/%s_dists_%s_*Release" % (name, suite)):
            if re.search(r"^Origin: Debian$", open(rel, errors="replace").read(), re.M):
                return True
        return False
    found = {}
    for uri, suites, comps, signed in entries:
        for suite in ("bookworm", "bookworm-security"):
            if suite in suites and "main" in comps and suite not in found and debian(uri, suite, signed):
                found[suite] = uri.rstrip("/")
    print(found.get("bookworm", ""))
    print(found.get("bookworm-security", ""))

if sys.argv[1] == "mirrors":
    mirrors()
elif sys.argv[1] == "outside":
    if os.path.exists(sys.argv[2]):
        os.unlink(sys.argv[2])
    s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[2])
    serve(s, outside, set(sys.argv[3:]))
else:
    s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", int(sys.argv[2])))
    serve(s, inside, sys.argv[3])
PY
)

security=
if [ -z "$mirror" ]; then
    { read -r mirror; read -r security; } < <(python3 -c "$py" mirrors)
    [ -n "$mirror" ] || die "no Debian 12 mirror in this machine's apt sources; give one with --mirror"
fi
[ -n "$security" ] || security=${mirror%/debian}/debian-security
hostof() { local h=${1#*://}; h=${h%%/*}; echo "${h%%:*}"; }

made_work=0
if [ -z "$work" ]; then
    work=$(mktemp -d /var/tmp/vemko2-fresh.XXXXXX)
    made_work=1
else
    mkdir -p "$work"
fi
root=$work/root
[ ! -e "$root" ] || die "$root is already there"
relay_pid=
cleanup() {
    local rc=$?
    set +e
    trap - EXIT INT TERM
    [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null
    # The mounts belong to the namespace, which is gone; if one is still
    # seen here, the root is left alone.
    if [ "$keep" -eq 1 ]; then
        say "the root is kept in $root"
    elif grep -q " $root/" /proc/self/mounts; then
        say "something is still mounted under $root; it is left there"
    elif [ "$made_work" -eq 1 ]; then
        rm -rf --one-file-system "$work"
    else
        rm -rf --one-file-system "$root" "$work/relay.sock"
    fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start=$SECONDS
say "a Debian 12 minbase root in $root, from $mirror"
mkdir -p "$root"
if [ -n "$cache" ] && [ ! -f "$cache" ]; then
    debootstrap --variant=minbase --make-tarball="$cache" bookworm "$work/tarball" "$mirror" >"$work/debootstrap.log" 2>&1 \
        || { tail -n 20 "$work/debootstrap.log" >&2; die "debootstrap --make-tarball failed"; }
    rm -rf "$work/tarball"
fi
if [ -n "$cache" ]; then
    debootstrap --variant=minbase --unpack-tarball="$cache" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1
fi || { tail -n 20 "$work/debootstrap.log" >&2; die "debootstrap failed (log: $work/debootstrap.log)"; }
say "root made in $((SECONDS - start)) s"

# The sources a Debian 12 installation has, and the way out through the relay.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
echo 'Acquire::http::Proxy "http://127.0.0.1:3142/"; Acquire::https::Proxy "http://127.0.0.1:3142/";' \
    >"$root/etc/apt/apt.conf.d/80fresh-machine-relay"
dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Package}\n' | sort >"$work/packages.before"

git clone -q --no-checkout "$repo" "$root/root/vemko2"
git -C "$root/root/vemko2" checkout -q --detach "$head"
say "cloned $head"

relay_pid=$(python3 -c "$py" outside "$work/relay.sock" "$(hostof "$mirror")" "$(hostof "$security")")

# In the namespaces: mounts, loopback, the inner relay, then ./test. The
# namespace's first process ends everything left running when it ends.
inner=$(cat <<'SH'
root=$1 sock=$2 py=$3
shift 3
umount_all() {
    for m in dev/shm dev/pts dev sys proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    mountpoint -q "$root" && umount -l "$root"
}
trap umount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The root a mount of its own, as / is on a machine: tests that make mount
# namespaces of their own need it.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
ip link set lo up
python3 -c "$py" inside 3142 "$sock" >/dev/null
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/vemko2 && ./test "$@"' test "$@"
SH
)

test_start=$SECONDS
say "running ./test in the fresh root"
set +e
unshare --mount --propagation private --net --ipc --uts --pid --fork --kill-child \
    bash -c "$inner" inner "$root" "$work/relay.sock" "$py" "$@"
rc=$?
set -e

dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Package}\n' | sort >"$work/packages.after"
installed=$(comm -13 "$work/packages.before" "$work/packages.after")
say "./test installed $(echo "$installed" | grep -c .) packages:"
echo "$installed" | paste -sd' ' | fold -s -w 78 | sed 's/^/    /'
say "./test took $((SECONDS - test_start)) s, everything $((SECONDS - start)) s; ./test's status: $rc"
exit "$rc"
