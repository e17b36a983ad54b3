#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a user gets: the tree, the desktop
# entry, the metainfo, the MIME package, the manual pages and completion against the CLI's own usage,
# and the installed zentrova-cli finding the installed Zentrova.ini from a folder that has none.
# Then it builds the Debian package and compares its files with the tree.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
id=org.zentrova.Zentrova
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" || {
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
}
root=$work/root/usr

expected=(
  bin/zentrova
  bin/zentrova-cli
  lib/zentrova/zentrova-gtk-requesters.so
  share/zentrova/Zentrova.ini
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/zentrova.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/icons/hicolor/48x48/apps/$id.png
  share/icons/hicolor/256x256/apps/$id.png
  share/man/man1/zentrova.1.gz
  share/man/man1/zentrova-cli.1.gz
  share/bash-completion/completions/zentrova-cli
  share/doc/zentrova/README.md
  share/doc/zentrova/copyright
)
(cd "$work/root" && find . -type f | sed 's|^\./usr/||' | sort) >"$work/tree"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/tree" >&2 || fail "the installed tree differs from the expected one (- missing, + extra)"
for program in zentrova zentrova-cli; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
done
cmp -s "$source/Zentrova.ini" "$root/share/zentrova/Zentrova.ini" || fail "the installed Zentrova.ini is not the repository's"

# The README a user gets: the user's part, nothing about building and testing from the repository.
readme=$root/share/doc/zentrova/README.md
for text in '## zentrova-cli' '### [ALIAS]' '## In the viewer' '## Licence'; do
  grep -qF -- "$text" "$readme" || fail "the installed README lacks $text"
done
for text in './run' './test' '<!--' '## Layout' '## Performance'; do
  ! grep -qF -- "$text" "$readme" || fail "the installed README holds $text"
done

# The licence: MIT in the metainfo, and a copyright file whose Expat text is the repository's LICENSE.
grep -q '<project_license>MIT</project_license>' "$root/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo names no MIT project licence"
copyright=$root/share/doc/zentrova/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in the machine-readable format"
expat=$(tac "$copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//')  # the last paragraph
mit=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
[ -n "$mit" ] && [ "$expat" = "$mit" ] || fail "the copyright file's Expat text is not LICENSE's"
grep -q '^License: bitstream-vera$' "$copyright" || fail "the copyright file lacks the licence of the built-in font"

# Icons: PNG files of the size their folder names.
for size in 48 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size}x${size} PNG"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, width, height, idat = 8, 0, 0, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    assert struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])[0] == zlib.crc32(kind + body)
    if kind == b'IHDR':
        width, height = struct.unpack('>II', body[:8])
    if kind == b'IDAT':
        idat += body
    pos += 12 + length
zlib.decompress(idat)
assert width == height == int(sys.argv[2]), (width, height)
PY
done

# Desktop entry and metainfo, validated by their own tools (any output, hints included, is a fault).
desktop=$root/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=zentrova %f' "$desktop" || fail "the desktop entry does not run zentrova %f"
grep -qx 'MimeType=application/x-zentrova-level;' "$desktop" || fail "the desktop entry names no level type"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"

