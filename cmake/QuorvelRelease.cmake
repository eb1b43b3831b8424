# The release zip: quorvel.exe, the administrators' guide (Italian, plain text with
# CR LF line ends and a UTF-8 byte-order mark, so that Notepad shows it as written),
# the example batch file and the message catalogues, made by
# `cmake --build --preset windows --target package`. The same commit gives the same
# bytes: the files go in sorted, with one time stamp (the commit's, or
# SOURCE_DATE_EPOCH) and no owner or permissions.

install(TARGETS quorvel RUNTIME DESTINATION . COMPONENT Runtime)
# The guide and the example reach Windows users with CR LF line ends whatever a checkout
# made of them (git writes them so only where it honours .gitattributes).
configure_file("${PROJECT_SOURCE_DIR}/docs/LEGGIMI.txt" "${CMAKE_BINARY_DIR}/release/LEGGIMI.txt" @ONLY
               NEWLINE_STYLE CRLF)
configure_file("${PROJECT_SOURCE_DIR}/examples/backup.bat" "${CMAKE_BINARY_DIR}/release/backup.bat" @ONLY
               NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_BINARY_DIR}/release/LEGGIMI.txt" DESTINATION . COMPONENT Runtime)
install(FILES "${CMAKE_BINARY_DIR}/release/backup.bat" DESTINATION examples COMPONENT Runtime)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORVEL_RELEASE_ZIP "${CMAKE_BINARY_DIR}/Quorvel-${PROJECT_VERSION}-win64.zip")
add_custom_target(package
  COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DZIP=${QUORVEL_RELEASE_ZIP} -DPYTHON=${Python3_EXECUTABLE} -P "${PROJECT_SOURCE_DIR}/cmake/MakeReleaseZip.cmake"
  DEPENDS quorvel quorvel_catalogues
  COMMENT "Making ${QUORVEL_RELEASE_ZIP}"
  VERBATIM)
