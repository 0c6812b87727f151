# One whole program: compiled by ulc, built by ulcb and run in a fresh copy of its folder; its
# standard output, exit status and "eiffel.err" are compared with the folder's expected files.
# Usage: cmake -DNAME=prog -DSOURCE=folder -DWORK=dir -DKESTAVIN=tree [-DOPTIONS=-o] -P run.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
set(ENV{KESTAVIN} ${KESTAVIN})

function(step what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

step("ulc" ${KESTAVIN}/bin/ulc ${OPTIONS} ${NAME})
step("ulcb" ${KESTAVIN}/bin/ulcb -j 2)
execute_process(COMMAND ./${NAME} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                OUTPUT_FILE ${WORK}/actual.out)

set(expected_status 0)
if(EXISTS ${SOURCE}/expected.status)
  file(STRINGS ${SOURCE}/expected.status expected_status LIMIT_COUNT 1)
endif()
if(NOT status EQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/expected.out ${WORK}/actual.out
                RESULT_VARIABLE differs)
if(differs)
  file(READ ${WORK}/actual.out actual)
  message(FATAL_ERROR "standard output differs from expected.out:\n${actual}")
endif()
if(EXISTS ${SOURCE}/expected.err)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/expected.err ${WORK}/eiffel.err
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "eiffel.err differs from expected.err")
  endif()
elseif(EXISTS ${WORK}/eiffel.err)
  message(FATAL_ERROR "an eiffel.err that no expected.err foresees")
endif()
