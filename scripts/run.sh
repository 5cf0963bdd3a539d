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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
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
cat > "$folder/pelmora.ini.service" <<INI
[Service]
Host=127.0.0.1
HttpPort=$port
HttpsPort=$((port + 1))
SiteName=Pelmora
WebAddress=http://127.0.0.1:$port/
Email=support@pelmora.example
INI
if [ ! -e "$folder/pelmora.ini" ]; then
  mv "$folder/pelmora.ini.service" "$folder/pelmora.ini"
else
  rm -f "$folder/pelmora.ini.service"
fi
if [ "$mode" = demo ]; then
  [ -e "$folder/user.dat" ] || build/tools/account/pelmora-write-account "$folder/user.dat" demo 1234
  [ -e "$folder/phone.dat" ] || printf 'Demo phone | 46 70 1234567\r\nSecond phone | 1 714 5551234\r\n' > "$folder/phone.dat"
else
  [ -e "$folder/user.dat" ] || cp build/bin/user.dat "$folder/user.dat"
fi

printf 'demo,1234,100\n' > build/gateway-accounts.txt
build/bin/pelmora-gateway --listen "127.0.0.1:$port" --accounts build/gateway-accounts.txt \
  --log build/gateway.jsonl &
gateway=$!
trap 'kill $gateway 2>/dev/null || true; wait $gateway 2>/dev/null || true' EXIT

echo "Local messaging service on 127.0.0.1:$port (log: build/gateway.jsonl); account demo, PIN 1234."
build/bin/pelmora --folder "$folder"
