# Each folder of engine/ and game/ is one static library made of the .cpp
# files it holds; its tests live in the mirrored folder under tests/ and its
# benchmarks under bench/. A module is declared once, with what it links.

# beatpath_module(NAME <target> DIR <folder> [DEPS <targets...>])
function(beatpath_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.c)
  if(_src)
    add_library(${M_NAME} STATIC ${_src})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

# beatpath_tests(NAME <target> DIR <folder> [DEPS <targets...>])
# One GoogleTest executable per folder, registered in CTest.
function(beatpath_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${T_NAME} ${_src})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    BEATPATH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BEATPATH_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # Progress and save files written by tests stay in the build tree, away
  # from the player's own data folder.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BEATPATH_ASSETS=${PROJECT_SOURCE_DIR}/assets"
               ENVIRONMENT_MODIFICATION "BEATPATH_DATA_DIR=set:${CMAKE_BINARY_DIR}/test-data/${T_NAME}")
endfunction()

# beatpath_bench(NAME <target> DIR <folder> [DEPS <targets...>])
function(beatpath_bench)
  cmake_parse_arguments(B "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${B_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${_src})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  add_dependencies(benchmarks ${B_NAME})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
# Link targets may be named before they are declared, so the order is free.
function(beatpath_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()
