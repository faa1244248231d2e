#!/bin/sh
# Times the windowed game's frames over the City island at 1280x720 under Xvfb, for every quality
# preset (see the comment at the top of bench_render.cpp). BUILD names the build folder.
#   BUILD=build-bench bench/bench_render.sh --benchmark_filter=WindowedFrame
set -e
BUILD=${BUILD:-build}
exec xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD/bench/bench_render" "$@"
