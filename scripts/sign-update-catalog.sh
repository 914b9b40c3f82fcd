#!/usr/bin/env bash
# Signs an update catalog for the core bridge.
#
#   sign-update-catalog.sh PRIVATE_KEY.pem CATALOG.json > envelope.json
#       writes the signed envelope: the catalog as compact JSON with its keys in
#       byte order (the exact bytes that are signed), pure Ed25519 over those
#       bytes, both base64url without padding, as one line of compact JSON.
#   sign-update-catalog.sh --public-key PRIVATE_KEY.pem > public_key.txt
#       writes the matching public key as 43 base64url characters, the form the
#       build setting KALVOR_UPDATE_CATALOG_PUBLIC_KEY_FILE names.
#
# Make a key with `openssl genpkey -algorithm ed25519 -out KEY.pem` in a private
# folder; the private key never belongs in the repository.
set -euo pipefail

usage() {
    sed -n '2,12p' "$0" >&2
    exit 2
}

base64url() {
    python3 -c 'import base64, sys; sys.stdout.write(base64.urlsafe_b64encode(sys.stdin.buffer.read()).decode().rstrip("="))'
}

if [ $# -eq 2 ] && [ "$1" = "--public-key" ]; then
    # The DER form of an Ed25519 public key ends with the 32 raw key bytes.
    openssl pkey -in "$2" -pubout -outform DER | tail -c 32 | base64url
    echo
    exit 0
fi
[ $# -eq 2 ] || usage
key_file=$1
catalog_file=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Refuses a key given twice in one object rather than signing whichever came last.
python3 - "$catalog_file" >"$work/payload" <<'PYTHON'
import json, sys

def refuse_constant(name):
    sys.exit("sign-update-catalog: " + name + " is not JSON")

def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        sys.exit("sign-update-catalog: a key is repeated in " + sys.argv[1])
    return dict(pairs)

with open(sys.argv[1], encoding="utf-8") as source:
    catalog = json.load(source, object_pairs_hook=unique_keys, parse_constant=refuse_constant)
sys.stdout.write(json.dumps(catalog, sort_keys=True, separators=(",", ":"), ensure_ascii=False))
PYTHON

openssl pkeyutl -sign -rawin -inkey "$key_file" -in "$work/payload" -out "$work/signature"
payload=$(base64url <"$work/payload")
signature=$(base64url <"$work/signature")
printf '{"payload":"%s","schema_version":1,"signature":"%s"}\n' "$payload" "$signature"
