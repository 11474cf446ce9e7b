#!/usr/bin/env bash
# EmbeddedUIPackage on signed packages, signed by osslsigncode with a
# throwaway certificate as an author signs them (with and without
# \005MsiDigitalSignatureEx): check notes the signature; add removes it,
# says the package must be signed again, and leaves no signature stream;
# --keep-signature keeps it stale, so that it no longer verifies; a failure
# at each step of add, the removal's included, leaves the signed package
# byte for byte as it was; scripts/sign.sh signs the result so that it
# verifies, refuses to sign it twice, and leaves it as it was when its
# signature does not verify.
# Usage: signature-test.sh <fixture's packages> <folder of the Windows build's binaries> <out>
set -euo pipefail
packages=$1 bin=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
source "$here/../release/throwaway-keys.sh"
sign="$here/../../scripts/sign.sh"
rm -rf "$out" && mkdir -p "$out/tmp"
# sign.sh's temporaries, which it must not leave behind.
signing_tmp=$out/tmp
keys=$out/keys
throwaway_keys "$keys"
trap 'rm -rf "$keys"' EXIT

verifies() { osslsigncode verify -in "$1" -CAfile "$keys/root.pem" >/dev/null 2>&1; }
# tool ARGUMENT...: the tool's output in $output, its exit code in $status.
tool() {
  status=0
  output=$(run_wine "$bin/EmbeddedUIPackage.exe" "$@" 2>&1) || status=$?
}
add() { tool add "$(winpath "$1")" --ui "$(winpath "$bin/SampleWizard.exe")" "${@:2}"; }
# The signature streams msiinfo lists (\005DigitalSignature, \005MsiDigitalSignatureEx).
signature_streams() { msiinfo streams "$1" | grep -cE $'^\x05(DigitalSignature|MsiDigitalSignatureEx)$' || true; }
has_rows() { grep -q $'^CorvelUI\tCorvelUI.exe\t0' < <(msiinfo export "$1" MsiEmbeddedUI); }
digest() { sha256sum <"$1"; }
start_wine

