cmake_minimum_required(VERSION 3.25)
# Each row: a key setting, a value, and whether configuring accepts it. Accepted
# values must reach the generated header in decimal; refused ones must say why.
set(cases
  "QUORVEL_CODE_START_KEY|0|ok|kCodeStartKey = 0"
  "QUORVEL_CODE_START_KEY|65535|ok|kCodeStartKey = 65535"
  "QUORVEL_CODE_START_KEY|0xFFFF|ok|kCodeStartKey = 65535"
  "QUORVEL_CODE_MULTIPLIER|0X1f|ok|kCodeMultiplier = 31"
  "QUORVEL_CODE_MULTIPLIER|40503|ok|kCodeMultiplier = 40503"
  "QUORVEL_CODE_MULTIPLIER|0x9E37|ok|kCodeMultiplier = 40503"
  "QUORVEL_CODE_ADDEND|65536|refused|between 0 and 65535"
  "QUORVEL_CODE_ADDEND|-1|refused|give an integer from 0 to 65535"
  "QUORVEL_CODE_ADDEND|12ab|refused|give an integer from 0 to 65535"
  "QUORVEL_CODE_ADDEND|0x|refused|give an integer from 0 to 65535"
  "QUORVEL_CODE_ADDEND|0x10000|refused|between 0 and 65535"
  "QUORVEL_CODE_ADDEND|007|ok|kCodeAddend = 7"
  "QUORVEL_CODE_ADDEND|065535|ok|kCodeAddend = 65535"
  "QUORVEL_CODE_ADDEND|0x00FFFF|ok|kCodeAddend = 65535"
  "QUORVEL_CODE_ADDEND|000|ok|kCodeAddend = 0"
  "QUORVEL_CODE_ADDEND|0x0|ok|kCodeAddend = 0"
  "QUORVEL_CODE_ADDEND|0065536|refused|between 0 and 65535"
  "QUORVEL_CODE_ADDEND|99999999999999999999|refused|must lie between"
  "QUORVEL_CODE_ADDEND|0x1234567890abcdef0|refused|must lie between"
  "QUORVEL_LEGACY_MULTIPLIER|0|refused|between 1 and 65535"
  "QUORVEL_LEGACY_ADDEND|0x1|ok|kLegacyAddend = 1"
  "QUORVEL_HEX_LAYER_KEY|~|ok|kHexLayerKeyCharacter = 126"
  "QUORVEL_HEX_LAYER_KEY||refused|exactly one printable"
  "QUORVEL_HEX_LAYER_KEY|ab|refused|exactly one printable"
  "QUORVEL_LEGACY_KEY_TEXT|\t|refused|exactly one printable"
  "QUORVEL_LEGACY_KEY_TEXT|é|refused|exactly one printable"
  # The entropy reaches the header as character codes, so quotes and backslashes
  # need no escaping there.
  "QUORVEL_PROTECT_ENTROPY|12345678|ok|kProtectEntropyCharacters[] = {49, 50, 51, 52, 53, 54, 55, 56}"
  "QUORVEL_PROTECT_ENTROPY|a \\b\"c~ !|ok|kProtectEntropyCharacters[] = {97, 32, 92, 98, 34, 99, 126, 32, 33}"
  "QUORVEL_PROTECT_ENTROPY|1234567|refused|give 8 to 256 printable ASCII characters"
  "QUORVEL_PROTECT_ENTROPY||refused|give 8 to 256 printable ASCII characters"
  "QUORVEL_PROTECT_ENTROPY|entropy\twith tab|refused|give 8 to 256 printable ASCII characters"
  "QUORVEL_PROTECT_ENTROPY|entropia più lunga|refused|give 8 to 256 printable ASCII characters"
)
string(REPEAT "x" 256 longest)
list(APPEND cases "QUORVEL_PROTECT_ENTROPY|${longest}|ok|120, 120}"
                  "QUORVEL_PROTECT_ENTROPY|${longest}y|refused|give 8 to 256 printable ASCII characters")

set(output "${CMAKE_CURRENT_BINARY_DIR}/keys_settings_test_keys.h")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 value)
  list(GET fields 2 verdict)
  list(GET fields 3 expected)
  string(REPLACE "\\t" "\t" value "${value}")
  file(REMOVE "${output}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-D${name}=${value}" "-DQUORVEL_SOURCE_DIR=${QUORVEL_SOURCE_DIR}"
            "-DOUTPUT=${output}" -P "${CMAKE_CURRENT_LIST_DIR}/configure_keys.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(seen "${out}${err}")
  if(verdict STREQUAL "ok")
    if(NOT result EQUAL 0 OR NOT EXISTS "${output}")
      message(SEND_ERROR "${name}=\"${value}\" was refused: ${seen}")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    file(READ "${output}" seen)
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}=\"${value}\" was accepted")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  # CMake wraps long error messages, so a phrase may be split across lines.
  string(REGEX REPLACE "[ \n]+" " " flat "${seen}")
  string(FIND "${flat}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name}=\"${value}\": expected \"${expected}\" in:\n${seen}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH cases total)
math(EXPR passed "${total} - ${failures}")
message(STATUS "key settings: ${passed} passed, ${failures} failed")
