# qpdf's headers and compilers that cannot read them in C++20.
#
# qpdf 11.3's JSON.hh (included by QPDF.hh and most of qpdf's headers) holds
# a std::vector<JSON> in a struct nested in the still incomplete class JSON,
# with an inline virtual destructor. clang 14 defines such a destructor as
# soon as the nested struct is complete when it may be constexpr, which in
# C++20 it may (std::vector's destructor is constexpr there), and libstdc++
# then asserts that JSON is complete: no file that includes qpdf compiles.
# In C++17 the destructor is not constexpr and the header compiles. gcc 12
# reads the header in C++20.
#
# So with a compiler that refuses the header in C++20 and reads it in C++17,
# every file of the project that includes a qpdf header, itself or through
# the project's own headers, is compiled as C++17 (with clang's C++20
# extensions that the project's headers use, such as defaulted comparison
# operators, allowed and not warned of); every other file stays C++20. The
# files are found when CMake configures: a new #include of a header that
# reaches qpdf takes effect at the next configure (CI always configures anew).
# Those files, and the headers they include, must therefore keep to C++17
# (no std::erase_if, no std::span, no concepts, no capture of a structured
# binding); the clang build in CI (fuzz/run.sh) shows at once when one does not.

include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# PLAKATO_QPDF_NEEDS_CXX17: set when the compiler reads qpdf's headers in
# C++17 only.
function(plakato_check_qpdf_headers)
  set(probe "#include <qpdf/QPDF.hh>\nint main() { return 0; }\n")
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_INCLUDES ${QPDF_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_DEFINITIONS -DPOINTERHOLDER_TRANSITION=4)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${probe}" PLAKATO_QPDF_HEADERS_CXX20)
  if(NOT PLAKATO_QPDF_HEADERS_CXX20)
    set(CMAKE_CXX_STANDARD 17)
    check_cxx_source_compiles("${probe}" PLAKATO_QPDF_HEADERS_CXX17)
    if(NOT PLAKATO_QPDF_HEADERS_CXX17)
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot compile qpdf's headers (qpdf/QPDF.hh), in C++20 or C++17")
    endif()
  endif()
  cmake_pop_check_state()
  if(PLAKATO_QPDF_HEADERS_CXX20)
    set(PLAKATO_QPDF_NEEDS_CXX17 OFF PARENT_SCOPE)
  else()
    message(STATUS "qpdf's headers do not compile with ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} "
                   "in C++20: the files that include them are compiled as C++17 (cmake/qpdfheaders.cmake)")
    set(PLAKATO_QPDF_NEEDS_CXX17 ON PARENT_SCOPE)
  endif()
endfunction()

# out: the project's files (under the folders given) that include a qpdf
# header, themselves or through the project's headers. A quoted #include is
# looked up beside the file, then in src/ and tests/, as the targets' include
# folders do.
function(plakato_files_reaching_qpdf out)
  set(files)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND files ${found})
  endforeach()
  # Each file's includes, resolved to the project's files; those that
  # include qpdf directly start the set.
  set(reaching)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir ${file} DIRECTORY)
    set(includes_${file})
    foreach(line ${lines})
      if(line MATCHES "<qpdf/")
        list(APPEND reaching ${file})
      elseif(line MATCHES "\"([^\"]+)\"")
        foreach(base ${dir} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
          if(EXISTS ${base}/${CMAKE_MATCH_1})
            get_filename_component(resolved ${base}/${CMAKE_MATCH_1} ABSOLUTE)
            list(APPEND includes_${file} ${resolved})
            break()
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES reaching)
  # Whatever includes a file of the set joins it, until none does.
  set(grew TRUE)
  while(grew)
    set(grew FALSE)
    foreach(file ${files})
      if(file IN_LIST reaching)
        continue()
      endif()
      foreach(included ${includes_${file}})
        if(included IN_LIST reaching)
          list(APPEND reaching ${file})
          set(grew TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${reaching} PARENT_SCOPE)
endfunction()

# The targets defined in dir and the folders under it.
function(plakato_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    plakato_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# With PLAKATO_QPDF_NEEDS_CXX17 set: every source file of every target of
# the project that reaches qpdf is compiled as C++17. Called once every
# target is defined.
function(plakato_compile_qpdf_users)
  if(NOT PLAKATO_QPDF_NEEDS_CXX17)
    return()
  endif()
  plakato_files_reaching_qpdf(reaching src tests fuzz bench tools)
  plakato_targets_under(${CMAKE_SOURCE_DIR} targets)
  set(count 0)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(chosen)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      if(path MATCHES "\\.cpp$" AND path IN_LIST reaching)
        list(APPEND chosen ${path})
      endif()
    endforeach()
    if(chosen)
      # After the target's own -std=c++20: the last one counts.
      set_source_files_properties(${chosen} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS "-std=c++17;-Wno-c++20-extensions")
      list(LENGTH chosen n)
      math(EXPR count "${count} + ${n}")
    endif()
  endforeach()
  message(STATUS "${count} source files of the targets reach qpdf's headers: compiled as C++17")
endfunction()
