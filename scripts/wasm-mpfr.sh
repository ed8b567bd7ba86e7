#!/usr/bin/env bash
# MPFR for WebAssembly, built from Debian's own source packages of GMP and
# MPFR (the versions Debian ships), for the web edition's reals: wasm32 has no
# x87 long double, so the model computes with MPFR there.
#
#   scripts/wasm-mpfr.sh      prints the installation prefix on its last line
#
# The result is kept under the user's cache folder
# (${XDG_CACHE_HOME:-~/.cache}/ardemix/) and built only when missing, or when
# this script or emscripten changes (the folder's name holds a digest of both).
#
# Why no configure: GMP's configure runs every probe through emcc and takes
# about 25 minutes on a busy 2-core machine, MPFR's about 5. Instead:
#  - GMP is mini-gmp (mini-gmp/ in GMP's source package): one C file with
#    the mpn and mpz functions MPFR uses, in portable C. MPFR is correctly
#    rounded whatever GMP computes its integers with, so the readings do not
#    change (scripts/crosscheck.sh wasm compares them byte for byte).
#  - MPFR's sources are compiled directly with the definitions its configure
#    would find for wasm32 under emscripten (listed below), as its own
#    Makefile would with --with-mini-gmp: 32-bit limbs (long is 32 bits),
#    IEEE double little-endian, long double IEEE binary128, no threads.
# The whole build takes about a minute.
#
# Licences: MPFR is under the GNU LGPL 3 or later, mini-gmp under the GNU
# LGPL 3 or later or the GNU GPL 2 or later; their licence texts are
# installed under PREFIX/share/licences and must go with anything built
# with them (scripts/web.sh copies them beside the web edition).
set -euo pipefail

command -v emcc >/dev/null || { echo "wasm-mpfr: emcc is missing (Debian package emscripten)" >&2; exit 1; }
self=$(readlink -f "$0")
digest=$({ cat "$self"; emcc --version | sed -n 1p; } | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ardemix
prefix=$cache/wasm-mpfr-$digest

if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
log() { echo "wasm-mpfr: $*" >&2; }

command -v dpkg-source >/dev/null || { log "dpkg-source is missing (Debian package dpkg-dev)"; exit 1; }
# Debian's emcc needs its JavaScript modules (acorn) from Debian's folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- Debian's source packages ----
# apt-get source needs deb-src entries: when none is configured, one file of
# our own repeats the deb entries (same addresses and suites) as deb-src.
src_list=/etc/apt/sources.list.d/ardemix-deb-src.sources
has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
  log "adding deb-src entries in $src_list"
  tmp_list=$(mktemp)
  # deb822 stanzas of the .sources files whose types include deb...
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp_list"
  done
  # ...and the one-line entries, rewritten as stanzas.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
           opts = ""; i = 2
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
           uri = $i; suite = $(i + 1); comps = ""
           for (j = i + 2; j <= NF; j++) comps = comps " " $j
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", uri, suite, comps
           if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/[ \]].*/, "", opts); printf "Signed-By: %s\n", opts }
           printf "\n"
         }' "$f" >> "$tmp_list"
  done
  if ! [ -s "$tmp_list" ]; then
    rm -f "$tmp_list"
    log "no deb entry found in /etc/apt to derive deb-src entries from"
    exit 1
  fi
  chmod 644 "$tmp_list"
  as_root mv "$tmp_list" "$src_list"
  as_root apt-get update -qq
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ardemix-wasm-mpfr.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
log "fetching Debian's source packages of GMP and MPFR"
# As root, apt's sandbox user cannot write into a private temporary folder.
if ! apt-get source --download-only -qq -o APT::Sandbox::User=root gmp mpfr4 >/dev/null; then
  as_root apt-get update -qq
  apt-get source --download-only -qq -o APT::Sandbox::User=root gmp mpfr4 >/dev/null
fi
# dpkg-source checks the tarballs against the .dsc (whose hashes apt checked
# against the signed archive index) and applies Debian's patches.
for dsc in gmp_*.dsc mpfr4_*.dsc; do
  dpkg-source --no-copy -q -x "$dsc" >/dev/null 2>dpkg-source.log || { cat dpkg-source.log >&2; exit 1; }