# MIME package: compiled as the system does it, the level files of every game claimed in any case, and
# none of the other files that share their extension.
mkdir -p "$work/mime/packages"
cp "$root/share/mime/packages/zentrova.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
level_type() {
  # The type the compiled globs (weight:type:glob[:flags], case-insensitive unless flagged cs) give a name.
  local name=$1 weight type glob flags
  while IFS=: read -r weight type glob flags; do
    [[ $weight == \#* || $flags == *cs* ]] && continue
    shopt -s nocasematch
    # shellcheck disable=SC2053 # the glob is a pattern
    if [[ $name == $glob ]]; then
      shopt -u nocasematch
      echo "$type"
      return
    fi
    shopt -u nocasematch
  done <"$work/mime/globs2"
}
for name in LEVEL01.CK1 level02.ck2 Level16.Ck3 LEVEL80.CK1 LEVEL01.SLO level01.nin LEVEL01.DD2 LEVEL01.ROV \
  LEVEL01.HOV; do
  [ "$(level_type "$name")" = application/x-zentrova-level ] || fail "$name is not claimed as a level"
done
for name in EGAHEAD.CK1 egalatch.ck1 SOUNDS.CK1 EGAPICS.DD2 EGAHEAD.HOV TILEINFO.CK3; do
  [ -z "$(level_type "$name")" ] || fail "$name is claimed as a level"
done

# Manual pages: groff finds nothing to warn about, and every subcommand and option of the CLI's
# own usage is described (and completed).
for page in zentrova zentrova-cli; do
  file=$root/share/man/man1/$page.1.gz
  warnings=$(MANPAGER=cat MANWIDTH=100 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man -l $page.1.gz"
  [ -z "$warnings" ] || fail "man -l $page.1.gz warns: $warnings"
  MANPAGER=cat MANWIDTH=100 man -l "$file" 2>/dev/null | sed 's/‐//g' >"$work/$page.txt"
done
"$root/bin/zentrova-cli" --help >"$work/usage"
commands=$(sed -n 's/^  zentrova-cli \([a-z-]*\).*/\1/p' "$work/usage" | sort -u)
options=$(grep -o -- '--[a-z][a-z-]*' "$work/usage" | sort -u)
[ -n "$commands" ] && [ -n "$options" ] || fail "zentrova-cli --help lists no subcommands or options"
completion=$root/share/bash-completion/completions/zentrova-cli
for word in $commands $options; do
  grep -q -- "$word" "$work/zentrova-cli.txt" || fail "the manual page of zentrova-cli lacks $word"
  grep -q -- "$word" "$completion" || fail "the completion of zentrova-cli lacks $word"
done
for key in F1 F2 F3 F4 F5 F9 Tab Enter Escape 'Page Up' Control+T; do
  grep -q -- "$key" "$work/zentrova.txt" || fail "the manual page of zentrova lacks the key $key"
done

# Completion: subcommands, an option's values, and level files whatever the case of the name and of
# what was typed.
mkdir -p "$work/levels"
touch "$work/levels/LEVEL01.CK1" "$work/levels/level02.ck2" "$work/levels/notes.txt"
completed=$(cd "$work/levels" && bash -c '
  source "$1"
  complete_line() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _zentrova_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -s -d " "
  }
  complete_line zentrova-cli export-
  complete_line zentrova-cli info LEVEL01.CK1 --answer ""
  complete_line zentrova-cli info ""
  complete_line zentrova-cli info lev
  complete_line zentrova-cli render LEVEL' _ "$completion" 2>&1 | sort)
expected_completion=$(printf '%s\n' "LEVEL01.CK1 level02.ck2" "LEVEL01.CK1 level02.ck2" "LEVEL01.CK1 level02.ck2" \
  "export-archive export-graphics export-level export-tiled" "cancel no yes" | sort)
[ "$completed" = "$expected_completion" ] || fail "bash completion gave: $completed"

# The installed program, run from a folder without a configuration, reads the installed copy.
game=${ZENTROVA_GAMEDATA:-$source/../shared/games/keen1}
if [ -f "$game/LEVEL01.CK1" ]; then
  game=$(cd "$game" && pwd)
  run=$(mktemp -d /tmp/zentrova-run.XXXXXX)
  mkdir "$run/config"
  if (cd "$run" && XDG_CONFIG_HOME=$run/config "$root/bin/zentrova-cli" info "$game/LEVEL01.CK1" >"$run/out" 2>&1); then
    log=$(tr -d '\r' <"$run/log.txt")
    grep -qx "Config file = $root/share/zentrova/Zentrova.ini" <<<"$log" ||
      fail "the installed zentrova-cli did not name the installed Zentrova.ini in log.txt"
    grep -qx 'Trying to load tile attributes ... OK' <<<"$log" || fail "no tile attributes from the installed Zentrova.ini"
    grep -q '^Info value 1 uses sprite number ' <<<"$log" || fail "no sprites from the installed Zentrova.ini"
  else
    fail "the installed zentrova-cli info failed: $(cat "$run/out")"
  fi
  rm -rf "$run"
else
  echo "SKIP: the installed zentrova-cli on the shareware game: $game not found"
fi

# The Debian package: cpack builds what it packs, in parallel and with a line of progress, and nothing
# else. An icon taken from the build is made again; a benchmark taken from it stays away. The icon is the
# large one, from which nothing else is made: the 48-pixel one is built into the viewer, which would then
# be linked again under the tests running it side by side with this one.
icon=$build/icons/256/$id.png
bench=$(find "$build" -maxdepth 1 -name '*_bench' -type f | head -1)
[ -f "$icon" ] && rm "$icon"
[ -n "$bench" ] && mv "$bench" "$work/bench"
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || fail "cpack -G DEB: $(tail -20 "$work/cpack.log")"
if [ -n "$bench" ]; then
  [ ! -e "$bench" ] || fail "cpack built $(basename "$bench"), which the package does not hold"
  mv -f "$work/bench" "$bench"
fi
[ -f "$icon" ] || fail "cpack did not build the icon the package holds"
grep -qx 'Building what the package holds: done' "$work/cpack.log" || fail "cpack showed no progress: $(cat "$work/cpack.log")"
grep -q -- '--parallel' "$build/PackageBuild.cmake" || fail "cpack's build does not run in parallel"
# The package lists the same files as the tree.
deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$work/deb-tree"
  diff -u "$work/tree" "$work/deb-tree" >&2 || fail "the package's files differ from the installed tree"
  # The dependencies derived from the binaries name the libraries they link.
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libgtk-3-0 zlib1g; do
    grep -q "\b$library (" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
else
  fail "cpack made no .deb"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures install check(s) failed" >&2
  exit 1
fi
echo "the installed tree is complete and valid"
