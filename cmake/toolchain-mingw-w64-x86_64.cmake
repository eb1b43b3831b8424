# Windows x64 with mingw-w64. From Linux this cross-builds with Debian's
# x86_64-w64-mingw32 compilers (the POSIX thread model when it is there); on a
# Windows host it leaves the compiler to CMake's own search, so the same preset
# builds natively.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT CMAKE_HOST_WIN32)
  set(QUORVEL_MINGW_PREFIX x86_64-w64-mingw32)
  find_program(QUORVEL_MINGW_CXX NAMES ${QUORVEL_MINGW_PREFIX}-g++-posix ${QUORVEL_MINGW_PREFIX}-g++ REQUIRED)
  find_program(QUORVEL_MINGW_CC NAMES ${QUORVEL_MINGW_PREFIX}-gcc-posix ${QUORVEL_MINGW_PREFIX}-gcc REQUIRED)
  set(CMAKE_CXX_COMPILER "${QUORVEL_MINGW_CXX}")
  set(CMAKE_C_COMPILER "${QUORVEL_MINGW_CC}")
  set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_PREFIX}-windres)
  set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_PREFIX})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
