# Sourced first by the tests of the real window: need_tools TOOL... skips
# the test (exit status 77) when a tool it runs is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}
