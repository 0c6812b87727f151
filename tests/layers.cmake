# The compiler's layers, drawn from the #include lines: core includes no header of the back end,
# and of the front end only the records the class database stores (syntax trees and type nodes,
# "s_*.h"; flat forms, "fl_fdesc.h" and "flat_if.h"); the front end includes nothing of the back end.
# Usage: cmake -DSOURCE=compiler-folder -P layers.cmake
cmake_minimum_required(VERSION 3.25)
foreach(layer core front back)
  file(GLOB headers RELATIVE ${SOURCE}/${layer} ${SOURCE}/${layer}/*.h)
  foreach(header ${headers})
    set(layer_of_${header} ${layer})
  endforeach()
endforeach()

set(faults "")
foreach(layer core front)
  file(GLOB sources ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      get_filename_component(header ${header} NAME)
      set(other "${layer_of_${header}}")
      if(other STREQUAL "back" OR (layer STREQUAL "core" AND other STREQUAL "front" AND
         NOT header MATCHES "^(s_.*|fl_fdesc|flat_if)\\.h$"))
        file(RELATIVE_PATH name ${SOURCE} ${source})
        string(APPEND faults "  ${name} includes ${other}/${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes across the compiler's layers:\n${faults}")
endif()