for kind in plain ex; do
  signed=$out/$kind/signed.msi
  mkdir -p "$out/$kind"
  options=()
  [ "$kind" = ex ] && options=(-add-msi-dse)
  osslsigncode sign "${options[@]}" -certs "$keys/signer.pem" -key "$keys/signer.key" -h sha256 \
    -in "$packages/wixl.msi" -out "$signed" >/dev/null
  streams=1
  [ "$kind" = ex ] && streams=2
  check "$kind: the signed package verifies and holds $streams signature stream(s)" \
    test "$(verifies "$signed" && signature_streams "$signed")" = $streams

  tool check "$(winpath "$signed")"
  check "$kind: check notes the signature and how to verify it" \
    grep -qF 'note: package: signed (\005DigitalSignature' <<<"$output"
  check "$kind: ... naming osslsigncode verify" grep -qF 'osslsigncode verify -in' <<<"$output"

  # Kept, as the tool did before: the signature no longer matches.
  cp "$signed" "$out/$kind/kept.msi"
  add "$out/$kind/kept.msi" --keep-signature
  check "$kind: add --keep-signature writes it, with warnings (exit $status)" test "$status" = 1
  check "$kind: ... and warns that the kept signature no longer matches" \
    grep -q '^warning: package: its digital signature (.*) is kept, as --keep-signature asks, but no longer matches' <<<"$output"
  check "$kind: ... whose streams stay" test "$(signature_streams "$out/$kind/kept.msi")" -ge $streams
  check "$kind: ... and do not verify" grep -q 'MISMATCH' <(osslsigncode verify -in "$out/$kind/kept.msi" -CAfile "$keys/root.pem" 2>&1)

  # Removed, by default.
  added=$out/$kind/added.msi
  cp "$signed" "$added"
  add "$added"
  echo "$output"
  check "$kind: add writes it, warning that it must be signed again (exit $status)" test "$status" = 1
  check "$kind: ... says it removed the signature and the package must be signed again" \
    grep -q '^warning: package: add removed its digital signature (.*; fix: sign the package again' <<<"$output"
  check "$kind: ... leaves no signature stream" test "$(signature_streams "$added")" = 0
  check "$kind: ... so osslsigncode finds no signature" \
    bash -c '! osslsigncode extract-signature -in "$1" -out "$2" >/dev/null 2>&1' _ "$added" "$out/$kind/signature"
  check "$kind: ... and writes the rows" has_rows "$added"
  check "$kind: ... and leaves no copy behind" test -z "$(find "$out/$kind" -name 'eup*')"
  tool check "$(winpath "$added")"
  # The sample wizard's line on the license it shows is no note on the signature.
  check "$kind: check of the result is clean, without a note on its signature" \
    test "$(grep -v '^note: the wizard shows ' <<<"$output")" = "clean: $(winpath "$added")"

  # Signed again: it verifies and keeps the rows; a second signing is refused.
  TMPDIR=$signing_tmp SIGN_CERT="$keys/signer.pem" SIGN_KEY="$keys/signer.key" SIGN_CA_FILE="$keys/root.pem" bash "$sign" "$added" >/dev/null
  check "$kind: sign.sh signs the package so that it verifies" verifies "$added"
  check "$kind: ... with the rows" has_rows "$added"
  before=$(digest "$added")
  if TMPDIR=$signing_tmp SIGN_CERT="$keys/signer.pem" SIGN_KEY="$keys/signer.key" SIGN_CA_FILE="$keys/root.pem" \
      bash "$sign" "$added" >"$out/$kind/again" 2>&1; then status=0; else status=$?; fi
  check "$kind: sign.sh refuses a signed package" test "$status" -ne 0 -a "$(digest "$added")" = "$before"
  check "$kind: ... and says so" grep -q 'is already signed' "$out/$kind/again"
done

# A package whose signature would not verify is left as it was.
cp "$out/plain/kept.msi" "$out/untrusted.msi"
osslsigncode remove-signature -in "$out/untrusted.msi" -out "$out/unsigned.msi" >/dev/null
before=$(digest "$out/unsigned.msi")
if TMPDIR=$signing_tmp SIGN_CERT="$keys/signer.pem" SIGN_KEY="$keys/signer.key" SIGN_CA_FILE="$keys/other.pem" \
    bash "$sign" "$out/unsigned.msi" >"$out/untrusted" 2>&1; then status=0; else status=$?; fi
check "sign.sh refuses a package whose signature does not verify" test "$status" -ne 0
check "... says so" grep -q 'does not verify' "$out/untrusted"
check "... and leaves it unchanged" test "$(digest "$out/unsigned.msi")" = "$before"
check "... and no temporary" test -z "$(ls -A "$signing_tmp")"

# A failure at each step of add (the tool's test hook) leaves the signed
# package byte for byte as it was, until add succeeds past the last step: the removal's.
package=$out/ex/steps.msi
cp "$out/ex/signed.msi" "$package"
before=$(digest "$package")
last=
for step in $(seq 1 20); do
  EMBEDDEDUIPACKAGE_FAIL_AT_STEP=$step add "$package"
  # 1: written, with the warning that the package must be signed again.
  [ "$status" = 1 ] && break
  last=$output
  check "step $step: add fails as not written (exit $status)" test "$status" = 6
  check "step $step: the package is byte for byte as it was" test "$(digest "$package")" = "$before"
  check "step $step: no copy is left" test -z "$(find "$out/ex" -name 'eup*')"
done
check "add writes the package past the last step ($step)" test "$status" = 1
check "the last step that failed was the removal of the signature" grep -q 'removing the signature failed' <<<"$last"
check "after it the package holds no signature" test "$(signature_streams "$package")" = 0
finish
