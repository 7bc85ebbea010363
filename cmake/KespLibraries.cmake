# The field libraries that Platform wraps. Only Platform links them.
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-qt6)
pkg_check_modules(FFMPEG REQUIRED
                  libavformat libavcodec libavutil libswscale libswresample libavfilter)
# FFmpeg is compiled against but not linked: Platform/Media opens its libraries
# the first time media is used (FfmpegLibraries.cpp), which keeps about ninety
# shared libraries out of every start of the program.
add_library(Kesp::FFmpegHeaders INTERFACE IMPORTED)
target_include_directories(Kesp::FFmpegHeaders INTERFACE ${FFMPEG_INCLUDE_DIRS})
target_compile_options(Kesp::FFmpegHeaders INTERFACE ${FFMPEG_CFLAGS_OTHER})
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# libvips's modules are loaded when first needed, through GModule as libvips would.
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-no-export-2.0)
# libwebp: a WebP's frame is decoded once before libvips decodes it (WebpProbe),
# and a thumbnail's by us alone (WebpScaledFrame).
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
# libwebpmux: tests and benches write animations with libwebp's animation
# encoder, as animation tools write them (TestSupport/TestPictures).
pkg_check_modules(WEBPMUX REQUIRED IMPORTED_TARGET libwebpmux)
# zlib: the PNG writer for photos drives deflate itself.
find_package(ZLIB REQUIRED)
# giflib ships no .pc file; CMake's own module finds it.
find_package(GIF 5 REQUIRED)
# Debian splits OpenCV; only core and imgproc are installed, without a .pc file.
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
add_library(Kesp::OpenCV INTERFACE IMPORTED)
target_include_directories(Kesp::OpenCV INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(Kesp::OpenCV INTERFACE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-xinput xcb-xfixes xcb-shape xcb-xtest xcb-keysyms xcb-ewmh xcb-randr)
# X-Resource: which process made a window (Platform's X11/WindowProcess only).
pkg_check_modules(XCB_RES REQUIRED IMPORTED_TARGET xcb-res)

# libvips and qpdf are linked as usual: their interfaces run through the
# code of many modules. Tesseract is not linked: its code is in the kesp-text
# module (Platform/Modules/Text), opened by the first page read.
add_library(Kesp::Vips INTERFACE IMPORTED)
target_link_libraries(Kesp::Vips INTERFACE PkgConfig::VIPS)
add_library(Kesp::Qpdf INTERFACE IMPORTED)
target_link_libraries(Kesp::Qpdf INTERFACE PkgConfig::QPDF)
