# Compile options shared by every target of the project.
add_library(tm_options INTERFACE)
target_compile_options(tm_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Werror=return-type
  # Replays of the simulation must give the same floats on every build.
  -ffp-contract=off)
target_include_directories(tm_options INTERFACE
  # Code finds the project's headers from the top of the tree; a folder's own library finds them
  # in a tree that holds only that folder and those below it (tm_layer).
  $<IF:$<BOOL:$<TARGET_PROPERTY:TM_LAYER_ROOT>>,$<TARGET_PROPERTY:TM_LAYER_ROOT>,${PROJECT_SOURCE_DIR}>
  # System code reads like Windows code: <windows.h>, <d3d9.h>, <d3dx9.h> come from here.
  ${PROJECT_SOURCE_DIR}/platform/win32/include
  ${PROJECT_SOURCE_DIR}/platform/d3d9/include
  ${PROJECT_SOURCE_DIR}/platform/d3dx9/include
  ${PROJECT_SOURCE_DIR}/platform/dinput/include
  ${PROJECT_SOURCE_DIR}/platform/dsound/include
  ${PROJECT_SOURCE_DIR}/platform/dshow/include)
if(TM_WERROR)
  target_compile_options(tm_options INTERFACE -Werror)
endif()
if(TM_SANITIZE)
  # GCC leaves float-cast-overflow out of "undefined": a number converted beyond the range of its
  # type is a fault of ours all the same.
  target_compile_options(tm_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(tm_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
    # Most of a short test's time goes into starting its program: without PIE the loader has no
    # million relocations of the sanitizers' data to apply first.
    -no-pie)
endif()

# Options of the product code (the libraries and the tools), which the tests' own code does without.
add_library(tm_product_options INTERFACE)
if(TM_SANITIZE)
  # Unoptimised as well as instrumented, the scene and the generators run twenty times slower than
  # normal and take most of the sanitizer pass; at -O1 every access is still checked. The tests'
  # own code stays at -O0, where it compiles fastest.
  # The overflow checks hide value ranges from the optimiser, so its truncation warning would
  # see a loop counter as any int and fault snprintf calls that cannot truncate.
  target_compile_options(tm_product_options INTERFACE -O1 -Wno-format-truncation)
endif()

if(TM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TM_FUZZ needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Coverage for libFuzzer in every library; the harnesses add libFuzzer itself when they link.
  target_compile_options(tm_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tm_options INTERFACE -fsanitize=address,undefined)
endif()

# tm_library(NAME DIRS dir... [LIBS lib...])
# A static library of every .cpp below the given folders, except the folders named main/
# (program entry points), so new files need no edit here.
function(tm_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    # Only the program entry folder directly below dir is left out (the checkout itself may sit
    # in a folder called main).
    list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/main/")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC tm_options ${ARG_LIBS} PRIVATE tm_product_options)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tm_options ${ARG_LIBS})
  endif()
endfunction()

# tm_layer(NAME DIR dir [BELOW lib] [LIBS lib...])
# The library of one folder of the layered code, built on BELOW, the library of the folder just
# under it. Its sources see the project's headers through a tree of links to its own folder and
# the folders below, so an include that points upward does not compile.
function(tm_layer name)
  cmake_parse_arguments(ARG "" "DIR;BELOW" "LIBS" ${ARGN})
  set(dirs)
  if(ARG_BELOW)
    get_target_property(dirs ${ARG_BELOW} TM_LAYER_DIRS)
  endif()
  list(APPEND dirs ${ARG_DIR})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${dirs})
    if(NOT IS_SYMLINK ${root}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  tm_library(${name} DIRS ${ARG_DIR} LIBS ${ARG_BELOW} ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES TM_LAYER_DIRS "${dirs}" TM_LAYER_ROOT ${root})
endfunction()

# tm_test_environment(TARGET var=value...)
# The variables a test program sets for itself when it starts (tests/support/TestMain.cpp), so they
# hold whether it runs under CTest, by hand or under a debugger.
function(tm_test_environment target)
  string(REPLACE ";" "|" joined "${ARGN}")
  target_compile_definitions(${target} PRIVATE "TM_TEST_ENVIRONMENT=\"${joined}\"")
endfunction()

# tm_test_suite(NAME DIR LABEL label [LIBS lib...] [ENV var=value...] [PROPS prop value...])
# One GoogleTest program of every .cpp below tests/DIR, registered with CTest under LABEL. The shared
# helpers found there (tests/platform/support/) are left out: tm_test_support builds them once.
function(tm_test_suite name)
  cmake_parse_arguments(ARG "" "DIR;LABEL" "LIBS;ENV;PROPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
  if(sources AND TM_TEST_SUPPORT_SOURCES)
    list(REMOVE_ITEM sources ${TM_TEST_SUPPORT_SOURCES})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${TM_TEST_MAIN})
  # Eight files a batch: the shared headers (GoogleTest, the layers' headers) are parsed once a batch
  # rather than once a file, which was most of the tests' compile time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TM_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE tm_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  tm_test_environment(${name} ${ARG_ENV})
  set_property(GLOBAL APPEND PROPERTY TM_TEST_PROGRAMS_${ARG_LABEL} ${name})
  if(TM_TEST_PER_PROGRAM)
    add_test(NAME ${ARG_DIR} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${ARG_DIR} PROPERTIES LABELS ${ARG_LABEL} ${ARG_PROPS})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${ARG_DIR}."
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${ARG_LABEL} ${ARG_PROPS})
  endif()
endfunction()
