# vellumo_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable per call, registered with CTest as a single test,
# linked with the shared test support (tests/support).
function(vellumo_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} vellumo_test_support GTest::gtest GTest::gtest_main)
  # The tests' own code runs once per case: compiled unoptimized it builds in
  # half the time. The libraries under test keep the build's optimization.
  # Not with MinGW, whose libstdc++ then clashes with the out-of-line copy of
  # std::type_info::operator== that unoptimized C++23 code emits.
  if(NOT MINGW)
    target_compile_options(${ARG_NAME} PRIVATE -O0)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
endfunction()
