kesp_add_bench(peers_bench
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/peers_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/ArchivePeers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/BusyLoad.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/ImagePeers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/KespSide.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/Measuring.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/PdfInputs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/PdfPeers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/PeerFamily.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/PeerInputs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/PeerRow.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/peers/TextPeers.cpp
  DEPENDS Photrel Leafrin Lexmond)
