# The video engine against the ffmpeg command: an MP4 of a generated one-minute 1080p movie.
kesp_add_bench(loopra_video_bench SOURCES loopra_video_bench.cpp DEPENDS Loopra)
