# The file shelf: zipping and unzipping a folder, and finding a moved file again.
kesp_add_bench(holdra_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/holdra_jobs.cpp DEPENDS Holdra)

# From the drag watch's "show" verdict to the shelf panel's first frame, 11 items (offscreen drawing).
kesp_add_bench(holdra_first_frame_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/holdra_first_frame.cpp DEPENDS Holdra)
