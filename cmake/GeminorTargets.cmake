# Helpers shared by every folder's CMakeLists: warnings, one library per folder, program files.

function(geminor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(GEMINOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# geminor_library(<name> [DEPS lib...]): builds every .cpp of the calling folder into geminor_<name>.
function(geminor_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(geminor_${name} STATIC ${sources})
  target_include_directories(geminor_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(geminor_${name} PUBLIC ${ARG_DEPS})
  geminor_warnings(geminor_${name})
  set(GEMINOR_APP_LIBS ${GEMINOR_APP_LIBS} geminor_${name} CACHE INTERNAL "")
endfunction()

# geminor_test(<folder> [DEPS lib...]): one GoogleTest binary per folder of tests/.
function(geminor_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} geminor_testsupport GTest::gtest GTest::gmock)
  geminor_warnings(${target})
  add_dependencies(${target} geminor_program_files)
  # A parameterised case is named by its name generator, never by a print-out of its value. Each case carries its
  # folder's name as its label (`ctest -L engine`). The discovery flattens the properties into one list, where a
  # value that is itself a list would split: each property is given one value, the second variable of the
  # environment through ENVIRONMENT_MODIFICATION. The cases are listed when CTest starts rather than when the binary is
  # built: a listing starts the test program, whose Qt would otherwise make its temporary and runtime folders in the
  # build's environment (/tmp/runtime-<user> where XDG_RUNTIME_DIR is unset), not in the private ones test.sh gives
  # CTest.
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "GEMINOR_BIN_DIR=set:${GEMINOR_BIN_DIR}"
               LABELS ${folder}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
endfunction()

# Copies the files the program finds in its own folder (its read-only files and the seeds of the per-user
# data files) into the bin folder, beside the program and the tests: again only when one of them changed, so that
# an up-to-date build does nothing of it.
function(geminor_program_files_target bin_dir)
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/template/*" "${PROJECT_SOURCE_DIR}/help/*")
  set(single_files "${PROJECT_SOURCE_DIR}/res/filetypes.ini" "${PROJECT_SOURCE_DIR}/res/protect.ini"
                   "${PROJECT_SOURCE_DIR}/res/ReleaseNotes.htm")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/geminor_program_files.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/template" "${bin_dir}/template"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/help" "${bin_dir}/help"
    COMMAND ${CMAKE_COMMAND} -E copy ${single_files} "${bin_dir}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${folder_files} ${single_files}
    COMMENT "Copying the program's own files beside it"
    VERBATIM)
  add_custom_target(geminor_program_files ALL DEPENDS "${stamp}")
endfunction()

# geminor_forbid_links(<target> <lib>...): the configure step fails when <target> links any <lib>, directly
# or through the libraries it links. Keeps the libraries under the windows free of window code.
function(geminor_forbid_links target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(dep AND NOT dep MATCHES "^\\$<")
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST seen)
      message(FATAL_ERROR "${target} must not link ${forbidden}")
    endif()
  endforeach()
endfunction()
