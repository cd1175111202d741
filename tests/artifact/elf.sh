#!/usr/bin/env bash
# Checks the built libzarvik_stb.so as an ELF artifact: file type, dependencies, symbol
# versions, the exported set, start-up code and code generation, for linux-x86_64 or linux-aarch64.
# Usage: elf.sh LIBRARY VERSION_SCRIPT
# Environment: ZARVIK_PLATFORM (linux-x86_64 or linux-aarch64; default: the library's machine),
# OBJDUMP (an objdump that disassembles that machine), ZARVIK_BRANCH_PROTECTION_NOTE (1 when the
# aarch64 toolchain's start files allow the BTI/PAC property note, so the library must carry it).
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
platform=${ZARVIK_PLATFORM:-}
if [ -z "$platform" ]; then
  case $(sed -n 's/^ *Machine:[[:space:]]*//p' <<<"$header") in
    AArch64) platform=linux-aarch64 ;;
    *) platform=linux-x86_64 ;;
  esac
fi
case $platform in
  linux-x86_64) machine='Advanced Micro Devices X86-64' loader=ld-linux-x86-64.so.2 objdump=${OBJDUMP:-objdump} ;;
  # The aarch64 stack protector reads its guard from the loader's __stack_chk_guard.
  linux-aarch64) machine=AArch64 loader=ld-linux-aarch64.so.1 objdump=${OBJDUMP:-aarch64-linux-gnu-objdump} ;;
  *) echo "unknown platform $platform"; exit 2 ;;
esac
disassembly=$tmp/disassembly
"$objdump" -d --no-show-raw-insn "$lib" >"$disassembly"

check "ELF64 shared object" grep -qE 'Class:[[:space:]]+ELF64' <<<"$header"
check "machine is $machine ($platform)" grep -qE "Machine:[[:space:]]+$machine\$" <<<"$header"
check "position-independent shared object (DYN, no text relocations)" \
  bash -c 'grep -qE "Type:[[:space:]]+DYN" <<<"$1" && ! grep -q TEXTREL <<<"$2"' _ "$header" "$dynamic"
check "file is named libzarvik_stb.so" test "$(basename "$lib")" = libzarvik_stb.so
check "no SONAME" bash -c '! grep -q SONAME <<<"$1"' _ "$dynamic"

needed=$(grep NEEDED <<<"$dynamic" | sed 's/.*\[\(.*\)\]/\1/' | sort | tr '\n' ' ')
check "NEEDED is exactly libm, libc and the dynamic loader $loader (got: $needed)" \
  test "$needed" = "$loader libc.so.6 libm.so.6 "

versions=$(readelf -V "$lib" | sed -n '/version_d/,/version_r/p')
check "base version definition is libzarvik_stb.so" grep -qE 'Flags: BASE.*Name: libzarvik_stb.so' <<<"$versions"
check "version node ZARVIK is defined" grep -qE 'Name: ZARVIK$' <<<"$versions"

# Defined dynamic symbols: NAME@@VERSION in the last column, section index not UND.
exported=$(awk '$7 != "UND" && $7 != "ABS" && $8 ~ /@/ {print $8}' <<<"$dynsym")
check "every exported symbol is bound to ZARVIK as default" \
  bash -c '! grep -qv "@@ZARVIK$" <<<"$1"' _ "$exported"
check "only Java_org_zarvik_stb_* natives and org_zarvik_* allocator pointers are exported" \
  bash -c '! sed "s/@@ZARVIK$//" <<<"$1" | grep -qvE "^(Java_org_zarvik_stb_[A-Za-z0-9_]+|org_zarvik_(malloc|calloc|realloc|free|aligned_alloc|aligned_free))$"' _ "$exported"
# The fixed set of natives: exactly the names of natives.txt beside this script, no more, no fewer.
fixed=$(grep -v '^#' "$(dirname "$0")/natives.txt" | grep . | sort)
natives=$(sed -n 's/@@ZARVIK$//p' <<<"$exported" | grep '^Java_' | sort)
check "exactly the $(wc -l <<<"$fixed") natives of natives.txt are exported ($(wc -l <<<"$natives") found)" \
  bash -c 'test "$(wc -l <<<"$1")" -eq 224 && test "$1" = "$2" || { diff <(echo "$1") <(echo "$2") | head -5; false; }' _ "$fixed" "$natives"
objects=$(awk '$7 != "UND" && $7 != "ABS" && $4 == "OBJECT" {print $8}' <<<"$dynsym" | sort | tr '\n' ' ')
check "the six allocator pointers are exported data objects, 8 bytes each" \
  bash -c 'test "$1" = "org_zarvik_aligned_alloc@@ZARVIK org_zarvik_aligned_free@@ZARVIK org_zarvik_calloc@@ZARVIK org_zarvik_free@@ZARVIK org_zarvik_malloc@@ZARVIK org_zarvik_realloc@@ZARVIK " &&
           test -z "$(awk "\$7 != \"UND\" && \$7 != \"ABS\" && \$4 == \"OBJECT\" && \$3 != 8" <<<"$2")"' _ "$objects" "$dynsym"
