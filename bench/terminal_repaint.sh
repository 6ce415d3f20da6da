#!/bin/sh
# Bytes for one whole repaint of the terminal: the program's picture screen
# drawn again after a resize, beside tmux's own serialisation of the same
# screen (`capture-pane -e`), in 256 colours and in true colour. Goal: at
# most 0.8 of tmux's.
#
#   bench/terminal_repaint.sh [BUILD_DIR]      (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"
need_tools tmux

work=$(mktemp -d)
cleanup() {
  for socket in "$work"/*.sock; do tmux -S "$socket" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/samples/TEST_FT.PUT" "$work/"

printf '%-12s %10s %10s %8s\n' colours ours tmux ratio
for colours in 256 true; do
  socket="$work/tmux-$colours.sock"
  tmux -S "$socket" -u -f /dev/null new-session -d -x 80 -y 25 \
    "cd $work && env LC_ALL=C.UTF-8 TERM=tmux-256color $binary --display=terminal --colors=$colours TEST_FT.PUT; sleep 30"
  tmux -S "$socket" set-option -g default-terminal tmux-256color >/dev/null
  n=0
  until tmux -S "$socket" capture-pane -p | grep -q "Тест модуля"; do
    sleep 0.1; n=$((n + 1)); [ $n -lt 50 ] || { echo "no screen" >&2; exit 1; }
  done
  sleep 1.5  # past the opening animation
  tmux -S "$socket" capture-pane -e -p >"$work/tmux.txt"
  # A resize and back: the program draws the whole screen anew.
  rm -f "$work/output"
  tmux -S "$socket" resize-window -x 81 -y 25
  sleep 0.5
  tmux -S "$socket" pipe-pane -o "cat > $work/output"
  tmux -S "$socket" resize-window -x 80 -y 25
  sleep 0.8
  tmux -S "$socket" pipe-pane
  tmux -S "$socket" kill-server
  ours=$(wc -c <"$work/output")
  [ -n "${PT_KEEP_REPAINT:-}" ] && cp "$work/output" "$PT_KEEP_REPAINT.$colours"
  theirs=$(wc -c <"$work/tmux.txt")
  printf '%-12s %10s %10s %8s\n' "$colours" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
done
