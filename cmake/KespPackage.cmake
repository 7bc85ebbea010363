# The Debian package: `cpack -G DEB` in the build folder makes
# kesp_<version>_<arch>.deb. Its dependencies are read off the program and
# its modules by dpkg-shlibdeps; the libraries Kesp opens itself at run time
# (FFmpeg) and the data it reads are named by hand. The desktop database and
# icon cache are refreshed by the triggers that desktop-file-utils and the
# icon theme register for those folders.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/kesp RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kesp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kesp developers <support@kesp.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Offers the right job for the files you drag")
set(CPACK_PACKAGE_DESCRIPTION
    "While you drag files, a panel grows at the top centre of the screen and offers the best jobs for them: "
    "make a photo a JPG, fit it under 200 KB, read the words in a screenshot, join PDFs, make a GIF or a "
    "small MP4, zip a folder, keep files on a shelf, rename a batch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libavformat59, libavcodec59, libavutil57, libswscale6, libswresample4, libavfilter8, tesseract-ocr-eng, fonts-inter, fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme, ffmpeg")
# Text is read in the languages of the user's locale whose Tesseract data is
# installed, besides English. Every language at once is some 120 packages,
# most of which no one user reads, so they are offered, not pulled in.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr-all")
include(CPack)
