# The app's targets: one library per app folder (main/shell -> app_shell),
# static or, under QOR_SHARED_LIBS, shared, linked into the one program
# qor-editor. Only these targets see Qt.
# qor_app_library(app_mapview DEPS app_shell Qt6::OpenGL [EXCLUDE path/prefix ...])
function(qor_app_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(skip ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${skip}")
  endforeach()
  if(NOT srcs)
    # A folder without code yet still gives a target to link.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(srcs ${empty})
  endif()
  add_library(${name} ${QOR_LIBRARY_KIND} ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QOR_APP_LIBS ${name})
endfunction()

# One GoogleTest program per app test folder: tests/main/shell -> test_main_shell.
# Its main makes a QApplication; it runs as one ctest entry under a private
# HOME and XDG folders and, with DISPLAY, on its own Xvfb server.
# qor_app_test_folder(main/shell DEPS app_shell [DISPLAY])
function(qor_app_test_folder folder)
  cmake_parse_arguments(ARG "DISPLAY" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "test_${folder}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qor_app_test_main qor_test_fixtures
    GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qor_test_code(${name})
  set(display "")
  if(ARG_DISPLAY)
    set(display "--display")
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/private-session ${display} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS app TIMEOUT 900)
endfunction()

# A scripted run of the app itself (a check switch), on its own display.
# qor_app_check(ui-check ARGS --ui-check)
function(qor_app_check name)
  cmake_parse_arguments(ARG "" "" "ARGS" ${ARGN})
  add_test(NAME check.${name}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/private-session --display $<TARGET_FILE:qor-editor> ${ARG_ARGS})
  set_tests_properties(check.${name} PROPERTIES LABELS check TIMEOUT 1200)
endfunction()
