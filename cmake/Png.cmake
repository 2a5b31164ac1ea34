# PNG for the headless host's pictures (valdo_png). POSIX flavours use the
# system's libpng; the Windows flavour builds Debian's libpng1.6 and zlib
# sources with the cross compilers, as it does mimalloc.
add_library(valdo_png INTERFACE)

if(WIN32)
  foreach(dir VALDO_ZLIB_DIR VALDO_LIBPNG_DIR)
    if(NOT ${dir} OR NOT EXISTS ${${dir}}/README)
      message(FATAL_ERROR "The Windows flavour needs the zlib and libpng1.6 sources: set VALDO_ZLIB_DIR and VALDO_LIBPNG_DIR (./dev fetches them).")
    endif()
  endforeach()
  set(zlib_names adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
                 inflate inftrees trees uncompr zutil)
  list(TRANSFORM zlib_names PREPEND ${VALDO_ZLIB_DIR}/)
  list(TRANSFORM zlib_names APPEND .c OUTPUT_VARIABLE zlib_sources)
  add_library(valdo_zlib STATIC EXCLUDE_FROM_ALL ${zlib_sources})
  target_include_directories(valdo_zlib PUBLIC ${VALDO_ZLIB_DIR})
  target_compile_options(valdo_zlib PRIVATE -w)

  set(png_names png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
                pngtrans pngwio pngwrite pngwtran pngwutil)
  list(TRANSFORM png_names PREPEND ${VALDO_LIBPNG_DIR}/)
  list(TRANSFORM png_names APPEND .c OUTPUT_VARIABLE png_sources)
  # The release's default configuration, as its own build scripts make it.
  set(png_config ${CMAKE_BINARY_DIR}/libpng-config)
  configure_file(${VALDO_LIBPNG_DIR}/scripts/pnglibconf.h.prebuilt ${png_config}/pnglibconf.h
                 COPYONLY)
  add_library(valdo_libpng STATIC EXCLUDE_FROM_ALL ${png_sources})
  target_include_directories(valdo_libpng PUBLIC ${VALDO_LIBPNG_DIR} ${png_config})
  target_link_libraries(valdo_libpng PUBLIC valdo_zlib)
  target_compile_options(valdo_libpng PRIVATE -w)
  target_link_libraries(valdo_png INTERFACE valdo_libpng)
else()
  find_package(PNG REQUIRED)
  target_link_libraries(valdo_png INTERFACE PNG::PNG)
endif()