check "allocator pointers live in zero-initialised storage (.bss)" \
  bash -c 'for s in malloc calloc realloc free aligned_alloc aligned_free; do
             "$2" -t "$1" | grep -E "[[:space:]]org_zarvik_$s$" | grep -q "\.bss" || exit 1; done' _ "$lib" "$objdump"
check "no JNI_OnLoad or JNI_OnUnload" bash -c '! grep -qE "JNI_On(Load|Unload)" <<<"$1"' _ "$dynsym"

# The toolchain's start files put frame_dummy into .init_array; nothing of the library may add to it.
init_size=$(readelf -W -S "$lib" | sed -n 's/.*\] \.init_array[[:space:]]\+[A-Z_]\+[[:space:]]\+[0-9a-f]\+ [0-9a-f]\+ \([0-9a-f]\+\).*/\1/p')
init_entries=$(( 0x${init_size:-0} / 8 ))
# Both halves must have something to look at: the section's size was read, and nm lists symbols.
check "no initialiser of the library's own (.init_array holds only the toolchain's entry)" \
  bash -c 'test -n "$3" && test "$1" -le 1 && nm "$2" | grep -q frame_dummy &&
           ! nm "$2" | grep -qE "_GLOBAL__sub_I|_GLOBAL__sub_D"' _ "$init_entries" "$lib" "$init_size"
check "stack protector in use (__stack_chk_fail referenced)" grep -q __stack_chk_fail <<<"$dynsym"
# __cxa_finalize is libc's, called by the toolchain's start files.
check "no C++ runtime or unwinder referenced" \
  bash -c '! grep -E "__cxa_|_Znw|_Zdl|__gxx_personality|_Unwind_" <<<"$1" | grep -qv __cxa_finalize' _ "$dynsym"

