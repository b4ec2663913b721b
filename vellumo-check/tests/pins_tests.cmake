vellumo_add_test(NAME pins_tests
  SOURCES pins_lock_test.cpp pins_compare_test.cpp pins_fix_test.cpp
  LIBS vellumo_check vellumo_parser)
target_include_directories(pins_tests PRIVATE ${PROJECT_SOURCE_DIR}/vellumo-check/src)
