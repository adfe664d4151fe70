# Module helpers: every folder of the engine is an OBJECT library, so that
# the static Lua binding registrations in its object files survive linking.
#
#   orb_module(NAME SOURCES ... [DEPENDS module ...] [LIBS target ...])
#   orb_executable(NAME SOURCES ... MODULES module ... [LIBS target ...])
#   orb_test(NAME SOURCES ... MODULES module ... [LIBS target ...])
#
# Executables and tests name the modules they use directly; the modules those
# depend on are linked too (resolved once every folder has been read).

set_property(GLOBAL PROPERTY ORB_LINK_REQUESTS "")

function(orb_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${M_SOURCES})
  target_link_libraries(${name} PUBLIC ${M_DEPENDS} ${M_LIBS})
  set_property(GLOBAL PROPERTY ORB_DEPS_${name} ${M_DEPENDS})
endfunction()

function(_orb_request_links target)
  set_property(GLOBAL APPEND PROPERTY ORB_LINK_REQUESTS ${target})
  set_property(GLOBAL PROPERTY ORB_MODULES_${target} ${ARGN})
  if(ORB_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/scripts/sanitizers/KeepLibrariesLoaded.cpp)
  endif()
endfunction()

function(orb_executable name)
  cmake_parse_arguments(E "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${E_SOURCES})
  target_link_libraries(${name} PRIVATE ${E_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  _orb_request_links(${name} ${E_MODULES})
endfunction()

# A test runs with offscreen video, the dummy audio driver, and a HOME, XDG
# folders and working folder of its own inside the build tree, so it never
# touches the user's files or the source tree; in the sanitizer build, with
# the sanitizers' options and suppressions too.
function(orb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  _orb_request_links(${name} ${T_MODULES})
  set(home ${CMAKE_BINARY_DIR}/testenv/${name})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${home})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;NO_MESSAGE_BOXES=1;HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_STATE_HOME=${home}/.local/state;XDG_CONFIG_HOME=${home}/.config;XDG_CACHE_HOME=${home}/.cache;ORB_TEST_TMP=${home}")
  # A GTEST_FILTER that matches no case would pass with nothing run (this GoogleTest has no flag
  # that fails then): the program's own count of what ran decides.
  set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
  if(ORB_SANITIZER_ENV)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${ORB_SANITIZER_ENV})
  endif()
endfunction()

function(_orb_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY ORB_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt.
function(orb_resolve_links)
  get_property(targets GLOBAL PROPERTY ORB_LINK_REQUESTS)
  foreach(t ${targets})
    get_property(mods GLOBAL PROPERTY ORB_MODULES_${t})
    _orb_closure(all ${mods})
    foreach(m ${all})
      if(NOT TARGET ${m})
        message(FATAL_ERROR "${t} uses module ${m}, which no folder defines")
      endif()
    endforeach()
    target_link_libraries(${t} PRIVATE ${all})
  endforeach()
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(orb_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
