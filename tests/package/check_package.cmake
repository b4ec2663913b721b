# Installs the libraries' component into WORK_DIR/prefix, checks which headers
# it holds, then configures, builds and runs the consumer project against it.
# Arguments (-D): BUILD_DIR WORK_DIR CONSUMER_DIR GENERATOR MAKE_PROGRAM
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
