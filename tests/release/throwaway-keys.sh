# Sourced by the release's signing tests. throwaway_keys DIR: a root, a
# code-signing certificate under it (signer.pem, signer.key without a
# password) and an unrelated root, valid for two days, in DIR (made private).
throwaway_keys() {
  local keys=$1 ca
  mkdir -p "$keys" && chmod 700 "$keys"
  for ca in root other; do
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/$ca.key" -out "$keys/$ca.pem" -days 2 \
      -subj "/CN=Release test $ca" -addext basicConstraints=critical,CA:TRUE \
      -addext keyUsage=critical,keyCertSign 2>/dev/null
  done
  openssl req -newkey rsa:2048 -nodes -keyout "$keys/signer.key" -out "$keys/signer.csr" \
    -subj "/CN=Release test signer" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$keys/ext"
  openssl x509 -req -in "$keys/signer.csr" -CA "$keys/root.pem" -CAkey "$keys/root.key" -CAcreateserial \
    -days 2 -extfile "$keys/ext" -out "$keys/signer.pem" 2>/dev/null
}
