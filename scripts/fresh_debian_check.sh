#!/usr/bin/env bash
# Runs CI's command on this commit inside a fresh Debian 12 (a debootstrap
# folder), with Debian's own packages only: its nodejs and npm included, which
# a developer machine often replaces with newer ones. Needs root.
# Usage: scripts/fresh_debian_check.sh [ROOT_FOLDER]   (default /tmp/vinelark-debian12)
# The folder is kept for the next run (packages stay installed); remove it to
# start from nothing.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="${1:-/tmp/vinelark-debian12}"
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian_check: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get -o DPkg::Lock::Timeout=600 install -y debootstrap
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
  cat >"$root/etc/apt/sources.list" <<'EOF'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A network that inspects TLS has its own authority; the folder must trust it too.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" sh -c 'command -v update-ca-certificates >/dev/null && update-ca-certificates >/dev/null || true'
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