functions=$(grep -c '^[0-9a-f]* <Java_org_zarvik_stb_' "$disassembly")
exported_functions=$(awk '$7 != "UND" && $7 != "ABS" && $4 == "FUNC"' <<<"$dynsym" | wc -l)
if [ "$platform" = linux-x86_64 ]; then
  check "object is marked for IBT and SHSTK" bash -c 'readelf -n "$1" | grep -q "x86 feature: IBT, SHSTK"' _ "$lib"
  check "baseline x86-64 only: no VEX/EVEX instructions (no AVX, no F16C)" \
    bash -c '! grep -qE "^[[:space:]]+[0-9a-f]+:[[:space:]]+v[a-z0-9]+[[:space:]]" "$1"' _ "$disassembly"
  # First instruction after each exported function's label.
  missing_endbr=$(awk '
    /^[0-9a-f]+ <Java_org_zarvik_stb_[^>]*>:$/ { name = $2; want = 1; next }
    want && /^[[:space:]]+[0-9a-f]+:/ { if ($2 != "endbr64") print name; want = 0 }' "$disassembly")
  check "every exported function ($exported_functions) starts with endbr64" \
    bash -c 'test -z "$1" && test "$2" -eq "$3"' _ "$missing_endbr" "$functions" "$exported_functions"
else
  # objdump's lines here: "ADDRESS <NAME>:" opens a function, "  ADDRESS:\tMNEMONIC\tOPERANDS" follow.
  if [ "${ZARVIK_BRANCH_PROTECTION_NOTE:-0}" = 1 ]; then
    check "object is marked for BTI and PAC" bash -c 'readelf -n "$1" | grep -q "AArch64 feature: BTI, PAC"' _ "$lib"
  else
    # These start files have no landing pads: a BTI mark would make the loader's calls into them fault.
    check "object is not marked for BTI (the toolchain's start files have no landing pads)" \
      bash -c '! readelf -n "$1" | grep -q "AArch64 feature: .*BTI"' _ "$lib"
  fi
  # PACIASP is itself a landing pad for calls, so a function that signs its return address needs no BTI C.
  missing_pad=$(awk -F'\t' '
    /^[0-9a-f]+ <Java_org_zarvik_stb_[^>]*>:$/ { name = $0; want = 1; next }
    want && /^ +[0-9a-f]+:\t/ { if ($2 != "paciasp" && !($2 == "bti" && $3 == "c")) print name; want = 0 }' "$disassembly")
  check "every exported function ($exported_functions) starts with a call landing pad (bti c or paciasp)" \
    bash -c 'test -z "$1" && test "$2" -eq "$3"' _ "$missing_pad" "$functions" "$exported_functions"
  # Every function of the library's own (all but the start files' and the PLT) that saves the link
  # register has signed it before (shrink-wrapping may sign after an early return) and authenticates it.
  unsigned=$(awk -F'\t' '
    function done() { if (name != "" && (early || (saves && !authenticates))) print name }
    /^[0-9a-f]+ <[^>]*>:$/ {
      done(); name = $0; saves = signs = early = authenticates = 0
      if (name ~ /<(\.plt|_init|_fini|frame_dummy|__do_global_dtors_aux|register_tm_clones|deregister_tm_clones|.*@plt)>/) name = ""
      next
    }
    /^ +[0-9a-f]+:\t/ {
      if ($2 == "paciasp") signs = 1
      if ($2 ~ /^(stp|str)$/ && $3 ~ /x30/) { saves = 1; if (!signs) early = 1 }
      if ($2 == "autiasp") authenticates = 1
    }
    END { done() }' "$disassembly")
  signing=$(grep -c $'^ \\+[0-9a-f]\\+:\tpaciasp' "$disassembly")
  check "functions that save the link register sign it (paciasp ... autiasp): $signing do" \
    bash -c 'test -z "$1" && test "$2" -gt 0 || { head -5 <<<"$1"; false; }' _ "$unsigned" "$signing"
  # Debian's arm64 baseline is ARMv8-A with FP and Advanced SIMD. Anything from a later or optional
  # extension would fault on some arm64 server: SVE/SME, LSE atomics, CRC32, the crypto extensions,
  # RDM, dot product, FP16 arithmetic (conversions to and from half are baseline), JSCVT, FCMA, RCPC,
  # LOR, FRINTnn, BF16, I8MM, FlagM, MTE, the non-hint pointer-authentication forms, TME, LS64, RNG.
  instructions=$tmp/instructions
  awk -F'\t' '/^ +[0-9a-f]+:\t/ { print $2 " " $3 }' "$disassembly" >"$instructions"
  extensions=$(grep -E \
    -e '(^|[ ,{])[zp][0-9]+(\.[bhsdq]|/[zm])' \
    -e '^(ptrue|pfalse|while(lo|lt|le|ls|hi|hs|gt|ge)|rdvl|addvl|addpl|cnt[bhwd]|setffr|rdffr|smstart|smstop) ' \
    -e '^(cas|ldadd|ldclr|ldeor|ldset|ldsmax|ldsmin|ldumax|ldumin|swp|stadd|stclr|steor|stset|stsmax|stsmin|stumax|stumin)[a-z]* ' \
    -e '^crc32[a-z]* ' \
    -e '^(aes[a-z]+|sha1[a-z0-9]*|sha256[a-z0-9]*|sha512[a-z0-9]*|eor3|rax1|xar|bcax|sm3[a-z0-9]*|sm4[a-z]*) ' \
    -e '^pmull2? .*\.1q' \
    -e '^(sqrdmlah|sqrdmlsh|sdot|udot|usdot|sudot|fjcvtzs|fcmla|fcadd|ldlar[a-z]*|stllr[a-z]*) ' \
    -e '^(ldapr|ldapur|stlur)[a-z]* ' \
    -e '^frint(32|64)[xz] ' -e '^bf(cvt[a-z0-9]*|dot|mlal[bt]|mmla) ' -e '^(smmla|ummla|usmmla) ' \
    -e '^(cfinv|rmif|setf8|setf16|axflag|xaflag) ' \
    -e '^(irg|gmi|stg|st2g|stzg|stz2g|ldg|addg|subg|subp|subps|stgp|ldgm|stgm|stzgm) ' \
    -e '^(pac(ia|ib|da|db|iza|izb|dza|dzb|ga)|aut(ia|ib|da|db|iza|izb|dza|dzb)|reta[ab]|bra[ab]z?|blra[ab]z?|ldra[ab]|xpac[id]) ' \
    -e '^(tstart|tcommit|tcancel|ttest|ld64b|st64b[a-z]*|wfet|wfit) ' -e ', (rndr|rndrrs)$' \
    "$instructions" | sort | uniq -c | sort -rn | head -5)
  # FP16 arithmetic: a floating-point instruction on half registers or half lanes, other than the
  # baseline conversions.
  half=$(grep -E '^(f[a-z0-9]*|scvtf|ucvtf) .*(\bh[0-9]+\b|\.[48]h\b)' "$instructions" |
         grep -vE '^(fcvt|fcvtl|fcvtl2|fcvtn|fcvtn2) ' | sort | uniq -c | sort -rn | head -5)
  check "ARMv8-A base instructions only (no SVE, no optional extensions): $(wc -l <"$instructions") instructions" \
    bash -c 'test -z "$1$2" && test "$3" -gt 1000 || { printf "%s\n" "$1" "$2"; false; }' _ "$extensions" "$half" "$(wc -l <"$instructions")"
fi

echo "$failures failed"
exit $((failures > 0))
