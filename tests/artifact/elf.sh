#!/usr/bin/env bash
# Checks the built libzarvik_stb.so as an ELF artifact: file type, dependencies, symbol
# versions, the exported set, start-up code and code generation.
# Usage: elf.sh LIBRARY VERSION_SCRIPT
set -uo pipefail
lib=$1
failures=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
header=$(readelf -h "$lib")
dynamic=$(readelf -d "$lib")
dynsym=$(readelf -W --dyn-syms "$lib")
disassembly=$tmp/disassembly
objdump -d --no-show-raw-insn "$lib" >"$disassembly"

check "ELF64 shared object for x86-64" \
  grep -qE 'Class:[[:space:]]+ELF64' <<<"$header"
check "machine is x86-64" grep -qE 'Machine:[[:space:]]+Advanced Micro Devices X86-64' <<<"$header"
check "position-independent shared object (DYN, no text relocations)" \
  bash -c 'grep -qE "Type:[[:space:]]+DYN" <<<"$1" && ! grep -q TEXTREL <<<"$2"' _ "$header" "$dynamic"
check "file is named libzarvik_stb.so" test "$(basename "$lib")" = libzarvik_stb.so
check "no SONAME" bash -c '! grep -q SONAME <<<"$1"' _ "$dynamic"

needed=$(grep NEEDED <<<"$dynamic" | sed 's/.*\[\(.*\)\]/\1/' | sort | tr '\n' ' ')
check "NEEDED is exactly libm, libc and the dynamic loader (got: $needed)" \
  test "$needed" = "ld-linux-x86-64.so.2 libc.so.6 libm.so.6 "

versions=$(readelf -V "$lib" | sed -n '/version_d/,/version_r/p')
check "base version definition is libzarvik_stb.so" grep -qE 'Flags: BASE.*Name: libzarvik_stb.so' <<<"$versions"
check "version node ZARVIK is defined" grep -qE 'Name: ZARVIK$' <<<"$versions"

# Defined dynamic symbols: NAME@@VERSION in the last column, section index not UND.
exported=$(awk '$7 != "UND" && $7 != "ABS" && $8 ~ /@/ {print $8}' <<<"$dynsym")
check "every exported symbol is bound to ZARVIK as default" \
  bash -c '! grep -qv "@@ZARVIK$" <<<"$1"' _ "$exported"
check "only Java_org_zarvik_stb_* natives and org_zarvik_* allocator pointers are exported" \
  bash -c '! sed "s/@@ZARVIK$//" <<<"$1" | grep -qvE "^(Java_org_zarvik_stb_[A-Za-z0-9_]+|org_zarvik_(malloc|calloc|realloc|free|aligned_alloc|aligned_free))$"' _ "$exported"
objects=$(awk '$7 != "UND" && $7 != "ABS" && $4 == "OBJECT" {print $8}' <<<"$dynsym" | sort | tr '\n' ' ')
check "the six allocator pointers are exported data objects, 8 bytes each" \
  bash -c 'test "$1" = "org_zarvik_aligned_alloc@@ZARVIK org_zarvik_aligned_free@@ZARVIK org_zarvik_calloc@@ZARVIK org_zarvik_free@@ZARVIK org_zarvik_malloc@@ZARVIK org_zarvik_realloc@@ZARVIK " &&
           test -z "$(awk "\$7 != \"UND\" && \$7 != \"ABS\" && \$4 == \"OBJECT\" && \$3 != 8" <<<"$2")"' _ "$objects" "$dynsym"
check "allocator pointers live in zero-initialised storage (.bss)" \
  bash -c 'for s in malloc calloc realloc free aligned_alloc aligned_free; do
             objdump -t "$1" | grep -E "[[:space:]]org_zarvik_$s$" | grep -q "\.bss" || exit 1; done' _ "$lib"
check "no JNI_OnLoad or JNI_OnUnload" bash -c '! grep -qE "JNI_On(Load|Unload)" <<<"$1"' _ "$dynsym"

# The toolchain's start files put frame_dummy into .init_array; nothing of the library may add to it.
init_size=$(readelf -W -S "$lib" | sed -n 's/.*\] \.init_array[[:space:]]\+[A-Z_]\+[[:space:]]\+[0-9a-f]\+ [0-9a-f]\+ \([0-9a-f]\+\).*/\1/p')
init_entries=$(( 0x${init_size:-0} / 8 ))
# Both halves must have something to look at: the section's size was read, and nm lists symbols.
check "no initialiser of the library's own (.init_array holds only the toolchain's entry)" \
  bash -c 'test -n "$3" && test "$1" -le 1 && nm "$2" | grep -q frame_dummy &&
           ! nm "$2" | grep -qE "_GLOBAL__sub_I|_GLOBAL__sub_D"' _ "$init_entries" "$lib" "$init_size"
# __cxa_finalize is libc's, called by the toolchain's start files.
check "no C++ runtime or unwinder referenced" \
  bash -c '! grep -E "__cxa_|_Znw|_Zdl|__gxx_personality|_Unwind_" <<<"$1" | grep -qv __cxa_finalize' _ "$dynsym"

check "object is marked for IBT and SHSTK" bash -c 'readelf -n "$1" | grep -q "x86 feature: IBT, SHSTK"' _ "$lib"
check "stack protector in use (__stack_chk_fail referenced)" grep -q __stack_chk_fail <<<"$dynsym"
check "baseline x86-64 only: no VEX/EVEX instructions (no AVX, no F16C)" \
  bash -c '! grep -qE "^[[:space:]]+[0-9a-f]+:[[:space:]]+v[a-z0-9]+[[:space:]]" "$1"' _ "$disassembly"
# First instruction after each exported function's label.
missing_endbr=$(awk '
  /^[0-9a-f]+ <Java_org_zarvik_stb_[^>]*>:$/ { name = $2; want = 1; next }
  want && /^[[:space:]]+[0-9a-f]+:/ { if ($2 != "endbr64") print name; want = 0 }' "$disassembly")
functions=$(grep -c '^[0-9a-f]* <Java_org_zarvik_stb_' "$disassembly")
exported_functions=$(awk '$7 != "UND" && $7 != "ABS" && $4 == "FUNC"' <<<"$dynsym" | wc -l)
check "every exported function ($exported_functions) starts with endbr64" \
  bash -c 'test -z "$1" && test "$2" -eq "$3"' _ "$missing_endbr" "$functions" "$exported_functions"

echo "$failures failed"
exit $((failures > 0))
