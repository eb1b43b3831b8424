# Builds one probe of the layering and checks the compiler's verdict on its includes:
#   cmake -DBUILD_DIR=<build tree> -DTARGET=<probe target> -DEXPECT=found|refused
#         -DHEADER=<the header a refused probe must not find> [-DRULE=<the rule it holds>]
#         -P layering_probe.cmake
# A refused probe passes only when the build fails because that header is not found,
# so a probe broken in some other way cannot pass for a working check.
foreach(argument BUILD_DIR TARGET EXPECT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "layering_probe.cmake needs -D${argument}=...")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)

if(EXPECT STREQUAL "found")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} does not compile, yet it includes only headers of its own layer and "
                        "those below it:\n${output}")
  endif()
  message(STATUS "${TARGET} compiles")
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    if(RULE)
      message(FATAL_ERROR "${TARGET} compiles: ${HEADER} was found, yet ${RULE}")
    endif()
    message(FATAL_ERROR "${TARGET} compiles: ${HEADER} was found from a layer below its own")
  endif()
  string(REPLACE "." "\\." header_pattern "${HEADER}")
  if(NOT output MATCHES "${header_pattern}[^\n]*(No such file|file not found)")
    message(FATAL_ERROR "${TARGET} failed, but not because ${HEADER} was not found:\n${output}")
  endif()
  if(RULE)
    message(STATUS "${TARGET} is refused: ${HEADER} is not found, as ${RULE}")
  else()
    message(STATUS "${TARGET} is refused: ${HEADER} is not found from below")
  endif()
else()
  message(FATAL_ERROR "EXPECT is found or refused, not ${EXPECT}")
endif()
