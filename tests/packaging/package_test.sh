#!/usr/bin/env bash
# Makes the Debian package from the build folder, checks its control fields
# and contents, runs Debian's package checker on it, validates its desktop
# entry, AppStream file, man pages, copyright file and changelog, then unpacks it into a temporary root and starts the program from there
# under a private X server, from a fresh home, up to the unit on screen;
# nothing may be written under the unpacked /usr.
set -euo pipefail
build="$1" version="$2" app_id="$3"
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

# --- The package -------------------------------------------------------------
# Its own output and staging folder, so the build folder is left as it was.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/out/vinelark_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vinelark ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# Fields read whole first: under pipefail a reader that stops early (head,
# grep -q) can fail the writer with SIGPIPE, now and then, on a busy machine.
description="$(field Description)"
[[ "${description%%$'\n'*}" == *game* ]] || fail "Description: ${description%%$'\n'*}"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description"
# Computed from the binaries: the libraries both programs link.
depends="$(field Depends | tr ',' '\n')"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-mixer-2.0-0; do
  grep -q "^ *$lib " <<<"$depends" || fail "Depends lacks $lib: $(field Depends)"
done
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I"
grep -q "Installed-Size:" "$work/info" || fail "no Installed-Size"

dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sed 's| \./| /|' >"$work/contents"
has() { grep -qxF -- "$1 $2" "$work/contents" || fail "package lacks $2 ($1)"; }
has -rwxr-xr-x /usr/games/vinelark
has -rwxr-xr-x /usr/games/vinelark-replay
has -rwxr-xr-x /usr/libexec/vinelark/vinelark
has -rw-r--r-- /usr/share/doc/vinelark/copyright
has -rw-r--r-- /usr/share/doc/vinelark/changelog.gz
has -rw-r--r-- /usr/share/vinelark/readme.txt
for s in Start Move Jump MoveUp Bonus Bonus2 Miss Cake Over; do has -rw-r--r-- "/usr/share/vinelark/SOUND/$s.wav"; done
has -rw-r--r-- "/usr/share/applications/$app_id.desktop"
for n in 48 64 128 256; do has -rw-r--r-- "/usr/share/icons/hicolor/${n}x$n/apps/vinelark.png"; done
has -rw-r--r-- "/usr/share/metainfo/$app_id.metainfo.xml"
has -rw-r--r-- /usr/share/man/man6/vinelark.6.gz
has -rw-r--r-- /usr/share/man/man6/vinelark-replay.6.gz
# The libretro core and its description, where Debian's RetroArch looks.
has -rw-r--r-- /usr/lib/x86_64-linux-gnu/libretro/vinelark_libretro.so
has -rw-r--r-- /usr/share/libretro/info/vinelark_libretro.info
stray="$(awk '{ print $2 }' "$work/contents" | grep -v '^/usr/' || true)"
[ -z "$stray" ] || fail "outside /usr: $stray"

# Debian's package checker: no error and no warning (its notes pass).
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"

# --- Unpacked into a temporary root, write-protected -------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for n in 48 64 128 256; do
  [ "$(identify -format %wx%h "$usr/share/icons/hicolor/${n}x$n/apps/vinelark.png")" = "${n}x$n" ] ||
    fail "the ${n}px icon is not ${n}x$n"
done
desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$usr/share/applications/$app_id.desktop" || fail "Categories"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml" || fail "AppStream release"
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$app_id.metainfo.xml" || fail "AppStream licence"
# No address stands in for one we do not have.
placeholders="$(grep -rl 'example\.\(org\|com\|net\)' "$usr/share/metainfo" "$usr/share/applications" || true)"
[ -z "$placeholders" ] || fail "a placeholder address in $placeholders"
[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage)"

# The copyright file in Debian's machine-readable format, with the licence
# of the project's LICENSE; the changelog names this version.
copyright="$usr/share/doc/vinelark/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not machine-readable"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" || fail "copyright: no licence for every file"
grep -q '^ Permission is hereby granted, free of charge' "$copyright" || fail "copyright: no licence text"
zcat "$usr/share/doc/vinelark/changelog.gz" | sed -n 1p | grep -q "^vinelark ($version) " || fail "changelog: not $version"

# Both pages render, without a warning from groff, with their sections.
for page in vinelark vinelark-replay; do
  MANWIDTH=80 man -l "$usr/share/man/man6/$page.6.gz" >"$work/$page.txt" 2>/dev/null || fail "man -l $page"
  warnings="$(man --warnings -l "$usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  grep -q "vinelark $version" "$work/$page.txt" || fail "man $page: no version $version"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS PLAYING MENU FILES; do
  grep -qx "$section" "$work/vinelark.txt" || fail "man vinelark has no $section"
