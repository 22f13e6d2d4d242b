#!/usr/bin/env bash
# scripts/render-farm on this machine with two slots: four lossless pieces joined by stream copy
# decode to the pictures of one render, frame for frame, with the soundtrack as long as the
# pictures, and the join costs a small part of the rendering.
# Arguments: the program, the project, the music.
set -euo pipefail
program=$1 project=$2 music=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

common=(--project "$project" --music "$music" --to 2 --fps 30 --size 160x90 --crf 0)
"$program" --render one.mp4 "${common[@]}" >/dev/null 2>&1 || fail "the render in one go failed"
report=$("$(dirname "$0")/../../scripts/render-farm" --program "$program" --slots 2 --pieces 4 "${common[@]}" -o farm.mp4)
echo "$report"

md5s() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#' | awk -F, '{ print $NF }'; }
md5s one.mp4 >one.md5
md5s farm.mp4 >farm.md5
[[ $(wc -l <farm.md5) -eq 60 ]] || fail "the joined video has $(wc -l <farm.md5) frames, not 60"
cmp -s one.md5 farm.md5 || fail "the joined pictures differ from the render in one go"

durations=$(ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 farm.mp4)
video=$(echo "$durations" | awk -F, '$1 == "video" { print $2 }')
audio=$(echo "$durations" | awk -F, '$1 == "audio" { print $2 }')
awk -v v="$video" -v a="$audio" 'BEGIN { exit !(v == 2 && a - v < 0.03 && v - a < 0.03) }' ||
    fail "video $video s and audio $audio s, not both 2 s"

# The join copies the pictures: a small part of what rendering them took.
echo "$report" | awk '{ for (i = 1; i <= NF; ++i) { if ($i == "rendering") r = $(i + 1); if ($i == "joining") j = $(i + 1) } }
    END { exit !(j < 0.5 * r) }' || fail "the join took too long: $report"
grep -c . farm.mp4.pieces/ranges | grep -qx 4 || fail "not four pieces"
echo "render-farm: ok"
