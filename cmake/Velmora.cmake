# Build helpers shared by every folder. See the top-level CMakeLists.txt for the three modes.

set(VELMORA_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(VELMORA_DEPS "${CMAKE_SOURCE_DIR}/build/deps/i686" CACHE PATH "Prefix of the cross-built libogg/libvorbis")
set(VELMORA_FUZZ_RUNS 20000 CACHE STRING "Inputs per fuzz smoke test")

set(VELMORA_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(VELMORA_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# The Ogg Vorbis libraries as interface targets velmora_<lib> (and the _plain twins
# that the native plain builds link): the cross-built static ones on Windows, the
# system's natively.
function(velmora_vorbis_targets)
  foreach(lib vorbisfile vorbisenc)
    foreach(t velmora_${lib} velmora_${lib}_plain)
      add_library(${t} INTERFACE)
      if(WIN32)
        target_include_directories(${t} INTERFACE ${VELMORA_DEPS}/include)
        target_link_libraries(${t} INTERFACE ${VELMORA_DEPS}/lib/lib${lib}.a
          ${VELMORA_DEPS}/lib/libvorbis.a ${VELMORA_DEPS}/lib/libogg.a)
      else()
        target_link_libraries(${t} INTERFACE ${lib} vorbis ogg m)
      endif()
    endforeach()
  endforeach()
endfunction()

macro(velmora_setup)
  velmora_vorbis_targets()
  if(VELMORA_MODE STREQUAL "fuzz")
    add_compile_options(-Wall -g -O1)
  else()
    # Sources are UTF-8; string literals become Shift-JIS, as the binaries speak it.
    add_compile_options(-Wall -Wextra -finput-charset=UTF-8 -fexec-charset=CP932)
  endif()

  if(WIN32)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tools/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
    set(VELMORA_NATIVE_BIN "${CMAKE_BINARY_DIR}/native/bin")
    set(VELMORA_FUZZ_BIN "${CMAKE_BINARY_DIR}/fuzz/bin")
    list(APPEND CMAKE_FIND_ROOT_PATH "${VELMORA_DEPS}")

    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${VELMORA_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

    include(ExternalProject)
    ExternalProject_Add(native
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/native
      CMAKE_ARGS -DVELMORA_MODE=native -DCMAKE_BUILD_TYPE=RelWithDebInfo
                 -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/native/bin/resgen
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD ON)
    ExternalProject_Add(fuzz
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
      CMAKE_ARGS -DVELMORA_MODE=fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD ON)

    # One Xvfb display and one Wine prefix for the whole test run.
    add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-env.sh start ${CMAKE_BINARY_DIR}/wine)
    add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-env.sh stop ${CMAKE_BINARY_DIR}/wine)
    set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  elseif(VELMORA_MODE STREQUAL "native")
    add_subdirectory(${VELMORA_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
      target_compile_options(${t} PRIVATE ${VELMORA_SANITIZE})
    endforeach()
  endif()
endmacro()

function(_velmora_link target)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# Byte-level code, free of window and device calls: built for Windows, natively
# (sanitized, plus an unsanitized "_plain" twin for tools and benchmarks) and for fuzzing.
function(velmora_pure_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    add_library(${name} STATIC ${A_SOURCES})
    _velmora_link(${name} ${A_LIBS})
  elseif(VELMORA_MODE STREQUAL "native")
    add_library(${name} STATIC ${A_SOURCES})
    target_compile_options(${name} PUBLIC ${VELMORA_SANITIZE})
    target_link_options(${name} PUBLIC ${VELMORA_SANITIZE})
    _velmora_link(${name} ${A_LIBS})
    set(plain_libs)
    foreach(l ${A_LIBS})
      list(APPEND plain_libs ${l}_plain)
    endforeach()
    add_library(${name}_plain STATIC ${A_SOURCES})
    target_compile_options(${name}_plain PRIVATE -O2)
    _velmora_link(${name}_plain ${plain_libs})
  elseif(VELMORA_MODE STREQUAL "fuzz")
    add_library(${name} STATIC ${A_SOURCES})
    target_compile_options(${name} PUBLIC ${VELMORA_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
    _velmora_link(${name} ${A_LIBS})
  endif()
endfunction()

# A GoogleTest program. Always a Windows test run under Wine; with PURE also built
# natively under the sanitizers and registered as native.<name>. SERIAL tests own
# the display while they run: their windows need to stay in the foreground.
function(velmora_test name)
  cmake_parse_arguments(A "PURE;SERIAL" "" "SOURCES;LIBS;WIN_LIBS;NATIVE_LIBS" ${ARGN})
  if(WIN32)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS} ${A_WIN_LIBS} gmock gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    add_test(NAME win.${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(win.${name} PROPERTIES FIXTURES_REQUIRED wine LABELS wine TIMEOUT 600
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(A_SERIAL)
      set_tests_properties(win.${name} PROPERTIES RUN_SERIAL ON)
    endif()
    if(A_PURE)
      add_test(NAME native.${name} COMMAND ${VELMORA_NATIVE_BIN}/${name} --gtest_brief=1)
      set_tests_properties(native.${name} PROPERTIES LABELS native TIMEOUT 600
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
  elseif(VELMORA_MODE STREQUAL "native" AND A_PURE)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE ${VELMORA_SANITIZE})
    target_link_options(${name} PRIVATE ${VELMORA_SANITIZE})
    target_link_libraries(${name} PRIVATE ${A_NATIVE_LIBS} ${A_LIBS} gmock gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# A libFuzzer target; the Windows build registers a short deterministic smoke run
# over the seed corpus as fuzz.<name>.
function(velmora_fuzz name)
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(VELMORA_MODE STREQUAL "fuzz")
    add_executable(fuzz_${name} ${A_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE ${VELMORA_FUZZ_FLAGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE ${VELMORA_FUZZ_FLAGS} -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  elseif(WIN32)
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    add_test(NAME fuzz.${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              ${CMAKE_SOURCE_DIR}/tools/fuzz-smoke.sh ${VELMORA_FUZZ_BIN}/fuzz_${name} ${work}
              ${VELMORA_FUZZ_RUNS} ${A_SEEDS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  endif()
endfunction()

# A program for the build machine (content generator, encoders, benchmarks).
function(velmora_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(VELMORA_MODE STREQUAL "native")
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -O2)
    set(plain_libs)
    foreach(l ${A_LIBS})
      list(APPEND plain_libs ${l}_plain)
    endforeach()
    target_link_libraries(${name} PRIVATE ${plain_libs})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()
