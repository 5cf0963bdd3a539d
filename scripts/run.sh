#!/usr/bin/env bash
# Builds Pelmora and runs it against the local messaging service on loopback,
# with a demo folder whose account the service knows.
#   ./scripts/run.sh               a ready demo account: send at once
#   ./scripts/run.sh --first-run   a fresh install's placeholder account: sign-up and Preferences
# PELMORA_DEMO_PORT chooses the service's port (default 18080).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target pelmora pelmora-gateway pelmora-write-account pelmora_shipped_account >/dev/null

port=${PELMORA_DEMO_PORT:-18080}
mode=demo
if [ "${1:-}" = "--first-run" ]; then mode=first-run; fi
folder=build/$mode
mkdir -p "$folder"

# The shipped data, as an install seeds it; the user's own files are kept.
for f in op.dat country.dat pelmora.html; do
  [ -e "$folder/$f" ] || { [ -e "build/bin/$f" ] && cp "build/bin/$f" "$folder/$f"; } || true
done
# The service's place is rewritten on every run, so a new PELMORA_DEMO_PORT
# takes effect; the user's own sections stay as they are.
https_port=$((port + 1))
service=$(printf '[Service]\r\nHost=127.0.0.1\r\nHttpPort=%s\r\nHttpsPort=%s\r\nSiteName=Pelmora\r\nWebAddress=http://127.0.0.1:%s/\r\nEmail=support@pelmora.example\r\n' \
  "$port" "$https_port" "$port")
others=""
if [ -e "$folder/pelmora.ini" ]; then
  others=$(awk 'BEGIN{skip=0} /^\[/{skip=(tolower($0) ~ /^\[service\]/)} !skip' "$folder/pelmora.ini")
fi
{ printf '%s\n' "$service"; [ -z "$others" ] || printf '%s\n' "$others"; } > "$folder/pelmora.ini.new"
mv "$folder/pelmora.ini.new" "$folder/pelmora.ini"

# A throwaway certificate, so the HTTPS port the settings name is really served.
if [ ! -e build/demo-cert.pem ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj /CN=localhost \
    -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout build/demo-key.pem -out build/demo-cert.pem 2>/dev/null
fi
if [ "$mode" = demo ]; then
  [ -e "$folder/user.dat" ] || build/tools/account/pelmora-write-account "$folder/user.dat" demo 1234
  [ -e "$folder/phone.dat" ] || printf 'Demo phone | 46 70 1234567\r\nSecond phone | 1 714 5551234\r\n' > "$folder/phone.dat"
else
  [ -e "$folder/user.dat" ] || cp build/bin/user.dat "$folder/user.dat"
fi

printf 'demo,1234,100\n' > build/gateway-accounts.txt
build/bin/pelmora-gateway --listen "127.0.0.1:$port" --listen-https "127.0.0.1:$https_port" \
  --cert build/demo-cert.pem --key build/demo-key.pem --accounts build/gateway-accounts.txt \
  --log build/gateway.jsonl &
gateway=$!
trap 'kill $gateway 2>/dev/null || true; wait $gateway 2>/dev/null || true' EXIT

echo "Local messaging service on 127.0.0.1:$port, HTTPS on $https_port (log: build/gateway.jsonl); account demo, PIN 1234."
build/bin/pelmora --folder "$folder" --ca-file build/demo-cert.pem
