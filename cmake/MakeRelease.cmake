# Run by the `package` target: stages the Runtime component, signs quorvel.exe when a
# certificate is configured, zips the staged folder and makes the MSI of it (unless
# MSI is empty), then signs the MSI. Zip and MSI depend on the files' contents and
# names only. (CMake's own zip writer puts each file's access and change times into
# the archive, so Python's writes it.)
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DVERSION=... -DZIP=... -DMSI=... -DPYTHON=...
#         -DMSI_PYTHON=... -DWIXL=... -DMSIBUILD=... [-DSIGN_PFX=... -DOSSLSIGNCODE=...
#         -DSIGN_TIMESTAMP_URL=...] -P MakeRelease.cmake
# The password of SIGN_PFX comes from the environment (QUORVEL_SIGN_PASSWORD), never
# from an argument: see QuorvelSign.cmake.

include("${CMAKE_CURRENT_LIST_DIR}/QuorvelSign.cmake")

# What an earlier run made goes first, and the new zip and MSI are made apart and
# moved into place only once both are done: a run that fails, at signing say, leaves
# no zip or MSI that could pass for its own.
file(REMOVE "${ZIP}")
if(MSI)
  file(REMOVE "${MSI}")
endif()
set(stage "${BUILD_DIR}/release-stage")
set(made "${BUILD_DIR}/release-made")
file(REMOVE_RECURSE "${stage}" "${made}")
file(MAKE_DIRECTORY "${made}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component Runtime --prefix "${stage}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Staging the release failed")
endif()

# The exe is signed before anything packs it, so that the zip and the MSI carry the
# signed file; the exe in bin/ stays as the linker wrote it.
if(SIGN_PFX)
  quorvel_sign_file("${stage}/quorvel.exe" "${stage}/quorvel.exe" quorvel.exe)
endif()

# One time stamp for every entry: SOURCE_DATE_EPOCH when the caller sets it, otherwise
# the time of the commit being built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_git ERROR_QUIET)
  if(no_git OR commit_time STREQUAL "")
    set(commit_time 315532800)  # 1 January 1980, the first moment a zip entry can hold
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
endif()
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_release_zip.py" "${stage}" "${made}/release.zip"
                        "$ENV{SOURCE_DATE_EPOCH}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Zipping the release failed")
endif()

if(NOT MSI)
  file(RENAME "${made}/release.zip" "${ZIP}")
  file(REMOVE_RECURSE "${stage}" "${made}")
  return()
endif()
if(NOT WIXL OR NOT MSIBUILD OR NOT MSI_PYTHON)
  message(FATAL_ERROR "The MSI needs wixl, msibuild (msitools) and a Python with the Libmsi bindings "
                      "(gir1.2-libmsi-1.0, python3-gi): scripts/setup.sh installs them")
endif()
set(msi_work "${BUILD_DIR}/release-msi")
file(REMOVE_RECURSE "${msi_work}")
set(unsigned "${msi_work}/unsigned.msi")
execute_process(COMMAND "${MSI_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_release_msi.py" "${stage}" "${unsigned}"
                        "${VERSION}" "$ENV{SOURCE_DATE_EPOCH}" "${WIXL}" "${MSIBUILD}" "${msi_work}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Making the MSI failed")
endif()
if(SIGN_PFX)
  get_filename_component(msi_name "${MSI}" NAME)
  quorvel_sign_file("${unsigned}" "${made}/release.msi" "${msi_name}")
else()
  file(RENAME "${unsigned}" "${made}/release.msi")
endif()
file(RENAME "${made}/release.zip" "${ZIP}")
file(RENAME "${made}/release.msi" "${MSI}")
file(REMOVE_RECURSE "${stage}" "${msi_work}" "${made}")
