#!/usr/bin/env bash
# Installs the build into a fresh prefix as a packager would and looks at what came out:
# every file in its place, the menu entry and metainfo valid, the manual page and the
# completion working, and the installed program running with nothing pointing back into the
# source or build tree.
#   install_test.sh BUILD_DIR SOURCE_DIR WORK_DIR APP_ID [sanitized]
set -euo pipefail
build=$1 source=$2 work=$3 app=$4 sanitized=${5:-}
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work/home"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

share=$prefix/share
for f in bin/highrise "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
    share/man/man6/highrise.6 share/bash-completion/completions/highrise; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/highrise" ] || fail "bin/highrise cannot be run"

# The icon at every size of the theme, each drawn at its own size.
for size in 16 32 48 64 128 256 512; do
    png=$share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -f "$png" ] || fail "no ${size}-pixel icon"
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "the ${size}-pixel icon is ${w}x${h}"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/$app.desktop" || fail "the menu entry is not valid"
else
    echo "desktop-file-validate is not installed: the menu entry is not validated"
fi
grep -qx "Icon=$app" "$share/applications/$app.desktop" || fail "the menu entry names another icon"
grep -qx "Exec=highrise" "$share/applications/$app.desktop" || fail "the menu entry runs something else"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" || fail "the metainfo is not valid"
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" \
    "$share/metainfo/$app.metainfo.xml" || fail "the metainfo does not point at the menu entry"

# `man highrise` finds the page and shows the command line, the files and the settings.
if command -v man >/dev/null; then
    page=$(MANPATH=$share/man MANWIDTH=100 man highrise 2>&1) || fail "man highrise: $page"
    for part in SYNOPSIS OPTIONS SETTINGS FILES --headless --set settings.json window.json; do
        grep -q -- "$part" <<<"$page" || fail "the manual page has no $part"
    done
fi

# The installed program, with a home of its own: nothing of the player's is touched.
run() {
    env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$work/home" TMPDIR="$work" "$@"
}
version=$(run highrise --version) || fail "highrise --version failed"
[[ $version =~ ^highrise\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "highrise --version says: $version"
line=$(run highrise --headless --frames 60 2>"$work/stderr") || fail "a headless run failed"
[[ $line == '{"mode":'* ]] || fail "a headless run printed: $line"
[ ! -s "$work/stderr" ] || fail "a headless run complained: $(cat "$work/stderr")"

# Every setting is known to the completion and the manual page.
known=$(run highrise --set NoSuchSetting=1 2>&1 >/dev/null || true)
keys=$(sed -n 's/.*the settings are \(.*\)/\1/p' <<<"$known" | tr -d ',' | sed 's/PlatformIds.<name>//')
[ -n "$keys" ] || fail "no list of settings in: $known"
for key in $keys; do
    grep -q "$key=" "$share/bash-completion/completions/highrise" || fail "the completion lacks $key"
    grep -Eq "^\.It Sy (.* )?$key( |$)" "$share/man/man6/highrise.6" || fail "the manual page lacks $key"
done

# The completion offers what the command line takes.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _highrise
             printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/highrise" "$@"
}
[ "$(complete_words highrise --mo)" = "--mode" ] || fail "no --mode after --mo"
[ "$(complete_words highrise --mode "" | tr '\n' ' ')" = "classic flip pro timer " ] ||
    fail "the modes are not offered after --mode"
[ "$(complete_words highrise --set Off)" = "Offline=" ] || fail "no Offline= after --set Off"
[ "$(complete_words highrise --set Offline = t)" = "true" ] || fail "no true after Offline="

# Nothing the program reads at run time lies in the source or build tree (debug information
# names the sources and is left aside). A sanitizer build names its sources in its reports and
# is never packaged: there this check is left out.
if [ "$sanitized" = sanitized ]; then
    echo "installed and checked in $prefix (source paths not checked: a sanitizer build)"
    exit 0
fi
stripped=$work/highrise.stripped
objcopy --strip-debug "$prefix/bin/highrise" "$stripped"
for tree in "$source" "$build"; do
    if grep -q -F -- "$tree" "$stripped"; then
        fail "the program refers to $tree: $(strings "$stripped" | grep -F -- "$tree" | head -3)"
    fi
done
echo "installed and checked in $prefix"
