# The release: the zip and the MSI made by `cmake --build --preset windows --target
# package`, both holding quorvel.exe, the administrators' guide (Italian, plain text
# with CR LF line ends and a UTF-8 byte-order mark, so that Notepad shows it as
# written), the example batch file and the message catalogues, laid out alike. The
# same commit gives the same bytes: the zip's files go in sorted, with one time stamp
# (the commit's, or SOURCE_DATE_EPOCH) and no owner or permissions, and the MSI is
# stamped with the same time and named by its own contents (make_release_msi.py).
# With a certificate configured, the exe is signed before either packs it, and then
# the MSI (QuorvelSign.cmake); a signed release carries the time of its signature.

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
set(QUORVEL_RELEASE_MSI_FILE "${CMAKE_BINARY_DIR}/Quorvel-${PROJECT_VERSION}-win64.msi")

# Where the MSI's tools cannot run (a native Windows build), the zip can still be
# made alone; a release for a fleet is made where they are.
option(QUORVEL_RELEASE_MSI "Make the MSI beside the zip (needs wixl, msitools and the Libmsi bindings)" ON)
set(msi_file)
if(QUORVEL_RELEASE_MSI)
  set(msi_file "${QUORVEL_RELEASE_MSI_FILE}")
  # Windows Installer compares major.minor.build, each with a limit of its own, and
  # ignores a fourth field: a version it cannot compare would let two copies stand.
  if(NOT PROJECT_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" OR CMAKE_MATCH_1 GREATER 255
     OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR "The MSI needs a version major.minor.patch with major and minor up to 255 and patch "
                        "up to 65535, not ${PROJECT_VERSION}")
  endif()
endif()

# Debian's wixl builds the MSI and msitools' msibuild adds what wixl cannot write; the
# summary is rewritten through the Libmsi bindings, which the Python of the system
# has once gir1.2-libmsi-1.0 is installed (another Python on the PATH may lack them).
find_program(QUORVEL_WIXL wixl)
find_program(QUORVEL_MSIBUILD msibuild)
if(NOT QUORVEL_MSI_PYTHON)
  foreach(candidate "${Python3_EXECUTABLE}" /usr/bin/python3)
    execute_process(COMMAND "${candidate}" -c "import gi; gi.require_version('Libmsi', '1.0')"
                    RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(NOT missing)
      set(QUORVEL_MSI_PYTHON "${candidate}" CACHE FILEPATH "Python with the Libmsi bindings, for the MSI")
      break()
    endif()
  endforeach()
endif()
if(QUORVEL_RELEASE_MSI AND (NOT QUORVEL_WIXL OR NOT QUORVEL_MSIBUILD OR NOT QUORVEL_MSI_PYTHON))
  message(WARNING "wixl, msibuild or the Libmsi bindings for Python are missing: the package target will "
                  "fail to make the MSI (scripts/setup.sh installs them; -DQUORVEL_RELEASE_MSI=OFF makes the zip alone)")
endif()

# Signing: the certificate is a build setting, its password is not. It is read from
# the environment of the build (QUORVEL_SIGN_PASSWORD) by the signing step alone.
set(QUORVEL_SIGN_PFX "" CACHE FILEPATH
    "PKCS#12 file to sign quorvel.exe and the MSI with (its password in QUORVEL_SIGN_PASSWORD at build time)")
set(QUORVEL_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures")
set(sign_arguments)
if(QUORVEL_SIGN_PFX)
  get_filename_component(pfx "${QUORVEL_SIGN_PFX}" ABSOLUTE)
  if(NOT EXISTS "${pfx}")
    message(FATAL_ERROR "QUORVEL_SIGN_PFX names no file: ${QUORVEL_SIGN_PFX}")
  endif()
  find_program(QUORVEL_OSSLSIGNCODE osslsigncode)
  if(NOT QUORVEL_OSSLSIGNCODE)
    message(FATAL_ERROR "QUORVEL_SIGN_PFX is set, and signing needs osslsigncode")
  endif()
  set(sign_arguments -DSIGN_PFX=${pfx} -DOSSLSIGNCODE=${QUORVEL_OSSLSIGNCODE}
                     -DSIGN_TIMESTAMP_URL=${QUORVEL_SIGN_TIMESTAMP_URL})
endif()

add_custom_target(package
  COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION} -DZIP=${QUORVEL_RELEASE_ZIP} -DMSI=${msi_file}
          -DPYTHON=${Python3_EXECUTABLE} -DMSI_PYTHON=${QUORVEL_MSI_PYTHON} -DWIXL=${QUORVEL_WIXL}
          -DMSIBUILD=${QUORVEL_MSIBUILD} ${sign_arguments} -P "${PROJECT_SOURCE_DIR}/cmake/MakeRelease.cmake"
  DEPENDS quorvel quorvel_catalogues
  COMMENT "Making the release in ${CMAKE_BINARY_DIR}"
  VERBATIM)
