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

# libvips and Tesseract are opened at their first use (KespLazyLibrary.cmake):
# Kesp::Vips and Kesp::Tesseract are what code that uses them compiles and
# links with. Elsewhere than on x86-64 they are linked as usual.
include(${CMAKE_CURRENT_LIST_DIR}/KespLazyLibrary.cmake)
add_library(Kesp::Vips INTERFACE IMPORTED)
add_library(Kesp::Tesseract INTERFACE IMPORTED)
add_library(Kesp::Qpdf INTERFACE IMPORTED)
if(kesp_lazy_supported)
  pkg_get_variable(_kesp_vips_libdir vips-cpp libdir)
  # vips::VOption's vtable and type: its constructor is inline and its
  # destructor, the one virtual function, is libvips-cpp's.
  set(_kesp_vips_asm "")
  kesp_lazy_class_asm(_kesp_vips_asm N4vips7VOptionE VTABLE)
  kesp_lazy_library(vips
    SONAME_OF ${_kesp_vips_libdir}/libvips-cpp.so
    FILES ${_kesp_vips_libdir}/libvips-cpp.so ${_kesp_vips_libdir}/libvips.so
    EXTRA_ASM "${_kesp_vips_asm}")
  target_include_directories(Kesp::Vips INTERFACE ${VIPS_INCLUDE_DIRS})
  target_compile_options(Kesp::Vips INTERFACE ${VIPS_CFLAGS_OTHER})
  target_compile_definitions(Kesp::Vips INTERFACE KESP_LAZY_VIPS=1)
  target_link_libraries(Kesp::Vips INTERFACE kesp-lazy-vips PkgConfig::GIO)

  pkg_get_variable(_kesp_tesseract_libdir tesseract libdir)
  kesp_lazy_library(tesseract
    SONAME_OF ${_kesp_tesseract_libdir}/libtesseract.so
    FILES ${_kesp_tesseract_libdir}/libtesseract.so)
  target_include_directories(Kesp::Tesseract INTERFACE ${TESSERACT_INCLUDE_DIRS})
  target_compile_options(Kesp::Tesseract INTERFACE ${TESSERACT_CFLAGS_OTHER})
  target_compile_definitions(Kesp::Tesseract INTERFACE KESP_LAZY_TESSERACT=1)
  target_link_libraries(Kesp::Tesseract INTERFACE kesp-lazy-tesseract)

  # qpdf, and GnuTLS with the six libraries it brings, wait for the first
  # PDF. Two of its classes are built by inline constructors, so their
  # vtable and types are written out here as for libvips.
  pkg_get_variable(_kesp_qpdf_libdir libqpdf libdir)
  set(_kesp_qpdf_asm "")
  kesp_lazy_class_asm(_kesp_qpdf_asm 16QPDFObjectHelper VTABLE)
  kesp_lazy_class_asm(_kesp_qpdf_asm 18QPDFDocumentHelper)
  kesp_lazy_library(qpdf
    SONAME_OF ${_kesp_qpdf_libdir}/libqpdf.so
    FILES ${_kesp_qpdf_libdir}/libqpdf.so
    EXTRA_ASM "${_kesp_qpdf_asm}")
  target_include_directories(Kesp::Qpdf INTERFACE ${QPDF_INCLUDE_DIRS})
  target_compile_options(Kesp::Qpdf INTERFACE ${QPDF_CFLAGS_OTHER})
  target_compile_definitions(Kesp::Qpdf INTERFACE KESP_LAZY_QPDF=1)
  target_link_libraries(Kesp::Qpdf INTERFACE kesp-lazy-qpdf)
else()
  target_link_libraries(Kesp::Vips INTERFACE PkgConfig::VIPS)
  target_link_libraries(Kesp::Tesseract INTERFACE PkgConfig::TESSERACT)
  target_link_libraries(Kesp::Qpdf INTERFACE PkgConfig::QPDF)
endif()
