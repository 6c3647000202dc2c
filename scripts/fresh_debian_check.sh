#!/usr/bin/env bash
# Runs CI's command on this commit inside a fresh Debian 12 (a debootstrap
# folder), with Debian's own packages only: its nodejs and npm included, which
# a developer machine often replaces with newer ones. The archive comes from
# this machine's own apt sources (any mirror or proxy), and the authorities
# it trusts in /usr/local/share/ca-certificates/ go along. Needs root.
# Usage: scripts/fresh_debian_check.sh [ROOT_FOLDER]   (default /tmp/vinelark-debian12)
# The folder is kept for the next run (packages stay installed); remove it to
# start from nothing.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="${1:-/tmp/vinelark-debian12}"
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian_check: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }

# The archive as this machine reaches it (its mirror, or a proxy's address),
# read from its own apt sources: "URI SUITE COMPONENTS" per line.
host_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: stanzas of fields, a blank line between them.
    awk 'function flush() { if (types ~ /(^| )deb( |$)/ && uris != "") { n = split(uris, u, " "); m = split(suites, s, " ");
                             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], comps }
                           types = uris = suites = comps = ""; enabled = 1 }
         BEGIN { enabled = 1 }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { if (enabled) flush(); else types = uris = suites = comps = ""; enabled = 1; next }
         { line = $0; sub(/^[^:]*:[ \t]*/, "", line); key = tolower($1) }
         key == "types:" { types = line } key == "uris:" { uris = line } key == "suites:" { suites = line }
         key == "components:" { comps = line } key == "enabled:" && tolower(line) == "no" { enabled = 0 }
         END { if (enabled) flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form; options in brackets dropped.
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && NF >= 3 { c = ""; for (i = 4; i <= NF; i++) c = c " " $i; print $2, $3, substr(c, 2) }'
  done
}
sources="$(host_sources)"
# The release's own suite (no -updates, no -security) and its mirror.
read -r mirror suite _ <<<"$(awk '$2 !~ /-/ { print; exit }' <<<"$sources")"
[ -n "${mirror:-}" ] || { echo "fresh_debian_check: no Debian suite in this machine's apt sources" >&2; exit 2; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get -o DPkg::Lock::Timeout=600 install -y debootstrap
  # ca-certificates from the start: the mirror may be reached over https.
  debootstrap --variant=minbase --include=ca-certificates "$suite" "$root" "$mirror"
  awk '{ print "deb", $0 }' <<<"$sources" >"$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A network that inspects TLS has its own authority; the folder must trust it too.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null
fi

cleanup() {
  for m in dev/shm dev/pts dev sys proc; do
    mountpoint -q "$root/$m" && umount -l "$root/$m"
  done
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"

rm -rf "$root/root/vinelark"
git clone -q "$repo" "$root/root/vinelark"
git -C "$root/root/vinelark" log --oneline -1
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
  bash -c 'cd /root/vinelark && time bash .ci/run && echo "passed with node $(node --version), npm $(npm --version)"'
