# Sourced by the desktop benchmarks: how they play a game, the same offline
# and online. `seconds` is the length of a measurement.

# Enter on the settings screen starts a game at the default settings.
start_playing() { xdotool keydown Return sleep 0.1 keyup Return sleep 0.5; }

# For $seconds s the worm circles with the keypad's 4 held, let go briefly
# every 0.45 s so that every press is a fresh one.
steer() {
  local keys=()
  for _ in $(seq $(( seconds * 20 / 9 ))); do
    keys+=(keydown KP_Left sleep 0.4 keyup KP_Left sleep 0.05)
  done
  xdotool "${keys[@]}"
}

# Esc held over a tick ends the game; then the wipe.
end_playing() { xdotool keydown Escape sleep 0.2 keyup Escape sleep 4; }
