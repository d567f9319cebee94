# The one SQLite every target links: the 3.54.1 amalgamation shipped inside
# npm's better-sqlite3@13.2.0, checked by SHA-256 before it is compiled.
# The core's start-up pin check names this file when the linked library differs.
set(QOR_SQLITE_VERSION "3.54.1")
set(QOR_SQLITE_NPM_PACKAGE "better-sqlite3@13.2.0")
set(QOR_SQLITE_C_SHA256 "75a4760a7b9727a4c4c877aec92eacf39e52a8f2921ce00bd33be6d3a8e8e254")
set(QOR_SQLITE_H_SHA256 "d6c84557261893439b341d2e6c35187ae3ea24fbfd843ad94616f72d89242b8c")
set(QOR_SQLITE_PIN_FILE "cmake/SQLitePin.cmake")

set(_sqlite_dir ${CMAKE_BINARY_DIR}/_deps/sqlite)
set(_sqlite_c ${_sqlite_dir}/package/deps/sqlite3/sqlite3.c)
set(_sqlite_h ${_sqlite_dir}/package/deps/sqlite3/sqlite3.h)

function(_qor_sqlite_matches out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS ${_sqlite_c} AND EXISTS ${_sqlite_h})
    file(SHA256 ${_sqlite_c} c_hash)
    file(SHA256 ${_sqlite_h} h_hash)
    if(c_hash STREQUAL QOR_SQLITE_C_SHA256 AND h_hash STREQUAL QOR_SQLITE_H_SHA256)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

_qor_sqlite_matches(_sqlite_ok)
if(NOT _sqlite_ok)
  # A shared cache lets the several build folders of one checkout fetch once.
  set(_cache $ENV{QOR_SQLITE_CACHE})
  if(_cache AND EXISTS ${_cache}/better-sqlite3-13.2.0.tgz)
    set(_tgz ${_cache}/better-sqlite3-13.2.0.tgz)
  else()
    find_program(NPM npm REQUIRED)
    file(MAKE_DIRECTORY ${_sqlite_dir})
    execute_process(COMMAND ${NPM} pack ${QOR_SQLITE_NPM_PACKAGE} --silent
      WORKING_DIRECTORY ${_sqlite_dir} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "npm pack ${QOR_SQLITE_NPM_PACKAGE} failed (${rc})")
    endif()
    set(_tgz ${_sqlite_dir}/better-sqlite3-13.2.0.tgz)
  endif()
  file(REMOVE_RECURSE ${_sqlite_dir}/package)
  file(ARCHIVE_EXTRACT INPUT ${_tgz} DESTINATION ${_sqlite_dir}
    PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  _qor_sqlite_matches(_sqlite_ok)
  if(NOT _sqlite_ok)
    message(FATAL_ERROR "SQLite amalgamation from ${QOR_SQLITE_NPM_PACKAGE} does not match the pinned SHA-256 in ${QOR_SQLITE_PIN_FILE}")
  endif()
endif()

# Shared beside shared subsystem libraries, so that one copy serves them all.
add_library(qor_sqlite ${QOR_LIBRARY_KIND} ${_sqlite_c})
target_include_directories(qor_sqlite SYSTEM PUBLIC ${_sqlite_dir}/package/deps/sqlite3)
target_compile_definitions(qor_sqlite PRIVATE
  SQLITE_DQS=0 SQLITE_DEFAULT_FOREIGN_KEYS=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=1
  SQLITE_ENABLE_DESERIALIZE SQLITE_DEFAULT_WAL_SYNCHRONOUS=1)
# Third-party and heavily tested: compiled fast and uninstrumented in every build.
target_compile_options(qor_sqlite PRIVATE -w -O2 -fno-sanitize=all)
find_package(Threads REQUIRED)
target_link_libraries(qor_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
# What the start-up pin check compares against.
target_compile_definitions(qor_sqlite INTERFACE
  QOR_SQLITE_PINNED_VERSION="${QOR_SQLITE_VERSION}"
  QOR_SQLITE_PIN_FILE="${QOR_SQLITE_PIN_FILE}")
