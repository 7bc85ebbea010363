# The batch renamer's preview of a long list.
kesp_add_bench(relabo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/relabo_bench.cpp DEPENDS Relabo)
