# The README's first commands build the installation tree alone: "make demo" and "make" build
# the target "kestavin", whose inputs are the sources of ulc, ulcb, the run-time library and
# the installation files, and nothing of the tests or benchmarks.
# Usage: cmake -DSOURCE=source-folder -DBUILD=build-folder -P first_build.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")
foreach(goal demo all)
  execute_process(COMMAND make -n -C ${SOURCE} RELEASE=${BUILD} ${goal}
                  OUTPUT_VARIABLE commands RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND faults "make -n ${goal} failed\n")
  endif()
  string(REGEX MATCHALL "cmake --build [^\n]*" builds "${commands}")
  if(NOT builds STREQUAL "cmake --build ${BUILD} --target kestavin")
    string(APPEND faults "make ${goal} builds: ${builds}\n")
  endif()
endforeach()
execute_process(COMMAND ninja -C ${BUILD} -t inputs kestavin OUTPUT_VARIABLE inputs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  string(APPEND faults "ninja -t inputs kestavin failed\n")
endif()
string(REGEX MATCHALL "[^\n]*(/tests/|/bench/|gtest|benchmark)[^\n]*" extra "${inputs}")
if(extra)
  string(APPEND faults "the installation tree is built with: ${extra}\n")
endif()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
