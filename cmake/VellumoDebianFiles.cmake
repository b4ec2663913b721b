# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, set in VellumoCPack.cmake) on the
# files installed into its staging directory, before the Debian packages are
# made: what Debian wants besides what `cmake --install` writes. CPack stages
# each component in a directory of its own; in each:
#   - programs and static libraries without the sections Debian's own
#     packages drop (.comment, .note), on top of CPack's stripping;
#   - the manual pages compressed with `gzip -9n` (no name, no time stamp);
#   - /usr/share/doc/<package>/copyright (packaging/copyright);
#   - /usr/share/doc/<package>/changelog.gz, one entry for this version, dated
#     SOURCE_DATE_EPOCH when it is set (scripts/package.sh sets it to the
#     time of the last commit), else now;
# and in the program's package /usr/share/doc-base/vellumo-guide, which lists
# the Guide among the system's documentation.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

# The strip of the target's binutils (a cross build's own), else the machine's.
set(strip strip)
if(CPACK_VELLUMO_STRIP)
  set(strip "${CPACK_VELLUMO_STRIP}")
endif()

function(strip_binaries root)
  file(GLOB programs "${root}/bin/*")
  foreach(program IN LISTS programs)
    run(${strip} --remove-section=.comment --remove-section=.note --strip-unneeded "${program}")
  endforeach()
  file(GLOB static_libraries "${root}/lib/*.a")
  foreach(library IN LISTS static_libraries)
    run(${strip} --strip-debug --remove-section=.comment --remove-section=.note
        --enable-deterministic-archives "${library}")
  endforeach()
endfunction()

# The copyright file and the changelog of one package: package_documents(ROOT PACKAGE).
function(package_documents root package)
  set(doc_dir "${root}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc_dir}")
  file(COPY_FILE "${CPACK_VELLUMO_SOURCE_DIR}/packaging/copyright" "${doc_dir}/copyright")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${doc_dir}/changelog"
    "${package} (${CPACK_DEBIAN_PACKAGE_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Vellumo ${CPACK_VELLUMO_PROGRAM_VERSION}, packaged from its sources.\n"
    "\n"
    " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
  run(gzip -9nf "${doc_dir}/changelog")
endfunction()

function(guide_doc_base root package)
  file(WRITE "${root}/share/doc-base/vellumo-guide"
    "Document: vellumo-guide\n"
    "Title: The Vellumo Guide\n"
    "Author: The Vellumo developers\n"
    "Abstract: How to write Vellumo documents and build them into HTML pages:\n"
    " installing, the TEXT format, every SIDECAR key, the command line of\n"
    " vellumo-cli, every message with its cause and fix, and recipes.\n"
    "Section: Text\n"
    "\n"
    "Format: HTML\n"
    "Index: ${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}/guide.html\n"
    "Files: ${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}/guide.html\n")
endfunction()

# Component (as CPack names its staging directory) and its package.
set(components Unspecified development)
set(Unspecified_package "${CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME}")
set(development_package "${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}")

foreach(component IN LISTS components)
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "nothing staged for the component ${component} below ${root}")
  endif()
  set(package "${${component}_package}")
  strip_binaries("${root}")
  file(GLOB_RECURSE manual_pages "${root}/share/man/*.[1-9]")
  foreach(page IN LISTS manual_pages)
    run(gzip -9nf "${page}")
  endforeach()
  package_documents("${root}" "${package}")
  if(EXISTS "${root}/share/doc/${package}/guide.html")
    guide_doc_base("${root}" "${package}")
  endif()
  # The modes Debian expects, whatever the umask of the build was.
  file(GLOB_RECURSE written "${root}/share/doc/${package}/copyright" "${root}/share/doc/${package}/changelog.gz"
    "${root}/share/man/*.gz" "${root}/share/doc-base/*")
  file(CHMOD ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
