# kv_add_task(NAME LIBRARY LIB [VIEW LIB [VIEW_NAME PROGRAM]] [FUZZ SOURCE])
#
# Registers a task: LIB is the task's static library, which defines kTask
# (kvalor/task.h) and the check behind it. Makes the task's programs from the
# generic mains of programs/, into the build's checker/ folder:
#   NAME_checker                      the framework's checker (installed as TASK.exe)
#   NAME_kattis NAME_testlib NAME_ejudge NAME_cms   the doors to other judging systems
#   NAME_input                        the input validator, by the task's input rule
# and, on a POSIX host, from VIEW, the library that defines kTaskView
# (programs/view.h), into the build's tools/ folder:
#   NAME_view (or VIEW_NAME)          the task's picture of a test and an answer, and the
#                                     results page's witnesses and pictures
# FUZZ names the task's libFuzzer target, NAME_fuzz, built by fuzz/ over
# LIB's sources (fuzz/run.sh runs it).
# The checker, doors and validator are linked statically where the system
# allows it (programs/CMakeLists.txt says why).
function(kv_add_task name)
  cmake_parse_arguments(KV_TASK "" "LIBRARY;VIEW;VIEW_NAME;FUZZ" "" ${ARGN})
  if(NOT KV_TASK_LIBRARY)
    message(FATAL_ERROR "kv_add_task(${name}): LIBRARY is required")
  endif()
  set(out ${PROJECT_BINARY_DIR}/checker)
  set(programs ${name}_checker)
  add_executable(${name}_checker $<TARGET_OBJECTS:kv_checker_main> $<TARGET_OBJECTS:kvalor_main>)
  target_link_libraries(${name}_checker PRIVATE ${KV_TASK_LIBRARY} kvalor_task win1250 kvalor
                        textio)
  foreach(door ${KV_DOORS})
    add_executable(${name}_${door} $<TARGET_OBJECTS:kv_door_${door}>)
    target_link_libraries(${name}_${door} PRIVATE kv_door ${KV_TASK_LIBRARY} kv_door)
    list(APPEND programs ${name}_${door})
  endforeach()
  add_executable(${name}_input $<TARGET_OBJECTS:kv_validator_main>)
  target_link_libraries(${name}_input PRIVATE kv_door ${KV_TASK_LIBRARY} kv_door)
  list(APPEND programs ${name}_input)
  foreach(program ${programs})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
    if(KV_LINK_STATIC)
      target_link_options(${program} PRIVATE -static)
    endif()
  endforeach()
  if(KV_TASK_VIEW AND NOT WIN32)
    set(view ${name}_view)
    if(KV_TASK_VIEW_NAME)
      set(view ${KV_TASK_VIEW_NAME})
    endif()
    add_executable(${view} ${PROJECT_SOURCE_DIR}/programs/view.cpp)
    target_link_libraries(${view} PRIVATE ${KV_TASK_VIEW} ${KV_TASK_LIBRARY} kvalor_task grade_file
                          tool_options
                          kvalor textio)
    set_target_properties(${view} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
  endif()
  set_property(GLOBAL APPEND PROPERTY KV_TASKS ${name})
  set_property(GLOBAL PROPERTY KV_TASK_LIBRARY_${name} ${KV_TASK_LIBRARY})
  set_property(GLOBAL PROPERTY KV_TASK_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
  if(KV_TASK_FUZZ)
    set_property(GLOBAL PROPERTY KV_TASK_FUZZ_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${KV_TASK_FUZZ})
  endif()
endfunction()

# kv_task_conf(KEY VAR [DIR]): the value of KEY in the task.conf (one
# key=value a line) of the task folder DIR (default the calling folder), as
# a list of its blank-separated words; a folder's check library is made of
# its check_sources, the same list the exports build the doors from.
function(kv_task_conf key var)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(dir ${ARGV2})
  endif()
  file(STRINGS ${dir}/task.conf lines REGEX "^${key}=")
  if(NOT lines)
    message(FATAL_ERROR "${dir}/task.conf has no ${key}=")
  endif()
  list(GET lines 0 line)
  string(REGEX REPLACE "^${key}=" "" value "${line}")
  string(STRIP "${value}" value)
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${var} ${value} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/task.conf)
endfunction()
