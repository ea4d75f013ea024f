#!/usr/bin/env bash
# The sound example, on SDL's disk audio driver, which writes what the device plays to a file (16-bit
# stereo at 22050 Hz): the soft music plays on past its two seconds, each key's loud effect comes after the
# key, M stops the music and starts it again, and the example leaves no sound file behind; sound files of
# its names that another program holds it leaves alone.
# usage: sound.sh <program>
set -uo pipefail
case_name=sound window_title='^Example: Sound$'
source "$(dirname "$0")/../e2e/lib.sh"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/played.raw
played=$work/played.raw
second=88200  # bytes of output a second
# The music's samples stay below a quarter of full scale, the effects' go far above it.
loud=16000 audible=1000

# The output so far in bytes, whole sample frames.
output_size() { echo $(( $(stat -c %s "$played" 2>/dev/null || echo 0) / 4 * 4 )); }
# Waits until the output holds $1 bytes.
wait_output() {
    local end=$((SECONDS + patience))
    while (( $(output_size) < $1 )); do
        (( SECONDS < end )) || fail "the output stopped growing at $(output_size) bytes, short of $1"
        sleep 0.1
    done
}
# peak <from> <to>: the largest sample size between the two byte offsets of the output.
peak() {
    tail -c +$(( $1 + 1 )) "$played" | head -c $(( $2 - $1 )) | od -An -v -td2 -w2 |
        awk 'BEGIN { m = 0 } { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m }'
}
at() { pixel_at "$1" 50 250; }
music_shown() { [[ $(at "$1") == "$2" ]]; }
on='#00C000' off='#606060'

start "$1"
shot_until "$work/shot.png" music_shown "$work/shot.png" "$on" || fail "the music is not shown as on"
# The music was playing when that frame was drawn.
started=$(output_size)
wait_output $(( started + 3 * second ))
(( $(peak $(( started + 5 * second / 2 )) $(( started + 3 * second ))) > audible )) ||
    fail "the music did not start again after its end"
(( $(peak 0 $(( started + 3 * second ))) < loud )) || fail "an effect played before any key"

tap 1
before_1=$(output_size)
tap m
shot_until "$work/shot.png" music_shown "$work/shot.png" "$off" ||
    fail "the music is not shown as off after M"
stopped=$(output_size)
wait_output $(( stopped + 3 * second / 2 ))
# Key 1 came before M, so its effect began before the frame that showed the music off.
(( $(peak "$before_1" $(( stopped + second / 2 ))) > loud )) || fail "key 1 played no effect"
(( $(peak $(( stopped + second / 2 )) $(( stopped + 3 * second / 2 ))) == 0 )) ||
    fail "sound went on after the music was stopped"

before_2=$(output_size)
tap 2
tap m
shot_until "$work/shot.png" music_shown "$work/shot.png" "$on" ||
    fail "the music is not shown as on after M again"
restarted=$(output_size)
wait_output $(( restarted + second ))
(( $(peak "$before_2" $(( restarted + second / 2 ))) > loud )) || fail "key 2 played no effect"
(( $(peak $(( restarted + second / 2 )) $(( restarted + second ))) > audible )) ||
    fail "the music did not play again after M"

tap Escape
expect_clean_end
[[ -z $(find "$work" -name 'example-sound*') ]] || fail "sound files were left in the temporary folder"

# Files under the example's names that another program holds (this script, here): they cannot be written,
# so no music plays, and they are not the example's to delete.
for name in example-sound-music.wav example-sound-effect.wav; do printf held >"$work/$name"; done
exec {music_fd}<"$work/example-sound-music.wav" {effect_fd}<"$work/example-sound-effect.wav"
flock -x "$music_fd" && flock -x "$effect_fd" || fail "could not hold the files"
rm -f "$work/ErrorLog.txt"  # the end report looked for is this run's
start "$1"
shot_until "$work/shot.png" music_shown "$work/shot.png" "$off" || fail "music shown as on without its file"
tap Escape
expect_clean_end
[[ $(cat "$work/example-sound-music.wav" "$work/example-sound-effect.wav" 2>/dev/null) == heldheld ]] ||
    fail "the files another program held were deleted or changed"
