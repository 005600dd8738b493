# A fresh minimal Debian 12 root made with debootstrap from the Debian
# archive this machine uses, for checks that must meet the project as a new
# machine does. Sourced by tools/fresh-check and tools/check-packages; needs
# root.
#
#   debian_root_make ROOT [PACKAGE,...]   makes ROOT with these packages added,
#                                         its /proc, /sys, /dev mounted
#   debian_root_run ROOT COMMAND...       runs COMMAND in ROOT as root, with a
#                                         clean environment
#   debian_root_remove ROOT               unmounts and removes ROOT (KEEP=1
#                                         keeps it)

debian_root_mounts=()

debian_root_mirror() {
  local mirror
  mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
    grep -v security | awk 'NR == 1 {print $2}' || true)
  echo "${mirror:-http://deb.debian.org/debian}"
}

debian_root_make() {
  local root=$1 include=${2:-}
  command -v debootstrap >/dev/null || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  }
  debootstrap --variant=minbase ${include:+--include=$include} bookworm "$root" "$(debian_root_mirror)" >/dev/null
  chmod 755 "$root"  # the new root's "/", which mktemp made private
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The certificates this machine's network adds (an egress proxy's), which
  # any machine here has: without them npm cannot reach its registry.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null && [ -x "$root/usr/sbin/update-ca-certificates" ]; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null 2>&1
  fi
  local fs
  for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
    debian_root_mounts+=("$root/$fs")
  done
  mount -t tmpfs tmpfs "$root/dev/shm" && debian_root_mounts+=("$root/dev/shm")
}

debian_root_run() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

debian_root_remove() {
  local root=$1 i
  for ((i = ${#debian_root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${debian_root_mounts[i]}" 2>/dev/null || true; done
  debian_root_mounts=()
  [ "${KEEP:-}" = 1 ] || rm -rf --one-file-system "$root"
}
