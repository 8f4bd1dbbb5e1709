#!/bin/sh
# voice_keyer.sh for CQRLOG's voice keyer: CQRLOG runs "voice_keyer.sh F1" .. "voice_keyer.sh
# F10" for its F-keys and does not wait. F1 to F7 play Talmona's messages 1 to 7, as the keys
# do in Talmona's window; F8 to F10 have no message there.
send="$(dirname "$(readlink -f "$0")")/talmona-send"
[ -x "$send" ] || send=talmona-send

case "$1" in
  F[1-7]) exec "$send" play "${1#F}" ;;
  *)
    echo "voice_keyer.sh: Talmona has messages for F1 to F7 only, not '$1'" >&2
    exit 2
    ;;
esac