done
gmp_dir=$(find . -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
mpfr_dir=$(find . -maxdepth 1 -type d -name 'mpfr4-*' | head -n 1)
[ -f "$gmp_dir/mini-gmp/mini-gmp.c" ] || { log "mini-gmp not found in GMP's source package"; exit 1; }
[ -f "$mpfr_dir/src/mpfr.h" ] || { log "MPFR's sources not found"; exit 1; }
gmp_version=$(basename "$(ls gmp_*.dsc)" .dsc)
mpfr_version=$(basename "$(ls mpfr4_*.dsc)" .dsc)
log "building $mpfr_version over the mini-gmp of $gmp_version"

minigmp=$work/$gmp_dir/mini-gmp
src=$work/$mpfr_dir/src
# What MPFR's configure finds for wasm32 under emscripten.
defs=(
  -DMPFR_USE_MINI_GMP=1 -DGMP_NUMB_BITS=32
  -DHAVE_STDIO_H=1 -DHAVE_INTTYPES_H=1 -DHAVE_STDINT_H=1 -DHAVE_LITTLE_ENDIAN=1
  -DHAVE_LOCALE_H=1 -DHAVE_WCHAR_H=1 -DHAVE_STDARG=1
  -DHAVE_STRUCT_LCONV_DECIMAL_POINT=1 -DHAVE_STRUCT_LCONV_THOUSANDS_SEP=1
  -DHAVE_ALLOCA_H=1 -DHAVE_ALLOCA=1 -DHAVE_UINTPTR_T=1 -DHAVE_VA_COPY=1 -DHAVE_SETLOCALE=1
  -DHAVE_LONG_LONG=1 -DHAVE_INTMAX_T=1 -DMPFR_HAVE_INTMAX_MAX=1
  -DMPFR_HAVE_NORETURN=1 -DMPFR_HAVE_BUILTIN_UNREACHABLE=1
  -DHAVE_SUBNORM_DBL=1 -DHAVE_SUBNORM_FLT=1 -DHAVE_SIGNEDZ=1
  -DHAVE_DOUBLE_IEEE_LITTLE_ENDIAN=1 -DHAVE_LDOUBLE_IEEE_QUAD_LITTLE=1
  -DMPFR_USE_STATIC_ASSERT=1 -DHAVE_ATTRIBUTE_MODE=1
)
cflags=(-O2 -I"$src" -I"$minigmp")

# The files configure would generate: the thresholds header (generic on
# wasm32) and the list of patches applied.
cp "$src/mparam_h.in" "$src/mparam.h"
(cd "$work/$mpfr_dir" && sh tools/get_patches.sh PATCHES > src/get_patches.c)
# The library's sources, as MPFR's Makefile lists them.
mapfile -t sources < <(sed -n '/^libmpfr_la_SOURCES/,/^$/p' "$src/Makefile.am" | tr ' \\\t' '\n\n\n' | grep '\.c$')
sources+=(get_patches.c)
[ ${#sources[@]} -gt 200 ] || { log "MPFR's source list not found in src/Makefile.am"; exit 1; }

mkdir -p "$work/obj/mpfr" "$work/obj/gmp"
(cd "$work/obj/gmp" && emcc "${cflags[@]}" -c "$minigmp/mini-gmp.c")
# emcc compiles several files per call: its start-up costs more than a small file.
printf '%s\n' "${sources[@]/#/$src/}" |
  (cd "$work/obj/mpfr" && xargs -P "$(nproc)" -n 24 emcc "${cflags[@]}" "${defs[@]}" -c)
[ "$(find "$work/obj/mpfr" -name '*.o' | wc -l)" -eq ${#sources[@]} ] || { log "some MPFR sources did not compile"; exit 1; }

# ---- the prefix ----
staging=$prefix.tmp
rm -rf "$staging"
mkdir -p "$staging/lib" "$staging/include/mpfr-mini-gmp" "$staging/share/licences/mpfr" "$staging/share/licences/mini-gmp"
emar rcs "$staging/lib/libgmp.a" "$work/obj/gmp/mini-gmp.o"
emar rcs "$staging/lib/libmpfr.a" "$work"/obj/mpfr/*.o
cp "$minigmp/mini-gmp.h" "$staging/include/"
cp "$src/mpfr.h" "$staging/include/mpfr-mini-gmp/mpfr.h"
# A program includes <mpfr.h> as usual; what MPFR's header expects to be
# defined first when it is built over mini-gmp comes with it.
cat > "$staging/include/mpfr.h" <<'EOF'
/* MPFR over mini-gmp (32-bit limbs), as built for the web edition by
   scripts/wasm-mpfr.sh: what mpfr.h expects to be defined before it. */
#ifndef ARDEMIX_WASM_MPFR_H
#define ARDEMIX_WASM_MPFR_H
#define MPFR_USE_MINI_GMP 1
#include "mini-gmp.h"
#ifndef GMP_NUMB_BITS
#define GMP_NUMB_BITS 32
#endif
/* The limb is unsigned long: 32 bits on wasm32. */
typedef char ardemix_mpfr_limb_check[sizeof(mp_limb_t) * 8 == GMP_NUMB_BITS ? 1 : -1];
typedef long int gmp_randstate_t[1];
#include "mpfr-mini-gmp/mpfr.h"
#endif
EOF
cp "$work/$mpfr_dir/COPYING.LESSER" "$work/$mpfr_dir/COPYING" "$staging/share/licences/mpfr/"
cp "$work/$gmp_dir/COPYING.LESSERv3" "$work/$gmp_dir/COPYINGv2" "$work/$gmp_dir/COPYINGv3" "$staging/share/licences/mini-gmp/"
cp "$work/$mpfr_dir/debian/copyright" "$staging/share/licences/mpfr/copyright"
cp "$work/$gmp_dir/debian/copyright" "$staging/share/licences/mini-gmp/copyright"
printf '%s\n%s (mini-gmp)\n' "$mpfr_version" "$gmp_version" > "$staging/share/licences/VERSIONS"
touch "$staging/done"
rm -rf "$prefix"
mv "$staging" "$prefix"
# Builds of earlier versions of this script are of no more use.
for old in "$cache"/wasm-mpfr-*; do
  [ "$old" = "$prefix" ] || rm -rf "$old"
done
log "installed in $prefix"
echo "$prefix"
