# Helpers for scripts that drive the programs' real windows under tests/support/xvfb-session.
# Source it; it needs xdotool, and xprop for the stacking order (a window manager keeps that).

# The first visible window whose title matches the regular expression, waiting up to SECONDS
# (default 20). Polled: a window that is re-created while it is found is not lost.
find_window() {
  local pattern=$1 tries=$(( ${2:-20} * 20 )) id _
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits until the window is no longer mapped (closed or hidden), up to 10 s.
wait_gone() {
  local _
  for _ in $(seq 200); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.05
  done
  return 1
}

# The managed windows from bottom to top, as decimal ids (xdotool's form).
stacking_order() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g'); do
    printf '%d\n' "$id"
  done
}

# Whether window $1 is stacked above window $2.
stacked_above() {
  local order upper lower
  order=$(stacking_order)
  upper=$(grep -n -x "$1" <<<"$order" | cut -d: -f1)
  lower=$(grep -n -x "$2" <<<"$order" | cut -d: -f1)
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

# The window that has the keyboard focus, as the window manager gave it.
focused_window() {
  xdotool getwindowfocus 2>/dev/null
}

# The value of KEY in [SECTION] of an INI file, empty when it is missing.
ini_value() {
  local file=$1 section=$2 key=$3
  [ -f "$file" ] || return 0
  awk -v section="[$section]" -v key="$key" '
    { sub(/\r$/, "") }
    /^\[/ { inside = (tolower($0) == tolower(section)); next }
    inside && index($0, "=") { name = substr($0, 1, index($0, "=") - 1)
      if (tolower(name) == tolower(key)) { print substr($0, index($0, "=") + 1); exit } }
  ' "$file"
}
