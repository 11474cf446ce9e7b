#!/usr/bin/env bash
# scripts/sign.sh with a throwaway code-signing certificate made here: bad
# identities, a wrong password and a failed verification leave the release
# exactly as it was; a good PKCS#12 signs every binary so that each verifies
# against the test's root. The signed copy (signing/signed) feeds the
# outside test's installation. Usage: sign-test.sh <unpacked release> <out>
set -euo pipefail
release=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
sign="$here/../../scripts/sign.sh"
rm -rf "$out" && mkdir -p "$out/tmp"
keys=$out/keys
export TMPDIR=$out/tmp

source "$here/throwaway-keys.sh"
throwaway_keys "$keys"
# The password lives in this process's environment only.
SIGN_PASSWORD=$(head -c 18 /dev/urandom | base64)
export SIGN_PASSWORD
openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -certfile "$keys/root.pem" \
  -out "$keys/signer.p12" -passout env:SIGN_PASSWORD

cp -a "$release" "$out/signed"
target=$out/signed
digest() { (cd "$target" && find . -type f -exec sha256sum {} + | sort); }
before=$(digest)

# refused DESCRIPTION EXPECTED-MESSAGE VAR=VALUE...: sign.sh fails with the
# message, prints no password, and leaves the release and no temporary behind.
refused() {
  local what=$1 message=$2 output status=0
  shift 2
  output=$(env "$@" bash "$sign" "$target" 2>&1) || status=$?
  check "$what: non-zero exit" test "$status" -ne 0
  check "$what: says '$message'" grep -qF "$message" <<<"$output"
  check "$what: release unchanged" test "$(digest)" = "$before"
  check "$what: no temporary left" test -z "$(ls -A "$TMPDIR")"
  check "$what: password not printed" test "$(grep -cF "$SIGN_PASSWORD" <<<"$output")" = 0
}
refused "no identity" "no signing identity" SIGN_CA_FILE="$keys/root.pem"
refused "missing PKCS#12" "does not exist" SIGN_PKCS12="$keys/absent.p12" SIGN_CA_FILE="$keys/root.pem"
refused "missing key" "does not exist" SIGN_CERT="$keys/signer.pem" SIGN_KEY="$keys/absent.key"
refused "wrong password" "signing ./bin/" SIGN_PKCS12="$keys/signer.p12" SIGN_PASSWORD=wrong SIGN_CA_FILE="$keys/root.pem"
refused "certificate of another key" "" SIGN_CERT="$keys/other.pem" SIGN_KEY="$keys/signer.key" SIGN_CA_FILE="$keys/root.pem"
refused "signature not trusted" "does not verify" SIGN_PKCS12="$keys/signer.p12" SIGN_CA_FILE="$keys/other.pem"

output=$(SIGN_PKCS12="$keys/signer.p12" SIGN_CA_FILE="$keys/root.pem" bash "$sign" "$target" 2>&1) || true
echo "$output"
check "signing prints no password" test "$(grep -cF "$SIGN_PASSWORD" <<<"$output")" = 0
for binary in "$target"/bin/*.dll "$target"/bin/*.exe; do
  name=$(basename "$binary")
  check "$name verifies against the test root" osslsigncode verify -in "$binary" -CAfile "$keys/root.pem" >/dev/null 2>&1
  check "$name is signed by the test signer" grep -q "Release test signer" <(osslsigncode verify -in "$binary" -CAfile "$keys/root.pem" 2>&1)
  check "$name does not verify against another root" bash -c '! osslsigncode verify -in "$1" -CAfile "$2" >/dev/null 2>&1' _ "$binary" "$keys/other.pem"
done
check "the debug file is untouched" cmp -s "$release/bin/EmbeddedUIProxy.dll.debug" "$target/bin/EmbeddedUIProxy.dll.debug"
refused_again=$(SIGN_PKCS12="$keys/signer.p12" SIGN_CA_FILE="$keys/root.pem" bash "$sign" "$target" 2>&1) && status=0 || status=$?
check "a signed release is not signed twice" test "$status" -ne 0 -a -n "$(grep -F 'already signed' <<<"$refused_again")"
check "no temporary left after signing" test -z "$(ls -A "$TMPDIR")"

# The archive form, with a certificate and key file pair.
archive=$(ls "$release"/../../package/EmbeddedUIProxy-*.zip)
cp "$archive" "$out/release.zip"
SIGN_CERT="$keys/signer.pem" SIGN_KEY="$keys/signer.key" SIGN_PASSWORD='' SIGN_CA_FILE="$keys/root.pem" \
  bash "$sign" "$out/release.zip" >/dev/null
mkdir "$out/zip" && (cd "$out/zip" && cmake -E tar xf "$out/release.zip")
check "the signed archive's DLL verifies" osslsigncode verify -in "$(ls "$out"/zip/*/bin/EmbeddedUIProxy.dll)" -CAfile "$keys/root.pem" >/dev/null 2>&1
rm -rf "$keys"
finish
