# The receipt of a file handed over through direct save in one property of
# 16 or 64 MiB: the longest the thread it runs on is held (run under scripts/x11-run).
kesp_add_bench(direct_save_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/direct_save_bench.cpp DEPENDS Platform)
# PNGs cut while ImageLoad reads them: each read whole or unreadable, and the
# program lives (a stress run, its counters the result).
kesp_add_bench(picture_cut_stress SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_cut_stress.cpp DEPENDS Platform)
# One picture's thumbnail in a process of its own, to time whole from outside
# beside `vipsthumbnail` (a 4000 x 3000 WebP's figures: Platform/Image/ThumbnailRead.cpp).
kesp_add_bench(thumbnail_once SOURCES ${CMAKE_CURRENT_LIST_DIR}/thumbnail_once.cpp DEPENDS Platform)
# A WebP's thumbnail, still and animated, beside libvips's own thumbnail in
# the same process and `vipsthumbnail` (figures: Platform/Image/ThumbnailRead.cpp).
kesp_add_bench(webp_thumbnail_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/webp_thumbnail.cpp DEPENDS Platform KespTestPictures)
# A look at the programs at work in a receiving folder with 2,000 processes
# beside it, and how long it holds the thread that asks (figures:
# Platform/Files/FolderWorkersWatch.h).
kesp_add_bench(folder_workers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/folder_workers_bench.cpp DEPENDS Platform)
# Other programs' asks for the clipboard: a flood, and asks from a program
# that holds the X server grabbed (run under scripts/x11-run).
kesp_add_bench(clipboard_asks_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_asks_bench.cpp DEPENDS kesp_live_support)
