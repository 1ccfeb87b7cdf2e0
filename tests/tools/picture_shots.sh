# Sourced by the picture scripts that keep their shots in "$work/shots".
# check_pictures <names>: the pictures against their references (failures into "$failures"), or with
# ARDENT_RENEW_PICTURES=1 made the new references; with ARDENT_KEEP_SHOTS=DIR also copied there. Needs
# $pictures (the ardent_pictures tool), $references, $work, $failures and a fail function.
check_pictures() {
  [ -z "${ARDENT_KEEP_SHOTS:-}" ] || { mkdir -p "$ARDENT_KEEP_SHOTS" && cp "$work"/shots/*.png "$ARDENT_KEEP_SHOTS"/; }
  if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
    "$pictures" renew "$references" "$work/shots" "$@" || fail "the pictures were not renewed"
    return 0
  fi
  "$pictures" check "$references" "$work/shots" "$failures" "$@"
}
