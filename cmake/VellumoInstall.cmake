# What `cmake --install` puts where, below the install prefix:
#   bin/vellumo-cli                                  the program
#   share/man/man1/vellumo-cli.1                     the manual page
#   share/doc/vellumo/guide.html                     the Vellumo Guide (built by the vellumo-guide target)
#   share/doc/vellumo/sample/                        the sample project that `init` writes
#   share/bash-completion/completions/vellumo-cli    the bash completion
#   share/vellumo/editors/                           Vim's syntax and filetype files (syntax/,
#                                                    ftdetect/) and the Neovim snippet that
#                                                    starts the language server (nvim/)
#
# These are the package `vellumo` (VellumoCPack.cmake): everything installed
# without a component. The libraries' development files are the component
# "development" (VellumoPackage.cmake), the package `libvellumo-dev`.
include(GNUInstallDirs)

install(TARGETS vellumo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vellumo-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/vellumo-cli/sample/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumo/sample)
install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/vellumo-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME vellumo-cli)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vellumo/editors)
# A cross build cannot run its program to build the Guide; it installs the page
# that a native build made (the same bytes: scripts/test.sh --arm64 checks it).
set(VELLUMO_GUIDE_PAGE "" CACHE FILEPATH "The Guide page a cross build installs, built by a native build")
if(TARGET vellumo-guide)
  install(FILES ${PROJECT_BINARY_DIR}/docs/guide.html DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumo)
elseif(VELLUMO_GUIDE_PAGE)
  install(FILES ${VELLUMO_GUIDE_PAGE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumo RENAME guide.html)
endif()
