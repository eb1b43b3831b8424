# The keys of the credential code formats are build settings: every build made with
# the default values reads the codes of every other default build, and an
# organisation can build with keys of its own. Changing any of them makes existing
# codes unreadable.

set(QUORVEL_HEX_LAYER_KEY "K" CACHE STRING
    "Key of the hex text layer, both formats: one printable ASCII character")
set(QUORVEL_CODE_START_KEY "0x6B3D" CACHE STRING
    "Start state of the keyed cipher, current format: 0 to 65535")
set(QUORVEL_CODE_MULTIPLIER "40503" CACHE STRING
    "Multiplier of the keyed cipher, current format: 0 to 65535")
set(QUORVEL_CODE_ADDEND "12059" CACHE STRING
    "Addend of the keyed cipher, current format: 0 to 65535")
set(QUORVEL_LEGACY_KEY_TEXT "Q" CACHE STRING
    "Key text of the legacy cipher: one printable ASCII character")
set(QUORVEL_LEGACY_MULTIPLIER "20903" CACHE STRING
    "Multiplier of the legacy cipher: 1 to 65535")
set(QUORVEL_LEGACY_ADDEND "7231" CACHE STRING
    "Addend of the legacy cipher: 1 to 65535")
# Not a secret (it stands in every exe), but the data protection of "-p" codes
# accepts only blobs sealed with it, so another program's blobs are not taken.
set(QUORVEL_PROTECT_ENTROPY "Quorvel -p credential line" CACHE STRING
    "Entropy of the data protection behind -p codes: 8 to 256 printable ASCII characters")

# Reads `value` as a decimal or 0x-hexadecimal integer in [min, max] and stores it,
# in decimal, in `out_var`; stops the configuration with a clear message otherwise.
function(quorvel_key_integer name value min max out_var)
  if(NOT value MATCHES "^([0-9]+|0[xX][0-9a-fA-F]+)$")
    message(FATAL_ERROR
      "${name} is \"${value}\": give an integer from ${min} to ${max}, "
      "in decimal or with a 0x prefix in hexadecimal.")
  endif()
  # Leading zeros carry no meaning ("065535", "0x00FFFF"); without them, the digit
  # count alone keeps a value too large for the range out of the arithmetic.
  if(value MATCHES "^0[xX](.*)$")
    string(REGEX MATCH "[1-9a-fA-F][0-9a-fA-F]*$" significant "${CMAKE_MATCH_1}")
    set(prefix "0x")
    set(longest 4)
  else()
    string(REGEX MATCH "[1-9][0-9]*$" significant "${value}")
    set(prefix "")
    set(longest 5)
  endif()
  if(significant STREQUAL "")
    set(significant 0)
  endif()
  set(value "${prefix}${significant}")
  string(LENGTH "${significant}" digits)
  if(digits GREATER longest)
    message(FATAL_ERROR "${name} is ${value}: it must lie between ${min} and ${max}.")
  endif()
  math(EXPR decimal "${value}" OUTPUT_FORMAT DECIMAL)
  if(decimal LESS min OR decimal GREATER max)
    message(FATAL_ERROR "${name} is ${value} (${decimal}): it must lie between ${min} and ${max}.")
  endif()
  set(${out_var} "${decimal}" PARENT_SCOPE)
endfunction()

# Reads `value` as exactly one printable ASCII character and stores its code.
function(quorvel_key_character name value out_var)
  string(LENGTH "${value}" length)
  if(NOT length EQUAL 1)
    message(FATAL_ERROR "${name} is \"${value}\": give exactly one printable ASCII character.")
  endif()
  string(HEX "${value}" hex)
  math(EXPR code "0x${hex}" OUTPUT_FORMAT DECIMAL)
  if(code LESS 32 OR code GREATER 126)
    message(FATAL_ERROR "${name} is \"${value}\": give exactly one printable ASCII character.")
  endif()
  set(${out_var} "${code}" PARENT_SCOPE)
endfunction()

# Reads `value` as a text of printable ASCII characters, `min` to `max` of them, and
# stores their codes as a comma-separated list, so that no character of it needs
# escaping in the generated header.
function(quorvel_key_text name value min max out_var)
  string(LENGTH "${value}" length)
  string(HEX "${value}" hex)
  string(LENGTH "${hex}" hex_length)
  if(length LESS min OR length GREATER max)
    message(FATAL_ERROR
      "${name} is \"${value}\": give ${min} to ${max} printable ASCII characters.")
  endif()
  set(codes "")
  math(EXPR last "${hex_length} - 2")
  foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${at} 2 pair)
    math(EXPR code "0x${pair}" OUTPUT_FORMAT DECIMAL)
    if(code LESS 32 OR code GREATER 126)
      message(FATAL_ERROR
        "${name} is \"${value}\": give ${min} to ${max} printable ASCII characters.")
    endif()
    string(APPEND codes "${code}, ")
  endforeach()
  string(REGEX REPLACE ", $" "" codes "${codes}")
  set(${out_var} "${codes}" PARENT_SCOPE)
endfunction()

# Checks every key setting and writes the header that the credential code reads.
function(quorvel_configure_keys output_file)
  quorvel_key_character(QUORVEL_HEX_LAYER_KEY "${QUORVEL_HEX_LAYER_KEY}" QUORVEL_HEX_LAYER_KEY_CODE)
  quorvel_key_integer(QUORVEL_CODE_START_KEY "${QUORVEL_CODE_START_KEY}" 0 65535 QUORVEL_CODE_START_KEY_VALUE)
  quorvel_key_integer(QUORVEL_CODE_MULTIPLIER "${QUORVEL_CODE_MULTIPLIER}" 0 65535 QUORVEL_CODE_MULTIPLIER_VALUE)
  quorvel_key_integer(QUORVEL_CODE_ADDEND "${QUORVEL_CODE_ADDEND}" 0 65535 QUORVEL_CODE_ADDEND_VALUE)
  quorvel_key_character(QUORVEL_LEGACY_KEY_TEXT "${QUORVEL_LEGACY_KEY_TEXT}" QUORVEL_LEGACY_KEY_TEXT_CODE)
  quorvel_key_integer(QUORVEL_LEGACY_MULTIPLIER "${QUORVEL_LEGACY_MULTIPLIER}" 1 65535 QUORVEL_LEGACY_MULTIPLIER_VALUE)
  quorvel_key_integer(QUORVEL_LEGACY_ADDEND "${QUORVEL_LEGACY_ADDEND}" 1 65535 QUORVEL_LEGACY_ADDEND_VALUE)
  quorvel_key_text(QUORVEL_PROTECT_ENTROPY "${QUORVEL_PROTECT_ENTROPY}" 8 256 QUORVEL_PROTECT_ENTROPY_CODES)
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/keys.h.in" "${output_file}" @ONLY)
endfunction()
