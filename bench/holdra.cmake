# The file shelf: zipping and unzipping a folder, and finding a moved file again.
kesp_add_bench(holdra_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/holdra_jobs.cpp DEPENDS Holdra)
