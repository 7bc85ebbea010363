# What the real, running program spends of the processor while its island
# shows a job at work; it runs on an X server (scripts/x11-run).
if(TARGET CatchApp AND TARGET kesp_live_notch)
  kesp_add_bench(notch_working_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/notch_working_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/peers/BusyLoad.cpp
            ${CMAKE_CURRENT_LIST_DIR}/peers/Measuring.cpp ${CMAKE_CURRENT_LIST_DIR}/peers/PeerRow.cpp
            ${CMAKE_CURRENT_LIST_DIR}/support/NotchBench.cpp
    DEPENDS kesp_live_support kesp_live_notch)
  target_compile_definitions(notch_working_bench PRIVATE KESP_PROGRAM="$<TARGET_FILE:kesp>")
  add_dependencies(notch_working_bench kesp)
endif()
