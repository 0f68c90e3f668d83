#!/usr/bin/env bash
# Builds SDL2's static library for the browser from Debian's source package, without its CMake
# configure step (which runs some 300 compile checks, about four minutes, to learn what SDL's own
# SDL_config_emscripten.h already says). The source list is the emscripten subset of SDL's build:
# threads, haptics, HIDAPI and cpuinfo are off in that config, video and audio use the browser.
#   web/build-sdl2.sh SDL_SOURCE BUILD_DIR PREFIX JOBS
set -euo pipefail
src=${1:?SDL source}; build=${2:?build folder}; prefix=${3:?prefix}; jobs=${4:-4}
src=${src%/}
dirs=(src src/atomic src/audio src/audio/disk src/audio/dummy src/audio/emscripten src/cpuinfo src/dynapi
      src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick src/joystick/emscripten
      src/joystick/virtual src/libm src/loadso/dlopen src/locale src/locale/emscripten src/misc src/misc/emscripten
      src/power src/power/emscripten src/render src/render/opengles2 src/render/software src/sensor src/sensor/dummy
      src/stdlib src/thread src/thread/generic src/timer src/timer/unix src/video src/video/emscripten
      src/video/yuv2rgb)
mkdir -p "$build/obj"
: >"$build/sources"
for d in "${dirs[@]}"; do
  for f in "$src/$d"/*.c; do echo "$f" >>"$build/sources"; done
done
export SDL_SRC=$src SDL_OBJ=$build/obj
xargs -P"$jobs" -I{} sh -c 'o="$SDL_OBJ/$(echo "{}" | sed "s#^$SDL_SRC/##; s#/#_#g").o"; [ "$o" -nt "{}" ] || emcc -Os -c "{}" -I"$SDL_SRC/include" -o "$o"' <"$build/sources"
rm -f "$prefix/lib/libSDL2.a"
emar rcs "$prefix/lib/libSDL2.a" "$build"/obj/*.o
mkdir -p "$prefix/include/SDL2"
cp "$src"/include/*.h "$prefix/include/SDL2/"
