#!/usr/bin/env bash
# Lays out the releases and packs them:
#   VelmoraPlugins-<version>-windows.zip: VelmoraPlugins-<version>/README.md,
#     32-bit/<Plugin>.dll, 64-bit/<Plugin>.dll, from the win32 and win64 builds,
#     and the VST 3 bundles vst3/<Plugin>.vst3/ with both builds' binaries;
#   VelmoraPlugins-<version>-linux-x86_64.tar.gz: VelmoraPlugins-<version>/README.md,
#     <Plugin>.so, the LV2 bundles lv2/<Plugin>.lv2/ and the VST 3 bundles
#     vst3/<Plugin>.vst3/, from the native build.
# Run after the builds (tools/build-all.sh). Prints the two files' paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
name=VelmoraPlugins-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

declare -A machine=([win32]=i386 [win64]=x86-64)
declare -A objdump=([win32]=i686-w64-mingw32-objdump [win64]=x86_64-w64-mingw32-objdump)
declare -A folder=([win32]=32-bit [win64]=64-bit)
declare -A vst3_folder=([win32]=x86-win [win64]=x86_64-win)
plugins=(Swirl Warden)

# check_contents ARCHIVE LISTING EXPECTED...: the archive's files (folders
# left out) must be exactly the expected ones; prints the archive's path.
check_contents() {
  local archive=$1 listing=$2
  shift 2
  local actual wanted
  actual=$(grep -v '/$' <<<"$listing" | sort)
  wanted=$(printf '%s\n' "$@" | sort)
  if [ "$actual" != "$wanted" ]; then
    echo "package: $(basename "$archive") holds" >&2; echo "$actual" >&2
    echo "package: expected" >&2; echo "$wanted" >&2
    exit 1
  fi
  echo "$archive"
}

expected=("$name/README.md")
for preset in win32 win64; do
  cmake --install "build/$preset" --prefix "$stage/$name" --strip >/dev/null
  # What ships is what a host checks: the stripped copies, not the build's.
  for plugin in "${plugins[@]}"; do
    dll=$stage/$name/${folder[$preset]}/$plugin.dll
    python3 tests/deliverables/check_dll.py --objdump "${objdump[$preset]}" \
      --machine "${machine[$preset]}" "$dll" >&2
    expected+=("$name/${folder[$preset]}/$plugin.dll")
    vst3=vst3/$plugin.vst3/Contents/${vst3_folder[$preset]}/$plugin.vst3
    python3 tests/deliverables/check_dll.py --vst3 --objdump "${objdump[$preset]}" \
      --machine "${machine[$preset]}" "$stage/$name/$vst3" >&2
    expected+=("$name/$vst3")
  done
done
for plugin in "${plugins[@]}"; do
  expected+=("$name/vst3/$plugin.vst3/Contents/Resources/moduleinfo.json")
done

mkdir -p out
zip_file=$root/out/$name-windows.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -r -X "$zip_file" "$name")

check_contents "$zip_file" "$(unzip -Z1 "$zip_file")" "${expected[@]}"

# Linux: each plug-in one stripped file, one LV2 bundle and one VST 3
# bundle, each binary checked as a host meets it.
linux_stage=$stage/linux
cmake --install build/native --prefix "$linux_stage/$name" --strip >/dev/null
declare -A bundle_descriptions=([Swirl]="manifest.ttl plugin.ttl presets.ttl" [Warden]="manifest.ttl plugin.ttl")
linux_expected=("$name/README.md")
for plugin in "${plugins[@]}"; do
  python3 tests/deliverables/check_so.py "$linux_stage/$name/$plugin.so" >&2
  linux_expected+=("$name/$plugin.so")
  bundle=lv2/$plugin.lv2
  python3 tests/deliverables/check_so.py --lv2 "$linux_stage/$name/$bundle/$plugin.so" >&2
  linux_expected+=("$name/$bundle/$plugin.so")
  for description in ${bundle_descriptions[$plugin]}; do
    linux_expected+=("$name/$bundle/$description")
  done
  vst3=vst3/$plugin.vst3/Contents
  python3 tests/deliverables/check_so.py --vst3 "$linux_stage/$name/$vst3/x86_64-linux/$plugin.so" >&2
  linux_expected+=("$name/$vst3/x86_64-linux/$plugin.so" "$name/$vst3/Resources/moduleinfo.json")
done
tarball=$root/out/$name-linux-x86_64.tar.gz
rm -f "$tarball"
tar -C "$linux_stage" --owner=0 --group=0 --numeric-owner -czf "$tarball" "$name"
check_contents "$tarball" "$(tar -tzf "$tarball")" "${linux_expected[@]}"
