# Installs the libraries' component into WORK_DIR/prefix, checks which headers
# and libraries it holds and that the libraries define what they use, then
# configures, builds and runs the consumer project against it.
# Arguments (-D): BUILD_DIR WORK_DIR CONSUMER_DIR NM GENERATOR MAKE_PROGRAM
# BUILD_TYPE CXX_COMPILER COMPILER_LAUNCHER CXX_FLAGS LINK_FLAGS.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/consumer-build)
file(REMOVE_RECURSE ${WORK_DIR})

run("installing the libraries"
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component development)

# The public headers and nothing else.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*)
list(SORT headers)
set(expected_headers
  vellumo/ast/arena.hpp vellumo/ast/document.hpp vellumo/ast/json_writer.hpp vellumo/ast/shared_text.hpp
  vellumo/error.hpp
  vellumo/inject.hpp vellumo/parser.hpp
  vellumo/render.hpp vellumo/vellumo.hpp)
if(NOT headers STREQUAL expected_headers)
  message(FATAL_ERROR "installed headers: ${headers}\nexpected: ${expected_headers}")
endif()

# The four libraries and no other; each of Vellumo's functions and objects
# defined in one of them, and each that one of them uses defined in one of
# them: the project's internal code that a library is built with (the platform
# layer, in the renderer's) comes with it, once.
file(GLOB_RECURSE archives ${prefix}/libvellumo*)
list(TRANSFORM archives REPLACE ".*/" "" OUTPUT_VARIABLE archive_names)
list(SORT archive_names)
set(expected_archives libvellumo_ast.a libvellumo_inject.a libvellumo_parser.a libvellumo_render.a)
if(NOT archive_names STREQUAL expected_archives)
  message(FATAL_ERROR "installed libraries: ${archive_names}\nexpected: ${expected_archives}")
endif()
set(defined "")   # weak definitions too (inline functions, templates)
set(strong "")
set(used "")
foreach(archive IN LISTS archives)
  run("listing the symbols of ${archive}" ${NM} -g -P ${archive})
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ ]+) ([A-Za-z]) ")
      continue()
    endif()
    set(symbol ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    if(type MATCHES "^[TDBR]$")
      list(APPEND strong ${symbol})
      list(APPEND defined ${symbol})
    elseif(type MATCHES "^[WVu]$")
      list(APPEND defined ${symbol})
    elseif(type STREQUAL "U" AND symbol MATCHES "^_ZN[KRO]*7vellumo")
      list(APPEND used ${symbol})
    endif()
  endforeach()
endforeach()
list(SORT strong)
set(previous "")
set(twice "")
foreach(symbol IN LISTS strong)
  if(symbol STREQUAL previous)
    list(APPEND twice ${symbol})
  endif()
  set(previous ${symbol})
endforeach()
if(twice)
  message(FATAL_ERROR "defined in more than one installed library: ${twice}")
endif()
list(REMOVE_DUPLICATES used)
set(missing "")
foreach(symbol IN LISTS used)
  list(FIND defined ${symbol} index)
  if(index EQUAL -1)
    list(APPEND missing ${symbol})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "used by the installed libraries but defined in none: ${missing}")
endif()

set(configure_args
  -S ${CONSUMER_DIR} -B ${consumer_build} -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
if(MAKE_PROGRAM)
  list(APPEND configure_args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(COMPILER_LAUNCHER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER_LAUNCHER=${COMPILER_LAUNCHER})
endif()
run("configuring the consumer" ${CMAKE_COMMAND} ${configure_args})
run("building the consumer" ${CMAKE_COMMAND} --build ${consumer_build})

foreach(program vellumo-consumer vellumo-consumer-umbrella)
  run("running ${program}" ${consumer_build}/${program})
  if(NOT output MATCHES "^ok")
    message(FATAL_ERROR "${program} printed:\n${output}")
  endif()
endforeach()

# The renderer's file reading, below a render root with a paragraph template
# of its own.
set(render_root ${WORK_DIR}/render-root)
file(WRITE ${render_root}/SIDECAR/templates/paragraph.html "<p class=\"from-render-root\">{TEXT}</p>")
run("running vellumo-consumer-render-root" ${consumer_build}/vellumo-consumer-render-root ${render_root})
if(NOT output MATCHES "^ok")
  message(FATAL_ERROR "vellumo-consumer-render-root printed:\n${output}")
endif()
