#!/usr/bin/env bash
# Drives `zfproj lsp` from Neovim (Debian's neovim, headless, without any configuration) over
# a small project in a scratch folder: tests/lsp/neovim_session.lua says what it checks.
#   neovim_test.sh ZFPROJ
set -euo pipefail
zfproj=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/parts"
cat > "$scratch/main.zfp" <<'SRC'
graph
  include "parts/nodes.zfp"
  glow: Layr2D
    size = (0.5, 0.25)

links
  pic -> glow at 0

timeline
  track
    clip glow from 0 to 4
SRC
cat > "$scratch/parts/nodes.zfp" <<'SRC'
# The picture the layer shows.
pic: RenderTarget
  textureWidth = 64
SRC
cd "$scratch"
ZFPROJ="$zfproj" PROJECT_DIR="$scratch" HOME="$scratch" XDG_STATE_HOME="$scratch/state" \
    timeout 60 nvim --headless --clean -c "luafile $here/neovim_session.lua"
echo "neovim session: ok"
