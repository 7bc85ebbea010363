# A start of the program to its idle event loop, time and resident size, for
# programs built from different trees side by side; and the PDF shrink job
# under each heap setting.
if(TARGET Leafrin)
  kesp_add_bench(start_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_bench.cpp DEPENDS Leafrin)
endif()
