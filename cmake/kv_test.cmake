# kv_add_test(NAME [SOURCES file...] [LIBS target...] [DEFINES def...]
#             [DEPENDS target...])
# One GoogleTest program and its tests in CTest: built from SOURCES
# (NAME.cpp when none are given), linked with LIBS and GoogleTest's main,
# compiled with DEFINES (the paths of the programs it runs, usually), built
# after DEPENDS, and its tests found by listing them. GTest must have been
# found in the calling directory.
function(kv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 KV "" "" "SOURCES;LIBS;DEFINES;DEPENDS")
  if(KV_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kv_add_test(${name}): unknown arguments ${KV_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT KV_SOURCES)
    set(KV_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${KV_SOURCES})
  target_link_libraries(${name} PRIVATE ${KV_LIBS} GTest::gtest_main)
  if(KV_DEFINES)
    target_compile_definitions(${name} PRIVATE ${KV_DEFINES})
  endif()
  if(KV_DEPENDS)
    add_dependencies(${name} ${KV_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
