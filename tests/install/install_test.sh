#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed program
# from outside the tree, with a fresh home, empty XDG folders and its own work
# folder: the data it finds from its own place (also after the prefix moved
# and through a link), the data check naming what is missing, the desktop
# entry and its icon.
#
# usage: install_test.sh BUILD_DIR CMAKE DESKTOP_FILE_VALIDATE [start]
# With "start", the installed program is also started on the offscreen Qt
# platform and must still run after a few seconds.
set -uo pipefail

build=$1
cmake=$2
validate=$3
start=${4:-}

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vq-install.XXXXXX") || exit 1
scratch=$(realpath "$scratch")
trap 'rm -rf "$scratch"' EXIT
# A blank in the prefix checks the quoting of the desktop entry's command.
prefix="$scratch/pre fix"
mkdir -p "$scratch/home" "$scratch/outside" "$scratch/work" \
    "$scratch/xdg/data" "$scratch/xdg/config" "$scratch/xdg/cache" "$scratch/xdg/state" \
    "$scratch/xdg/runtime" "$scratch/xdg/data-dirs" "$scratch/xdg/config-dirs"
chmod 700 "$scratch/xdg/runtime"

if ! "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# Runs a command in an empty folder outside the tree with only the given
# environment (and the sanitizers' options of the test run).
clean_run() {
    (
        cd "$scratch/outside" || exit 125
        exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
            XDG_DATA_HOME="$scratch/xdg/data" XDG_CONFIG_HOME="$scratch/xdg/config" \
            XDG_CACHE_HOME="$scratch/xdg/cache" XDG_STATE_HOME="$scratch/xdg/state" \
            XDG_RUNTIME_DIR="$scratch/xdg/runtime" XDG_DATA_DIRS="$scratch/xdg/data-dirs" \
            XDG_CONFIG_DIRS="$scratch/xdg/config-dirs" VORNAP_QV_HOME="$scratch/work" \
            ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
            "$@"
    )
}

# check_data PROGRAM WANT_STATUS WANT_FOLDER [NAME...]: --check-data ends with
# WANT_STATUS, prints WANT_FOLDER and names exactly the given folders.
check_data() {
    local program=$1 want_status=$2 want_folder=$3
    shift 3
    local out err got
    out=$(clean_run "$program" --check-data 2>"$scratch/err")
    got=$?
    err=$(cat "$scratch/err")
    [ "$got" -eq "$want_status" ] || fail "$program --check-data ended with $got, not $want_status: $err"
    [ "$out" = "$want_folder" ] || fail "$program --check-data printed '$out', not '$want_folder'"
    for name in Command/ HTMLFiles/ QvReport/ MANUAL/; do
        local named=0 want=0
        grep -qF "$name" <<<"$err" && named=1
        for n in "$@"; do [ "$n" = "$name" ] && want=1; done
        [ "$named" -eq "$want" ] || fail "--check-data named $name: $named, expected $want ($err)"
    done
}

program="$prefix/bin/vornap-qv"
data="$prefix/share/vornap-qv"
[ -x "$program" ] || fail "the program is not installed at $program"

# Everything the program reads is installed, the generated data with the rest.
check_data "$program" 0 "$data"
for f in initdata_s.tmp initdata_m.tmp initdata_l.tmp vornap-qv.png MANUAL/MB-VORNAP-QV-MANUAL.pdf; do
    [ -s "$data/$f" ] || fail "$data/$f is not installed"
done
diff -rq "$build/data/Command" "$data/Command" >/dev/null || fail "the installed command lists differ from the build's"

out=$(clean_run "$program" --version) || fail "the installed program's --version failed"
[ "$out" = "$(clean_run "$build/app/vornap-qv" --version)" ] || fail "--version: '$out'"

# The desktop entry is valid, starts the installed program and names an
# installed icon.
desktop="$prefix/share/applications/vornap-qv.desktop"
if [ ! -f "$desktop" ]; then
    fail "no desktop entry at $desktop"
elif ! [ -x "$validate" ]; then
    fail "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"
else
    report=$("$validate" "$desktop" 2>&1) || fail "desktop-file-validate: $report"
    ! grep -qE "error|warning" <<<"$report" || fail "desktop-file-validate: $report"

    # The value's escapes, the doubled percent signs, then the quoting of the
    # command line; the first argument is the program.
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    exec_line=${exec_line//\\\\/\\}
    exec_line=${exec_line//%%/%}
    eval "set -- $exec_line"
    [ "${1:-}" = "$program" ] || fail "the desktop entry runs '${1:-}', not '$program'"

    icon=$(sed -n 's/^Icon=//p' "$desktop")
    case "$icon" in
    /*) icon_file=$icon ;;
    *) icon_file="$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ;;
    esac
    if [ -z "$icon" ] || ! [ -s "$icon_file" ]; then
        fail "the desktop entry's icon '$icon' is not installed at $icon_file"
    elif ! grep -q "<svg" "$icon_file"; then
        fail "$icon_file is no SVG image"
    fi
fi

# Started by a desktop, the program shows its first window and keeps running.
if [ "$start" = start ]; then
    clean_run env QT_QPA_PLATFORM=offscreen "$program" >"$scratch/start.log" 2>&1 &
    pid=$!
    sleep 5
    if kill -0 "$pid" 2>/dev/null; then
        [ -e "$scratch/work/vornap-qv.lock" ] || fail "the started program holds no lock in its work folder"
        kill -TERM "$pid"
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        fail "the installed program ended at start with status $?: $(cat "$scratch/start.log")"
    fi
fi

# Any prefix: the installation moved elsewhere, and started through a link.
moved="$scratch/moved"
mv "$prefix" "$moved"
check_data "$moved/bin/vornap-qv" 0 "$moved/share/vornap-qv"
mkdir -p "$scratch/home/bin"
ln -s "$moved/bin/vornap-qv" "$scratch/home/bin/vornap-qv"
check_data "$scratch/home/bin/vornap-qv" 0 "$moved/share/vornap-qv"

# A missing folder is named, and the check fails.
rm -rf "$moved/share/vornap-qv/QvReport"
check_data "$moved/bin/vornap-qv" 1 "$moved/share/vornap-qv" QvReport/
rm -rf "$moved/share/vornap-qv/Command"/*
check_data "$moved/bin/vornap-qv" 1 "$moved/share/vornap-qv" Command/ QvReport/
# Without its data an installed program reads no other tree.
rm -rf "$moved/share/vornap-qv"
check_data "$moved/bin/vornap-qv" 1 "$moved/share/vornap-qv" Command/ HTMLFiles/ QvReport/ MANUAL/

[ "$status" -eq 0 ] && echo "install checks passed"
exit "$status"
