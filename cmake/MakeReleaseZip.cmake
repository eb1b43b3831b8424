# Run by the `package` target: stages the Runtime component and zips it so that the
# archive depends on the files' contents and names only. (CMake's own zip writer puts
# each file's access and change times into the archive, so Python's writes it.)
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DZIP=... -DPYTHON=... -P MakeReleaseZip.cmake

set(stage "${BUILD_DIR}/release-stage")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component Runtime --prefix "${stage}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Staging the release failed")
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
file(REMOVE "${ZIP}")
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_release_zip.py" "${stage}" "${ZIP}"
                        "$ENV{SOURCE_DATE_EPOCH}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Zipping the release failed")
endif()
file(REMOVE_RECURSE "${stage}")
