#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes short movies whose every frame carries its own number: 7 blocks of 16 x 16 pixels in a row
# from (16, 16), block k white when bit k of the frame number is set, black otherwise, over grey
# waves that move on from frame to frame. 3 s at 25 frames per second (75 frames).
# The same arguments make the same file every time (ffmpeg's gradients source did not: which
# pictures of a program stream carry a time stamp, and so how a decoder numbers them, changed
# from one making to the next).
# A long movie (a length in seconds given) is plain grey with 14 blocks (numbers up to 16383), which
# ffmpeg makes far faster; it needs a width of at least 240. A video CD's movie (codec vcd) is
# ffmpeg's busy test picture under the blocks, at a video CD's rate: its program stream's clock
# runs behind the pictures' stamps, as in many real ones.
# Usage: make_numbered_movies.sh FOLDER NAME:CODEC:WIDTHxHEIGHT[:sound|:longsound][:SECONDSs] ...
#   codec: mjpeg (AVI), mpeg4 (AVI), xvid (MPEG-4 AVI, two B pictures between references, as Xvid
#   and DivX make them), mpeg1 (MPG), mpeg2 (MPG, two B pictures between references),
#   h264 (MP4, two B pictures between references), h264mkv (the same in Matroska), vcd (MPG,
#   MPEG-1 at 1150 kbit/s, a key frame every 15); sound adds a 440 Hz tone as the sound track,
#   longsound one that goes on 2 s after the pictures end (the movie's duration is the sound's)
set -eu
out=$1
shift
for spec in "$@"; do
    name=${spec%%:*}
    rest=${spec#*:}
    codec=${rest%%:*}
    size=${rest#*:}
    seconds=
    case $size in
    *s) seconds=${size##*:}; seconds=${seconds%s}; size=${size%:*} ;;
    esac
    sound=
    longer=0
    case $size in
    *:sound) size=${size%:sound}; sound=yes ;;
    *:longsound) size=${size%:longsound}; sound=yes; longer=2 ;;
    esac
    if [ "$codec" = vcd ]; then
        # Drawn boxes: far faster than a per-pixel expression over the whole busy picture.
        seconds=${seconds:-3}
        bits=
        count=7
        [ "$seconds" = 3 ] || count=14
        boxes="drawbox=x=16:y=16:w=$((16 * count)):h=16:color=black:t=fill"
        k=0
        while [ $k -lt $count ]; do
            boxes="$boxes,drawbox=x=$((16 + 16 * k)):y=16:w=16:h=16:color=white:t=fill:enable='mod(floor(n/$((1 << k))),2)'"
            k=$((k + 1))
        done
        source="testsrc2=s=$size:r=25:d=$seconds"
    elif [ -n "$seconds" ]; then
        source="color=c=gray:s=$size:r=25:d=$seconds"
        bits='if(lt(Y,16)+gte(Y,32)+lt(X,16)+gte(X,240),128,255*mod(floor(N/pow(2,floor((X-16)/16))),2))'
    else
        seconds=3
        source="color=c=gray:s=$size:r=25:d=3"
        bits='if(lt(Y,16)+gte(Y,32)+lt(X,16)+gte(X,128),128+96*sin(X/23+Y/31+N/9),255*mod(floor(N/pow(2,floor((X-16)/16))),2))'
    fi
    case $codec in
    mjpeg) args="-c:v mjpeg -q:v 2 -pix_fmt yuvj420p" ;;
    mpeg4) args="-c:v mpeg4 -q:v 2 -g 12" ;;
    xvid) args="-c:v mpeg4 -q:v 2 -g 12 -bf 2 -f avi" ;;
    mpeg1) args="-c:v mpeg1video -q:v 2 -g 12 -f mpeg" ;;
    mpeg2) args="-c:v mpeg2video -q:v 2 -g 15 -bf 2 -f vob" ;;
    h264) args="-c:v libx264 -qp 12 -g 12 -sc_threshold 0 -bf 2 -pix_fmt yuv420p -f mp4" ;;
    h264mkv) args="-c:v libx264 -qp 12 -g 12 -sc_threshold 0 -bf 2 -pix_fmt yuv420p -f matroska" ;;
    vcd) args="-c:v mpeg1video -b:v 1150k -g 15 -f mpeg" ;;
    *) echo "unknown codec $codec" >&2; exit 2 ;;
    esac
    tone=
    if [ -n "$sound" ]; then
        tone="-f lavfi -i sine=frequency=440:duration=$((seconds + longer))"
        case $codec in
        mpeg1) args="$args -c:a mp2" ;;
        h264 | h264mkv) args="$args -c:a aac" ;;
        *) args="$args -c:a pcm_s16le" ;;
        esac
    fi
    filter="format=gray,geq=lum='$bits',format=yuv420p"
    [ "$codec" = vcd ] && filter=$boxes
    # shellcheck disable=SC2086
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$source" $tone -vf "$filter" $args "$out/$name"
done
