#!/usr/bin/env bash
# Times download_package (HTTPS, streamed to a private file, SHA-256 on the
# way) of 1 GiB from 127.0.0.1 against `curl -o` followed by sha256sum, and
# reports the driver's peak memory, which must stay flat (the package is never
# held in memory). Runs paired. Goal: within 1.2x.
# The server is `openssl s_server -WWW` with a certificate of a CA made here,
# as the tests make theirs: the tests' Python server reads a whole body into
# memory and sends it far slower than either client reads, so it would time
# itself. Its answers carry no length and end with the connection.
# Usage: bench/download.sh [kalvor_update_package_bench of a test build]   (default: build/test's)
# The test build is needed: only it trusts the CA made here for the server.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
driver="${1:-$here/../build/test/bin/kalvor_update_package_bench}"
[ -x "$driver" ] || { echo "build kalvor_update_package_bench in the test preset first: $driver is missing" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/server" "$work/tmp"
cd "$work/server"
printf 'subjectAltName=DNS:feed.localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
    -days 1 -subj "/CN=Kalvor Bench CA" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
    -subj "/CN=feed.localhost" 2>/dev/null
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile server.ext \
    -out server.pem 2>/dev/null
echo "writing 1 GiB ..."
head -c 1073741824 /dev/urandom > body
cd "$work"

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
(cd "$work/server" && exec openssl s_server -quiet -accept "127.0.0.1:$port" -cert server.pem -key server.key \
    -WWW </dev/null >/dev/null 2>&1) &
server_pid=$!
for _ in $(seq 1 100); do
    curl -sS --cacert "$work/server/ca.pem" -o /dev/null "https://feed.localhost:$port/ca.pem" 2>/dev/null && break
    sleep 0.2
done
url="https://feed.localhost:$port/body"

run="env KALVOR_TEST_CA_FILE=$work/server/ca.pem TMPDIR=$work/tmp '$driver' download '$url' feed.localhost"
python3 "$here/paired_runs.py" --goal "at most 1.2" --runs 5 --warmup 1 \
    "download_package" "$run" \
    "curl + sha256sum" \
    "sh -c \"curl -sS --cacert '$work/server/ca.pem' -o '$work/curl.out' '$url' && sha256sum '$work/curl.out' && rm '$work/curl.out'\""

peak="$( { /usr/bin/time -f '%M' sh -c "$run" >/dev/null; } 2>&1 | tail -n 1)"
echo "download_package peak memory: $((peak / 1024)) MiB for a 1024 MiB package"
