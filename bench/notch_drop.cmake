# The PDF jobs dropped on the notch of the real, running program, against
# Ghostscript on the same two cores; it runs on an X server (scripts/x11-run).
if(TARGET CatchApp AND TARGET kesp_live_notch)
  set(peers ${CMAKE_CURRENT_LIST_DIR}/peers)
  kesp_add_bench(notch_drop_bench
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/notch_drop_bench.cpp
      ${peers}/BusyLoad.cpp ${peers}/Measuring.cpp ${peers}/PdfInputs.cpp ${peers}/PeerInputs.cpp ${peers}/PeerRow.cpp
      ${CMAKE_CURRENT_LIST_DIR}/support/NotchBench.cpp
    DEPENDS Leafrin kesp_live_support kesp_live_notch)
  target_compile_definitions(notch_drop_bench PRIVATE KESP_PROGRAM="$<TARGET_FILE:kesp>")
  add_dependencies(notch_drop_bench kesp)
endif()
