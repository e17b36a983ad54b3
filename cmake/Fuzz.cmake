# Every fuzz/*.cpp is one fuzz target. Each becomes a replay program (NAME_replay) that runs its entry
# point on the files of fuzz/corpus/NAME and fuzz/regressions/NAME as a test, in every build; with
# ZENTROVA_FUZZ and clang it also becomes the libFuzzer program NAME (fuzz/run-fuzzers runs them).
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)

# What a fuzz target needs beyond the core library.
function(zentrova_fuzz_target_needs target name)
  target_link_libraries(${target} PRIVATE zentrova_core)
  if(name STREQUAL "level_loading_fuzz")
    # The level loading road answers its questions through the scripted dialogs of the headless back end.
    target_link_libraries(${target} PRIVATE zentrova_headless)
  elseif(name STREQUAL "cli_options_fuzz")
    # The command-line parser, with the table of subcommands it checks against.
    target_link_libraries(${target} PRIVATE zentrova_cli)
  endif()
endfunction()

foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if((name STREQUAL "level_loading_fuzz" AND NOT TARGET zentrova_headless) OR
     (name STREQUAL "cli_options_fuzz" AND NOT TARGET zentrova_cli))
    continue()
  endif()
  add_executable(${name}_replay ${src} ${CMAKE_SOURCE_DIR}/fuzz/support/replay_main.cpp)
  zentrova_fuzz_target_needs(${name}_replay ${name})
  add_test(NAME fuzz_replay.${name}
           COMMAND ${name}_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
  set_tests_properties(fuzz_replay.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
  if(ZENTROVA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${src})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    zentrova_fuzz_target_needs(${name} ${name})
  endif()
endforeach()

# make-fuzz-corpus writes the seeds of fuzz/corpus/ from the demo game and the test fixture builders.
add_executable(make-fuzz-corpus ${CMAKE_SOURCE_DIR}/fuzz/support/make_fuzz_corpus.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/chunk_archive_builder.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/image_fixtures.cpp ${CMAKE_SOURCE_DIR}/tests/support/huffman_encoder.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/packed_exe.cpp ${CMAKE_SOURCE_DIR}/tests/support/tileset_builder.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/pics_builder.cpp ${CMAKE_SOURCE_DIR}/tests/support/level_builder.cpp)
target_include_directories(make-fuzz-corpus PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(make-fuzz-corpus PRIVATE zentrova_core zentrova_tools)
