#!/usr/bin/env bash
# zfproj release, end to end: the production and a small project released, each unpacked
# into an empty folder and run there as someone else's machine would (a bare environment:
# no build tree on any path, another working directory, no fontconfig set-up at all); their
# screenshots equal the full program's. Every library the unpacked player needs resolves in
# the archive or is part of the base. Two releases are the same bytes; the archive is made
# the reproducible way; a project with errors is refused and writes nothing.
# Arguments: zfproj, the full program, the projects folder, the music.
set -euo pipefail
zfproj=$1 program=$2 projects=$3 music=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The base the player may take from the machine it runs on: never carried, never followed.
base='^(ld-linux|linux-vdso|lib(c|m|dl|pthread|rt|mvec|resolv|util)\.so|libstdc\+\+\.so|libgcc_s\.so|lib(GL|EGL|GLdispatch|OpenGL|glapi)\.so|libGLX|libGLES|libX|libxcb|libxkbcommon|libwayland-|libdecor-|libdrm|libgbm\.so|libLLVM|libvulkan|libnvidia-|libasound\.so|libpulse|libpipewire-|libjack\.so|libsndio\.so)'

# The player's environment: nothing of ours, no fonts but its own. Under the sanitizers
# (make asan) their settings go along: they are the test's, not the machine's.
sanitizers=()
for setting in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS LD_PRELOAD; do
    if [[ -n "${!setting:-}" ]]; then sanitizers+=("$setting=${!setting}"); fi
done
bare() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" \
        SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 FONTCONFIG_FILE=/nonexistent "${sanitizers[@]}" "$@"
}

release() { # NAME PROJECT
    "$zfproj" release "$projects/$2" --music "$music" --name "$1" -o "$1.tar.gz" >/dev/null || fail "release of $2 failed"
    mkdir "unpacked-$1"
    tar -xzf "$1.tar.gz" -C "unpacked-$1"
    [[ $(ls "unpacked-$1") == "$1" ]] || fail "$1.tar.gz does not hold the one folder $1/"
}

# Every library reached from the player through libraries that are not base resolves inside
# the unpacked folder.
check_libraries() { # FOLDER
    local folder=$1 resolved queue=("$1/bin/zentrofalk-player") seen=" "
    resolved=$(bare ldd "$folder/bin/zentrofalk-player")
    ! grep -q "not found" <<< "$resolved" || fail "libraries not found: $resolved"
    while ((${#queue[@]})); do
        local file=${queue[0]}
        queue=("${queue[@]:1}")
        for soname in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            [[ $soname =~ $base || $seen == *" $soname "* ]] && continue
            seen+="$soname "
            local path
            path=$(awk -v n="$soname" '$1 == n && $2 == "=>" { print $3 }' <<< "$resolved")
            [[ -n $path ]] && path=$(readlink -f "$path")
            [[ $path == "$folder"/lib/* ]] || fail "$soname (needed by $file) resolves to '$path', outside the release"
            queue+=("$path")
        done
    done
    bare ldd "$folder/bin/zentrofalk-player" | grep -q "libav" && fail "the player links FFmpeg"
    echo "  carried and resolved inside: $seen"
}

# The unpacked release's frame at T, from a working directory of its own, against the full
# program's.
check_screenshot() { # NAME PROJECT T
    local name=$1 project=$2 t=$3
    mkdir -p "elsewhere-$name" home
    (cd "elsewhere-$name" && bare "$work/unpacked-$name/$name/run" --screenshot "$t" out.png) ||
        fail "$name: ./run --screenshot failed"
    SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 "$program" --project "$projects/$project" --music "$music" \
        --screenshot "$t" "full-$name.png" || fail "the full program's screenshot of $project failed"
    cmp -s "elsewhere-$name/out.png" "full-$name.png" || fail "$name: the release's frame at $t s differs from the full program's"
    [[ $(stat -c %s "full-$name.png") -gt 2000 ]] || fail "$name: the frame is empty"
}

release demo zentrofalk.zfp
release small sample.zfp
for name in demo small; do
    folder="$work/unpacked-$name/$name"
    for file in run bin/zentrofalk-player "$name.blob" zu_lamo.mp3 "$name.nfo" share/zentrofalk/fonts/LiberationSans-Regular.ttf; do
        [[ -e "$folder/$file" ]] || fail "$name.tar.gz lacks $name/$file"
    done
    echo "$name.tar.gz: $(stat -c %s "$name.tar.gz") bytes"
    check_libraries "$folder"
    [[ $(bare "$folder/run" --version) == "zentrofalk-player "* ]] || fail "$name: ./run --version"
    grep -q "Permission is hereby granted" "$folder/$name.nfo" || fail "$name.nfo lacks the licence"
    grep -q "libsdl2-2.0-0" "$folder/$name.nfo" || fail "$name.nfo lacks the licences of what it carries"
done
# The greetings, drawn with the carried font; the small project's title.
check_screenshot demo zentrofalk.zfp 126
check_screenshot small sample.zfp 4

# The same inputs, the same bytes; made as a reproducible archive is.
mkdir again
"$zfproj" release "$projects/zentrofalk.zfp" --music "$music" --name demo -o again/demo.tar.gz >/dev/null
cmp -s demo.tar.gz again/demo.tar.gz || fail "two releases of the same project differ"
[[ $(od -An -tx1 -j3 -N5 demo.tar.gz | tr -d ' ') == 0000000000 ]] || fail "gzip keeps a name or a time"
listing=$(tar -tvzf demo.tar.gz --numeric-owner)
! grep -qv ' 0/0 .*1970-01-01 00:00 ' <<< "$listing" || fail "an entry is not owned by 0/0 at time 0: $listing"
names=$(tar -tzf demo.tar.gz)
[[ $names == "$(LC_ALL=C sort <<< "$names")" ]] || fail "the archive's names are not sorted"

# A project with errors is refused, naming the file, and nothing is written.
printf 'graph\n  Nope\n' > broken.zfp
if "$zfproj" release broken.zfp --music "$music" -o broken.tar.gz 2> refused.txt; then fail "a broken project was released"; fi
grep -q "broken.zfp:2" refused.txt || fail "the refusal does not name the file and line: $(cat refused.txt)"
[[ ! -e broken.tar.gz ]] || fail "a refused release wrote an archive"
echo "release: ok"
