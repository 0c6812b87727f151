# One whole program: compiled by ulc, built by ulcb and run in a fresh copy of its folder; its
# standard output, exit status and "eiffel.err" are compared with the folder's expected files;
# a "memory.limit" in the folder limits the program's address space.
# Every generated C file must compile with the strict gcc command that generated C is held to;
# PROTOTYPES=KR has the compiler write K&R declarations and function heads.
# Usage: cmake -DNAME=prog -DSOURCE=folder -DWORK=dir -DKESTAVIN=tree [-DOPTIONS=-o]
#              [-DPROTOTYPES=KR] [-DSANITIZE=ON] -P run.cmake
cmake_minimum_required(VERSION 3.25)
# The sanitizers reserve far more address space than a folder's "memory.limit" allows: such a
# program runs in the plain trees only.
if(SANITIZE AND EXISTS ${SOURCE}/memory.limit)
  message(STATUS "${NAME}: not run with the sanitizers, which need more address space")
  return()
endif()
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

# The compiler reads a "quorv" of the current directory before the installation's: this one
# names the strict gcc command that generated C is held to, so the build compiles every listed
# file with it, and leaves out the "ansi" line for K&R declarations and function heads.
# With SANITIZE, the C is compiled and linked with the sanitizers too, so that any report ends
# the program with a status of its own; a division by zero is left to the floating-point signal,
# the language's exception for it.
file(STRINGS ${KESTAVIN}/bin/quorv tools)
list(FILTER tools EXCLUDE REGEX "^[ \t]*compiler")
if(PROTOTYPES STREQUAL "KR")
  list(FILTER tools EXCLUDE REGEX "^[ \t]*ansi")
endif()
set(sanitizers "")
if(SANITIZE)
  set(sanitizers " -fsanitize=address,undefined -fno-sanitize-recover=undefined \
-fno-sanitize=integer-divide-by-zero -fno-omit-frame-pointer")
  list(FILTER tools EXCLUDE REGEX "^[ \t]*linker")
  list(PREPEND tools "linker   : gcc -fsanitize=address,undefined")
endif()
list(PREPEND tools "compiler : gcc -std=gnu17 -fwrapv -Wall -Werror=implicit-function-declaration \
-Werror=incompatible-pointer-types -Werror=int-conversion -Werror=implicit-int${sanitizers}")
list(JOIN tools "\n" tools)
file(WRITE ${WORK}/quorv "${tools}\n")

# The C compiler and its options as "compile.dat" of the cluster names them, into out.
function(compile_command cluster out)
  file(STRINGS ${WORK}/${cluster}/compile.dat list)
  set(command "")
  foreach(line ${list})
    if(line MATCHES "^[NO]: (.*)$")
      list(APPEND command "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${command} PARENT_SCOPE)
endfunction()

# A fresh build compiles every generated C file: each has its object file, or is a member of a
# batch (a file "B<n>.c" that includes several) that has one. A member is compiled again alone
# with the command of "compile.dat" (syntax only), so that each file compiles by itself, not only
# after the members before it in its batch.
function(expect_every_file_compiled cluster)
  file(GLOB sources ${WORK}/${cluster}/*.c)
  if(NOT sources)
    message(FATAL_ERROR "no generated C file in ${cluster}")
  endif()
  file(GLOB batches ${WORK}/${cluster}/B*.c)
  set(members "")
  foreach(batch ${batches})
    string(REGEX REPLACE "\\.c$" ".o" object ${batch})
    if(EXISTS ${object})
      file(STRINGS ${batch} includes REGEX "^#include ")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"(.*)\"$" "${WORK}/${cluster}/\\1" member "${line}")
        list(APPEND members ${member})
      endforeach()
    endif()
  endforeach()
  set(alone "")
  foreach(source ${sources})
    string(REGEX REPLACE "\\.c$" ".o" object ${source})
    if(source IN_LIST batches OR EXISTS ${object})
      continue()
    elseif(source IN_LIST members)
      list(APPEND alone ${source})
    else()
      message(FATAL_ERROR "${source} was not compiled")
    endif()
  endforeach()
  if(alone)
    compile_command(${cluster} command)
    step("the members of batches, alone" ${command} -fsyntax-only ${alone})
  endif()
endfunction()

# Every routine and selector that a file declares is declared as it is defined: the generated C
# files of the cluster, compiled together in one translation unit as a batch compiles them, raise
# no conflicting types for a name "E<seed>", "FE<seed>" or "VE<seed>" (what else a whole program
# in one unit clashes on, such as each file's own static flags, is left aside).
function(expect_declarations_agree cluster)
  file(GLOB sources ${WORK}/${cluster}/*.c)
  list(FILTER sources EXCLUDE REGEX "/B[0-9]+\\.c$")
  set(text "")
  foreach(source ${sources})
    string(APPEND text "#include \"${source}\"\n")
  endforeach()
  file(WRITE ${WORK}/together.c "${text}")
  compile_command(${cluster} command)
  execute_process(COMMAND ${command} -fsyntax-only together.c WORKING_DIRECTORY ${WORK}
                  OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]*conflicting types for [^A-Za-z0-9_]*[FV]?E[0-9]+[^A-Za-z0-9_][^\n]*"
         conflicts "${err}")
  if(err MATCHES "fatal error")
    message(FATAL_ERROR "the files of ${cluster} do not compile together:\n${err}")
  elseif(conflicts)
    list(JOIN conflicts "\n" conflicts)
    message(FATAL_ERROR "declarations that differ from their definitions:\n${conflicts}")
  endif()
endfunction()

step("ulc" ${KESTAVIN}/bin/ulc ${OPTIONS} ${NAME})
step("ulcb" ${KESTAVIN}/bin/ulcb -j 2)
if(OPTIONS MATCHES "o")
  set(cluster ${NAME}.op)
else()
  set(cluster ${NAME}.p)
endif()
expect_every_file_compiled(${cluster})
expect_declarations_agree(${cluster})
# A folder's "memory.limit" names the kilobytes of address space the program may take. A
# folder's "run.sh" runs the program its own way (several runs, limits, kills), given the
# program's path: its standard output and exit status stand for the program's.
set(run ./${NAME})
if(EXISTS ${SOURCE}/run.sh)
  set(run sh run.sh ./${NAME})
elseif(EXISTS ${SOURCE}/memory.limit)
  file(STRINGS ${SOURCE}/memory.limit limit LIMIT_COUNT 1)
  set(run sh -c "ulimit -v ${limit} && exec ./${NAME}")
endif()
execute_process(COMMAND ${run} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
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
# The optimised form may report where the debug form names the routine: its own
# "expected_optimised.err" then takes the place of "expected.err".
set(expected_err ${SOURCE}/expected.err)
if(OPTIONS MATCHES "o" AND EXISTS ${SOURCE}/expected_optimised.err)
  set(expected_err ${SOURCE}/expected_optimised.err)
endif()
if(EXISTS ${expected_err})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected_err} ${WORK}/eiffel.err
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "eiffel.err differs from expected.err")
  endif()
elseif(EXISTS ${WORK}/eiffel.err)
  message(FATAL_ERROR "an eiffel.err that no expected.err foresees")
endif()