done
for section in "REPLAY FILE" OUTPUT "EXIT STATUS"; do
  grep -qx "$section" "$work/vinelark-replay.txt" || fail "man vinelark-replay has no $section"
done
grep -q 'Tandrup.conf' "$work/vinelark.txt" || fail "man vinelark does not name the settings file"

chmod -R a-w "$usr"
find "$usr" -printf '%p %s %T@ %m\n' | sort >"$work/before"

# --- Started from there: options need no display -----------------------------
out="$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY "$usr/games/vinelark" --version)" || fail "--version failed"
[ "$out" = "vinelark $version" ] || fail "--version said: $out"
help="$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY "$usr/games/vinelark" --help)" || fail "--help failed"
# The usage names the command as the user types it, as the man page does.
grep -qx 'Usage: vinelark \[options\]' <<<"$help" || fail "--help's usage line: $(head -1 <<<"$help")"
grep -qx 'vinelark \[options\]' "$work/vinelark.txt" || grep -q '^ *vinelark \[options\]$' "$work/vinelark.txt" ||
  fail "man vinelark's synopsis: $(sed -n '/^SYNOPSIS$/,+1p' "$work/vinelark.txt" | tail -1)"
replay_help="$("$usr/games/vinelark-replay" --help)" || fail "vinelark-replay --help failed"
grep -q '^usage: vinelark-replay FILE$' <<<"$replay_help" || fail "vinelark-replay --help: $replay_help"
# Every option the program lists is described in its man page.
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/vinelark.txt" >"$work/man-options"
for option in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$option" "$work/man-options" || fail "man vinelark does not describe $option"
done
if (cd / && "$usr/games/vinelark" --no-such-option) 2>"$work/err"; then fail "an unknown option was accepted"; fi
grep -q "no-such-option" "$work/err" || fail "the unknown option not named: $(cat "$work/err")"

printf '0 power\n100 start down\n200 start up\n300 end\n' >"$work/game.replay"
"$usr/games/vinelark-replay" "$work/game.replay" >"$work/trace" || fail "vinelark-replay failed"
grep -q '^100 ' "$work/trace" || fail "vinelark-replay printed no trace"
# The core exports the libretro API and nothing of its own insides.
exports="$(nm -D --defined-only "$usr/lib/x86_64-linux-gnu/libretro/vinelark_libretro.so" | awk '{ print $3 }')"
grep -qx retro_run <<<"$exports" && grep -qx retro_serialize <<<"$exports" || fail "the core lacks the libretro API"
others="$(grep -v '^retro_\|^vinelark_draw_from$' <<<"$exports" || true)"
[ -z "$others" ] || fail "the core exports $others"
grep -qx 'supports_no_game = "true"' "$usr/share/libretro/info/vinelark_libretro.info" || fail "the core's info file"

# --- ... and under X, from a fresh home, up to the unit on screen -----------
. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
start_xvfb "$work"
ln -s "$usr" "$work/prefix"
fresh_home
start_program
[ "$mx $my" = "254 94" ] || fail "the unit is at $mx $my, not on the screen's middle"
# The window carries the icon at every size: width, height, then the pixels.
sizes="$(xprop -len 10000000 -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/.*= //; s/ //g' | tr , '\n' |
  awk '{ v[NR] = $1 } END { for (i = 1; i < NR; i += 2 + v[i] * v[i + 1]) print v[i] "x" v[i + 1] }' | sort -n | xargs)"
[ "$sizes" = "48x48 64x64 128x128 256x256" ] || fail "the window's icon sizes: $sizes"
# The desktop entry names the window's class, so a launch is matched to it.
wm_class="$(xprop -id "$wid" WM_CLASS | sed 's/.*= //; s/.*", "//; s/"$//')"
grep -qx "StartupWMClass=$wm_class" "$usr/share/applications/$app_id.desktop" ||
  fail "the window's class $wm_class is not the desktop entry's $(grep StartupWMClass "$usr/share/applications/$app_id.desktop")"
import -window root "$work/unit.png"
# The unit's picture, not a black or empty window: mostly lit pixels in it.
dark="$(convert "$work/unit.png" -crop "516x579+$mx+$my" +repage -colorspace Gray -threshold 8% \
  -negate -format '%[fx:mean]' info:)"
awk -v d="$dark" 'BEGIN { exit !(d < 0.5) }' || fail "the unit's window is mostly black ($dark)"
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || fail "the program ended with status $?"
grep -q '^SoundMode=2$' "$HOME/.config/Quorvel/Tandrup.conf" || fail "settings not in the user's config folder"

find "$usr" -printf '%p %s %T@ %m\n' | sort >"$work/after"
diff "$work/before" "$work/after" >"$work/changed" || { cat "$work/changed"; fail "something was written under /usr"; }
echo "package vinelark_${version}_amd64.deb: fields, contents, validators, man pages; unpacked, it starts and shows the unit"
