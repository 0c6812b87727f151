# Makes the directory DEST hold what the directory SOURCE holds: copies the files that differ and
# removes what the sources no longer have, except the entries KEEP names (made by the build).
# Usage: cmake -DSOURCE=dir -DDEST=dir [-DKEEP=name;...] -P sync_tree.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE wanted LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE ${DEST} ${DEST}/*)
foreach(entry ${present})
  if(NOT entry IN_LIST wanted AND NOT entry IN_LIST KEEP AND EXISTS ${DEST}/${entry})
    file(REMOVE_RECURSE ${DEST}/${entry})
  endif()
endforeach()
file(MAKE_DIRECTORY ${DEST})
foreach(entry ${wanted})
  if(IS_DIRECTORY ${SOURCE}/${entry})
    file(MAKE_DIRECTORY ${DEST}/${entry})
  else()
    file(COPY_FILE ${SOURCE}/${entry} ${DEST}/${entry} ONLY_IF_DIFFERENT)
  endif()
endforeach()
