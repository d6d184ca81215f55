# OGG Vorbis decoding: Xiph's libvorbis with libogg and vorbisfile, as the
# target `vorbisdecoder`. Given DRVCAP_DECODER_SOURCES (the folder that
# scripts/decoder-sources.sh fills with Debian's source packages of both),
# the decoder's parts are compiled from there: always for the DLL, and for
# the fuzz build, so that the sanitizers see inside the decoder too. Without
# it the native build links Debian's libvorbis-dev of the same version.
set(DRVCAP_DECODER_SOURCES "" CACHE PATH "folder holding the libogg and libvorbis sources")

if(DRVCAP_DECODER_SOURCES)
  set(ogg ${DRVCAP_DECODER_SOURCES}/libogg)
  set(vorbis ${DRVCAP_DECODER_SOURCES}/libvorbis/lib)
  if(NOT EXISTS ${ogg}/src/framing.c OR NOT EXISTS ${vorbis}/vorbisfile.c)
    message(FATAL_ERROR "no libogg and libvorbis sources in ${DRVCAP_DECODER_SOURCES}: "
      "run scripts/decoder-sources.sh")
  endif()
  # The decoder only: libogg's framing and bit reader, libvorbis's library
  # (whose encoder side the linker drops) and vorbisfile; not vorbisenc.
  add_library(vorbisdecoder STATIC
    ${ogg}/src/framing.c ${ogg}/src/bitwise.c
    ${vorbis}/mdct.c ${vorbis}/smallft.c ${vorbis}/block.c ${vorbis}/envelope.c
    ${vorbis}/window.c ${vorbis}/lsp.c ${vorbis}/lpc.c ${vorbis}/analysis.c
    ${vorbis}/synthesis.c ${vorbis}/psy.c ${vorbis}/info.c ${vorbis}/floor1.c
    ${vorbis}/floor0.c ${vorbis}/res0.c ${vorbis}/mapping0.c ${vorbis}/registry.c
    ${vorbis}/codebook.c ${vorbis}/sharedbook.c ${vorbis}/lookup.c ${vorbis}/bitrate.c
    ${vorbis}/vorbisfile.c)
  # libogg's integer types, as its own build writes them.
  set(INCLUDE_INTTYPES_H 1)
  set(INCLUDE_STDINT_H 1)
  set(INCLUDE_SYS_TYPES_H 1)
  foreach(bits 16 32 64)
    set(SIZE${bits} int${bits}_t)
    set(USIZE${bits} uint${bits}_t)
  endforeach()
  configure_file(${ogg}/include/ogg/config_types.h.in
    ${CMAKE_CURRENT_BINARY_DIR}/vorbis-include/ogg/config_types.h @ONLY)
  target_include_directories(vorbisdecoder SYSTEM PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/vorbis-include
    ${ogg}/include ${DRVCAP_DECODER_SOURCES}/libvorbis/include)
  target_include_directories(vorbisdecoder PRIVATE ${vorbis})
  # Their code, their warnings: ours are the ones kept to zero.
  target_compile_options(vorbisdecoder PRIVATE -w)
  if(WIN32)
    target_compile_options(vorbisdecoder PRIVATE -Os -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections)
  endif()
elseif(WIN32)
  message(FATAL_ERROR "the DLL needs DRVCAP_DECODER_SOURCES (scripts/decoder-sources.sh fetches them)")
else()
  find_path(VORBISFILE_INCLUDE vorbis/vorbisfile.h)
  find_library(VORBISFILE_LIB vorbisfile)
  find_library(VORBIS_LIB vorbis)
  find_library(OGG_LIB ogg)
  if(NOT VORBISFILE_INCLUDE OR NOT VORBISFILE_LIB OR NOT VORBIS_LIB OR NOT OGG_LIB)
    message(FATAL_ERROR "libvorbis-dev is missing (scripts/setup.sh installs it)")
  endif()
  add_library(vorbisdecoder INTERFACE)
  target_include_directories(vorbisdecoder INTERFACE ${VORBISFILE_INCLUDE})
  target_link_libraries(vorbisdecoder INTERFACE ${VORBISFILE_LIB} ${VORBIS_LIB} ${OGG_LIB} m)
endif()
