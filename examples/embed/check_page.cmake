# Runs the example program and checks the page it writes.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DPAGE=... -DRENDER_ROOT=... -P check_page.cmake
file(REMOVE "${PAGE}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${PAGE}" "${RENDER_ROOT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example ended with status ${status}")
endif()
if(NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "the example wrote no page at ${PAGE}")
endif()
file(READ "${PAGE}" page)
# The title and text of the source, the sidecar's note, and a style sheet of
# the sample project (so the render root was read).
foreach(expected "<!doctype html>" "Embedding Vellumo" "The tree becomes one HTML page." "This note comes from the sidecar."
                 "<style>")
  string(FIND "${page}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the page lacks \"${expected}\"")
  endif()
endforeach()
