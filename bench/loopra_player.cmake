# The editor's player against the ffmpeg command: exact seeks in a one-minute 720p movie.
kesp_add_bench(loopra_player_bench SOURCES loopra_player_bench.cpp DEPENDS Loopra)
