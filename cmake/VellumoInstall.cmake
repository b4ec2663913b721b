# What `cmake --install` puts where, below the install prefix:
#   bin/vellumo-cli                                  the program
#   share/man/man1/vellumo-cli.1                     the manual page
#   share/doc/vellumo/guide.html                     the Vellumo Guide (built by the vellumo-guide target)
#   share/doc/vellumo/sample/                        the sample project that `init` writes
#   share/bash-completion/completions/vellumo-cli    the bash completion
include(GNUInstallDirs)

install(TARGETS vellumo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vellumo-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/vellumo-cli/sample/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumo/sample)
install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/vellumo-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME vellumo-cli)
if(TARGET vellumo-guide)
  install(FILES ${PROJECT_BINARY_DIR}/docs/guide.html DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumo)
endif()
