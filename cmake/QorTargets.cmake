# One library per core subsystem (static, or shared under QOR_SHARED_LIBS): every .cpp under its folder.
# qor_core_library(core_qsl DEPS core_store ... [EXCLUDE path/prefix ...])
function(qor_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(skip ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${skip}")
  endforeach()
  if(NOT srcs)
    # A subsystem folder that has no code yet still gives a target to link.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(srcs ${empty})
  endif()
  add_library(${name} ${QOR_LIBRARY_KIND} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QOR_CORE_LIBS ${name})
endfunction()

# A test program's own code is compiled with less optimisation than the code
# it tests: test code is nearly half of what CI compiles, and what a test
# waits on is the libraries' speed, which keep theirs.
function(qor_test_code name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endfunction()

# One GoogleTest program per test folder: tests/core/qsl -> test_core_qsl.
# qor_test_folder(core/qsl DEPS core_qsl)
function(qor_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "test_${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qor_test_fixtures GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qor_test_code(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A fuzz target: fuzz/<name>.cpp defines LLVMFuzzerTestOneInput; the seed
# corpus is fuzz/corpus/<name>/. Runs are deterministic: fixed seed, fixed count.
# qor_fuzz_target(qsl_parse DEPS core_qsl RUNS 200000 SECONDS 60)
function(qor_fuzz_target name)
  cmake_parse_arguments(ARG "" "RUNS;SECONDS" "DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 100000)
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  add_executable(fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS} qor_fuzz_driver)
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} --seed=1 --runs=${ARG_RUNS} --seconds=${ARG_SECONDS}
            ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# A benchmark program in bench/: built, never run by ctest.
function(qor_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} qor_test_fixtures benchmark::benchmark)
endfunction()
