include(${CMAKE_CURRENT_LIST_DIR}/layer_order.cmake)

# Libraries the folders need from outside, by folder.
set(GAT_DEPS_platform/filer Qt6::Core)
find_library(GAT_UEMF_LIBRARY uemf REQUIRED) # libuemf-dev: EMF/WMF record layouts and checks
# libfontconfig-dev: the face that has a character no face of Qt's fallback list has (emoji).
find_package(Fontconfig REQUIRED)
# libicu-dev: the bidirectional order of a line (Qt loads the same library for its own text).
pkg_check_modules(GAT_ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
set(GAT_DEPS_platform/gdiplus Qt6::Gui ${GAT_UEMF_LIBRARY} Fontconfig::Fontconfig PkgConfig::GAT_ICU_UC)
# libzip-dev: the archives of word-processor documents (its CMake package names tools Debian
# ships elsewhere, so the library is found directly).
find_library(GAT_ZIP_LIBRARY zip REQUIRED)
# Only the layers that may hold widgets (cmake/layer_order.cmake) link Qt Widgets.
set(GAT_DEPS_platform/system Qt6::Gui Qt6::Network ${GAT_ZIP_LIBRARY})
set(GAT_DEPS_base ZLIB::ZLIB JPEG::JPEG GIF::GIF Qt6::Gui)
# libcups2-dev: a job is handed to its queue by us, so that a refusal reaches the user.
find_library(GAT_CUPS_LIBRARY cups REQUIRED)
find_path(GAT_CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
set(GAT_DEPS_printing Qt6::PrintSupport ${GAT_CUPS_LIBRARY})
set(GAT_DEPS_controls Qt6::Widgets)
set(GAT_DEPS_app Qt6::Widgets Qt6::PrintSupport Qt6::Network)

function(gat_target_name dir out)
  string(REPLACE "/" "_" name "${dir}")
  set(${out} "gat_${name}" PARENT_SCOPE)
endfunction()

# Precompiled headers (GCC): the Qt and standard headers nearly every library uses, compiled
# once in gat_pch and reused by every library from printing on (the ones before it see
# fewer Qt modules, and GCC refuses a header compiled with other module macros). Clang rejects a header compiled with other Qt module macros, so its builds
# (fuzz) go without.
set(GAT_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <optional> <utility> <vector>
  <QByteArray> <QString> <QStringList> <QList> <QHash> <QIODevice> <QBuffer> <QFile> <QDir>
  <QFileInfo> <QRect> <QRectF> <QtEndian>
  <QColor> <QFont> <QImage> <QPainter> <QPainterPath> <QPolygonF> <QTransform>
  <QWidget>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(GAT_PCH "Precompile the common Qt and standard headers" OFF)
else()
  set(GAT_PCH OFF)
endif()
if(GAT_PCH)
  add_library(gat_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(gat_pch PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Network)
  target_precompile_headers(gat_pch PRIVATE ${GAT_PCH_HEADERS})
endif()
# A source that defines a Qt macro before its first include must see the headers after it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/pictures/zbf_image_plugin.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# Uses the shared precompiled header in `target` (same flags as gat_pch).
function(gat_use_pch target)
  if(GAT_PCH)
    target_precompile_headers(${target} REUSE_FROM gat_pch)
  endif()
endfunction()

# Unity builds: CMake merges several .cpp of one target into one translation unit, so the
# project and Qt headers they share are parsed once per batch instead of once per file (parsing
# is most of each file's compile time). Names local to a .cpp (anonymous namespaces, statics,
# macros) must therefore be unique within their target.
option(GAT_UNITY "Compile each library and test program as unity batches" ON)
# About 16 sources per batch: a fifth less compile time than 8, at about 1.2 GB per compiler.
set(GAT_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity translation unit")
# Targets that stay out until the names their sources share are mended.
set(GAT_UNITY_OUT "")
function(gat_use_unity target)
  if(GAT_UNITY AND NOT target IN_LIST GAT_UNITY_OUT)
    # A trailing batch of fewer than half the size is spread over the others: it parsed all the
    # headers again for little code (nine targets, about 2.5 CPU minutes of a cold build).
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    math(EXPR whole "${count} / ${GAT_UNITY_BATCH_SIZE}")
    math(EXPR tail "${count} % ${GAT_UNITY_BATCH_SIZE}")
    math(EXPR half "${GAT_UNITY_BATCH_SIZE} / 2")
    set(size ${GAT_UNITY_BATCH_SIZE})
    if(whole GREATER 0 AND tail GREATER 0 AND tail LESS half)
      math(EXPR size "(${count} + ${whole} - 1) / ${whole}")
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    # GCC sees the merged .cpp files as headers and then warns about test fixtures declared in
    # their anonymous namespaces, which is harmless for a file's own tests.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
# Defines a Qt macro before its first include, so it must see the headers from scratch.
set_source_files_properties(${CMAKE_SOURCE_DIR}/pictures/zbf_image_plugin.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)

set(GAT_PREVIOUS_LIB "")
set(GAT_ALL_LIBS "")
set(GAT_PCH_FITS OFF)
foreach(dir IN LISTS GAT_LAYERS)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  list(FILTER srcs EXCLUDE REGEX "/app/(main|scanner_search_main)\\.cpp$")
  # SANE itself is loaded and called only by the scanner helper (gat_sane_helper, below).
  list(FILTER srcs EXCLUDE REGEX "/platform/system/sane_(library|device_helper)\\.cpp$")
  file(GLOB hdrs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.h")
  file(GLOB qrcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.qrc")
  if(NOT srcs)
    continue()
  endif()
  gat_target_name(${dir} lib)
  add_library(${lib} STATIC ${srcs} ${hdrs} ${qrcs})
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC Qt6::Core ${GAT_DEPS_${dir}})
  if(GAT_PREVIOUS_LIB)
    target_link_libraries(${lib} PUBLIC ${GAT_PREVIOUS_LIB})
  endif()
  # The shared header was compiled with the module macros of Qt Widgets and Print Support:
  # the layers before printing link neither.
  if(dir STREQUAL "printing")
    set(GAT_PCH_FITS ON)
  endif()
  if(GAT_PCH_FITS)
    gat_use_pch(${lib})
  endif()
  gat_use_unity(${lib})
  set(GAT_PREVIOUS_LIB ${lib})
  list(APPEND GAT_ALL_LIBS ${lib})
  set(GAT_LIB_OF_${dir} ${lib})
endforeach()
set(GAT_TOP_LIB ${GAT_PREVIOUS_LIB})

# The SANE calls, for the scanner helper gruss-atelier-scanners (and the tests that drive SANE
# directly); the program's libraries hold none.
add_library(gat_sane_helper STATIC ${CMAKE_SOURCE_DIR}/platform/system/sane_library.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/sane_device_helper.cpp)
target_link_libraries(gat_sane_helper PUBLIC gat_platform_system ${CMAKE_DL_LIBS})

# What each layer's library links, for the layering check's link rule (cmake/check_layers.cmake):
# read when the build is generated, so that every target_link_libraries counts.
set(links "")
foreach(dir IN LISTS GAT_LAYERS)
  if(GAT_LIB_OF_${dir})
    string(APPEND links "set(GAT_LINKS_${dir} \"$<TARGET_PROPERTY:${GAT_LIB_OF_${dir}},LINK_LIBRARIES>\")\n")
  endif()
endforeach()
set(GAT_LAYER_LINKS_FILE ${CMAKE_BINARY_DIR}/layer_links.cmake)
file(GENERATE OUTPUT ${GAT_LAYER_LINKS_FILE} CONTENT "${links}")
