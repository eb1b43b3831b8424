# Authenticode signing of a release file with osslsigncode, SHA-256, and an RFC 3161
# time stamp when a time-stamp server is named. Included by MakeRelease.cmake, which
# runs as a script of the package target with SIGN_PFX (the PKCS#12 file), OSSLSIGNCODE
# and SIGN_TIMESTAMP_URL set.
#
# The password is a secret: it is read from the environment variable
# QUORVEL_SIGN_PASSWORD of the build, and reaches osslsigncode only through
# -readpass, in a file that the building account alone can read (a folder of mode
# 700 holding a file of mode 600). The file lives only while osslsigncode runs and is
# removed before the result is looked at, so a failed signature leaves it behind no
# more than a good one. It never stands on a command line, in the cache, in a build
# file or in the output.

# quorvel_sign_file(INPUT OUTPUT NAME): OUTPUT is INPUT signed; NAME is what the
# messages call it.
function(quorvel_sign_file input output name)
  if(NOT DEFINED ENV{QUORVEL_SIGN_PASSWORD})
    message(FATAL_ERROR "QUORVEL_SIGN_PFX is set but QUORVEL_SIGN_PASSWORD is not: set the certificate's "
                        "password in the environment of the build")
  endif()
  if(NOT OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode")
  endif()

  # A folder that an interrupted run may have left is cleared first; the new one gets
  # a name of its own and loses the permissions of others before anything is put in it.
  file(GLOB leftovers LIST_DIRECTORIES true "${BUILD_DIR}/signing-*")
  if(leftovers)
    file(REMOVE_RECURSE ${leftovers})
  endif()
  string(RANDOM LENGTH 16 suffix)
  set(folder "${BUILD_DIR}/signing-${suffix}")
  file(MAKE_DIRECTORY "${folder}")
  file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(secret "${folder}/password")
  file(TOUCH "${secret}")
  file(CHMOD "${secret}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(WRITE "${secret}" "$ENV{QUORVEL_SIGN_PASSWORD}")

  set(stamp)
  if(SIGN_TIMESTAMP_URL)
    set(stamp -ts "${SIGN_TIMESTAMP_URL}")
  endif()
  set(signed "${folder}/signed")
  execute_process(COMMAND "${OSSLSIGNCODE}" sign -pkcs12 "${SIGN_PFX}" -readpass "${secret}" -h sha256
                          -n Quorvel ${stamp} -in "${input}" -out "${signed}"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  file(REMOVE "${secret}")
  if(failed OR NOT EXISTS "${signed}")
    file(REMOVE_RECURSE "${folder}")
    message(FATAL_ERROR "Signing ${name} failed:\n${said}")
  endif()
  file(REMOVE "${output}")
  file(RENAME "${signed}" "${output}")
  file(REMOVE_RECURSE "${folder}")
  message(STATUS "Signed ${name}")
endfunction()
