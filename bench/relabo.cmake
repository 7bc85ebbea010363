# The batch renamer's preview of a long list.
kesp_add_bench(relabo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/relabo_bench.cpp DEPENDS Relabo)

# The window's list drawn again after a rule change, with 10,000 files listed.
kesp_add_bench(relabo_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/relabo_window.cpp DEPENDS Relabo)
