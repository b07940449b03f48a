#!/usr/bin/env bash
# embed_example_test.sh BUILD_DIR SOURCE_DIR CLIP: the installed tree as a user and a host program
# meet it. Installs BUILD_DIR into a temporary prefix; the installed jovplayer, with a registry
# that knows nothing yet, registers the library beside it (PREFIX/lib) and plays CLIP headless;
# then examples/embed_player.cpp, built from the installed headers with pkg-config alone, creates
# the control through that registration, plays CLIP and must end with status 0 after Finished.
set -euo pipefail
build="$1" source="$2" clip="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/jovplayer bin/jovreg lib/libJOVPlayer1.so lib/libjovplatform.so lib/pkgconfig/jovplayer.pc; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The runs keep their settings and files in the work folder, as every test process does.
mkdir -p "$work/config" "$work/data" "$work/tmp"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
export JOV_REGISTRY="$work/registry.db" JOV_DISPLAY=headless JOV_AUDIO_SINK=fakesink
# A watchdog on every run: a hang fails here instead of at ctest's time-out.
timeout 60 "$prefix/bin/jovplayer" --headless --exit-on-finished "$clip" 2>"$work/player.err" ||
  fail "the installed jovplayer ended with status $?: $(cat "$work/player.err")"
clsid="$(timeout 10 "$prefix/bin/jovreg" get 'HKCR\JOVPlayer1.JOVPlayer1Ctrl.1\CLSID' '')"
registered="$(timeout 10 "$prefix/bin/jovreg" get "HKCR\\CLSID\\$clsid\\InprocServer32" '')"
[ "$(realpath "$registered")" = "$(realpath "$prefix/lib/libJOVPlayer1.so")" ] ||
  fail "the installed jovplayer registered $registered, not the library of its prefix"

# Nothing of the build tree may be needed: the host finds the installed layer by the .pc's RPATH.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # pkg-config's answer is a list of options
c++ -o "$work/embed_player" "$source/examples/embed_player.cpp" $(pkg-config --cflags --libs jovplayer) ||
  fail "the example does not build against the installed headers"
ldd "$work/embed_player" | grep -q "libjovplatform.so => $prefix/lib/" ||
  fail "the example does not load the installed libjovplatform.so: $(ldd "$work/embed_player" | grep jov)"
status=0
timeout 60 "$work/embed_player" "$clip" >"$work/embed.out" 2>"$work/embed.err" || status=$?
[ "$status" -eq 0 ] || fail "embed_player ended with status $status: $(cat "$work/embed.err")"
grep -qx "embed_player: Finished" "$work/embed.out" || fail "embed_player quit without Finished"
echo "installed tree at $prefix: jovplayer registered its own library; embed_player played $clip to Finished"
