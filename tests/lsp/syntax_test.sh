#!/usr/bin/env bash
# Checks the editor files in editors/ with Neovim: tests/lsp/syntax_session.lua says what.
#   syntax_test.sh EDITORS_DIR
set -euo pipefail
editors=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/sample.zfp" <<'SRC'
# a comment
graph
  glow: Layer2D
    tint = #ff8000ff   # orange
    size = (0.5, 0.25)
    RenderTarget
  include "parts/a.zfp"

timeline
  track
    clip glow from @foundry to 2bar
SRC
EDITORS="$editors" SAMPLE="$scratch/sample.zfp" HOME="$scratch" XDG_STATE_HOME="$scratch/state" \
    timeout 60 nvim --headless --clean -c "luafile $here/syntax_session.lua"
echo "syntax session: ok"
