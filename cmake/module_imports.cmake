# cmake -DNM=nm -DOUTPUT=list -DMODULES="a.so;b.so" -P module_imports.cmake
# Writes the linker's dynamic list of the symbols the modules import from the program: those they
# leave undefined without a library's version, which only the executable provides.
set(symbols)
foreach(module ${MODULES})
  execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${module}
                  OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${undefined}")
  foreach(line ${lines})
    if(line MATCHES "^([^ @]+) U")
      list(APPEND symbols ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
list(LENGTH symbols count)
if(count EQUAL 0)
  message(FATAL_ERROR "the modules import nothing from the program: ${MODULES}")
endif()
list(JOIN symbols ";\n  " body)
file(WRITE ${OUTPUT} "{\n  ${body};\n};\n")
