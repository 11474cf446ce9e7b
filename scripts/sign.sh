#!/usr/bin/env bash
# Signs a release's Windows binaries (bin/*.dll, bin/*.exe), or a package
# (.msi), with Authenticode through osslsigncode, and verifies every
# signature before anything changes.
#
# Usage: scripts/sign.sh <release folder | release .zip | package .msi>
# The signing identity comes from the environment, never from the tree:
#   SIGN_PKCS12=<file.p12>                    a PKCS#12 with certificate and key, or
#   SIGN_CERT=<cert.pem> SIGN_KEY=<key.pem>   the certificate (with its chain) and the key;
#   SIGN_PASSWORD                             the PKCS#12's or the key's password, if any;
#   SIGN_CA_FILE        trusted roots the signatures must verify against
#                       (default: the system's /etc/ssl/certs/ca-certificates.crt);
#   SIGN_TIMESTAMP_URL  optional RFC 3161 timestamp server;
#   SIGN_TSA_CA_FILE    roots of the timestamp server (default: SIGN_CA_FILE);
#   SIGN_DESCRIPTION    the name a signature shows (Windows' elevation prompt
#                       shows a package's; default: EmbeddedUIProxy for a
#                       release, none for a package).
# A package is signed last: any change after signing (EmbeddedUIPackage add
# included) breaks its signature.
# The password reaches osslsigncode on its standard input, never on a command
# line. Signing happens in a temporary copy that replaces the release (or the
# package) only when every binary verifies: a failure leaves it as it was.
set -euo pipefail

fail() { echo "sign.sh: $*" >&2; exit 1; }

[ $# -eq 1 ] || fail "usage: sign.sh <release folder | release .zip | package .msi>"
release=$1
[ -e "$release" ] || fail "no release at $release"
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (scripts/setup.sh installs it)"

identity=()
if [ -n "${SIGN_PKCS12:-}" ]; then
  [ -f "$SIGN_PKCS12" ] || fail "the PKCS#12 file $SIGN_PKCS12 does not exist"
  identity=(-pkcs12 "$SIGN_PKCS12")
elif [ -n "${SIGN_CERT:-}" ] || [ -n "${SIGN_KEY:-}" ]; then
  [ -f "${SIGN_CERT:-}" ] || fail "the certificate file '${SIGN_CERT:-}' does not exist (SIGN_CERT)"
  [ -f "${SIGN_KEY:-}" ] || fail "the key file '${SIGN_KEY:-}' does not exist (SIGN_KEY)"
  identity=(-certs "$SIGN_CERT" -key "$SIGN_KEY")
else
  fail "no signing identity: set SIGN_PKCS12 (and SIGN_PASSWORD) or SIGN_CERT and SIGN_KEY"
fi
ca_file=${SIGN_CA_FILE:-/etc/ssl/certs/ca-certificates.crt}
[ -f "$ca_file" ] || fail "the trusted roots file $ca_file does not exist (SIGN_CA_FILE)"
# osslsigncode reads the password from standard input only when there is one.
password=()
if [ -n "${SIGN_PASSWORD:-}" ]; then password=(-readpass -); fi
timestamp=()
verify_timestamp=()
if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
  timestamp=(-ts "$SIGN_TIMESTAMP_URL")
  verify_timestamp=(-TSA-CAfile "${SIGN_TSA_CA_FILE:-$ca_file}")
fi

description=()
case $release in
  *.msi) [ -z "${SIGN_DESCRIPTION:-}" ] || description=(-n "$SIGN_DESCRIPTION") ;;
  *) description=(-n "${SIGN_DESCRIPTION:-EmbeddedUIProxy}") ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/release
case $release in
  *.zip) mkdir "$copy" && (cd "$copy" && cmake -E tar xf "$(realpath "$release")") ;;
  *.msi) mkdir "$copy" && cp -p "$release" "$copy/$(basename "$release")" ;;
  *) cp -a "$release" "$copy" ;;
esac

case $release in
  *.msi) binaries=("./$(basename "$release")") ;;
  *) mapfile -t binaries < <(cd "$copy" && find . -path '*/bin/*' -type f \( -name '*.dll' -o -name '*.exe' \) | sort) ;;
esac
[ ${#binaries[@]} -gt 0 ] || fail "no bin/*.dll or bin/*.exe in $release"

for binary in "${binaries[@]}"; do
  in=$copy/$binary
  if osslsigncode verify -in "$in" >/dev/null 2>&1 || osslsigncode extract-signature -in "$in" -out "$work/existing" >/dev/null 2>&1; then
    case $release in
      *.msi) fail "$release is already signed: sign it as its last change, after EmbeddedUIPackage add (which removes a stale signature), or take the signature off with osslsigncode remove-signature" ;;
      *) fail "$binary is already signed; sign an unsigned release" ;;
    esac
  fi
  # The password on standard input (a builtin's output, so on no command line).
  if ! printf '%s' "${SIGN_PASSWORD:-}" |
       osslsigncode sign "${identity[@]}" "${password[@]}" -h sha256 "${description[@]}" \
                    "${timestamp[@]}" -in "$in" -out "$in.signed" >"$work/log" 2>&1; then
    fail "signing $binary failed (wrong certificate, key or password?): $(grep -v '^$' "$work/log" | tail -1)"
  fi
  mv "$in.signed" "$in"
  if ! osslsigncode verify -in "$in" -CAfile "$ca_file" "${verify_timestamp[@]}" >"$work/log" 2>&1; then
    fail "the signature of $binary does not verify against $ca_file: $(grep -iE 'fail|error' "$work/log" | head -1)"
  fi
  echo "signed and verified ${binary#./}"
done

# Every binary verified: the signed copy replaces the release in one move.
case $release in
  *.msi)
    mv -f "$copy/$(basename "$release")" "$release"
    echo "signed $release"
    exit 0 ;;
  *.zip)
    (cd "$copy" && cmake -E tar cf "$work/signed.zip" --format=zip -- *)
    mv -f "$work/signed.zip" "$release" ;;
  *)
    mv "$release" "$work/unsigned"
    mv "$copy" "$release" ;;
esac
echo "signed ${#binaries[@]} binaries of $release"
