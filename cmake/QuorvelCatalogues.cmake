# The translation catalogues: every po/<language>.po is checked against the message
# identifiers that the library's sources mark with MessageId(...) and compiled into
# <build>/locale/<language>/LC_MESSAGES/default.mo, the layout the look-up reads beside
# the program. A catalogue that lacks an identifier of the code fails the build.

find_program(QUORVEL_XGETTEXT xgettext)
find_program(QUORVEL_MSGCMP msgcmp)
find_program(QUORVEL_MSGFMT msgfmt)
if(NOT QUORVEL_XGETTEXT OR NOT QUORVEL_MSGCMP OR NOT QUORVEL_MSGFMT)
  message(FATAL_ERROR "The GNU gettext tools (xgettext, msgcmp, msgfmt) are needed for the catalogues.")
endif()

function(quorvel_add_catalogues)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
  list(SORT sources)
  file(GLOB catalogues CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
  set(template "${CMAKE_BINARY_DIR}/po/messages.pot")
  add_custom_command(
    OUTPUT "${template}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/po"
    COMMAND "${QUORVEL_XGETTEXT}" --c++ --keyword= --keyword=MessageId --from-code=UTF-8
            --no-location --sort-output -o "${template}" ${sources}
    DEPENDS ${sources}
    COMMENT "Collecting the message identifiers of the sources"
    VERBATIM)
  set(outputs)
  foreach(po IN LISTS catalogues)
    get_filename_component(language "${po}" NAME_WE)
    set(folder "${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES")
    set(mo "${folder}/default.mo")
    add_custom_command(
      OUTPUT "${mo}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
      # Every identifier of the code must be in the catalogue; msgcmp names the ones missing.
      COMMAND "${QUORVEL_MSGCMP}" --use-untranslated "${po}" "${template}"
      COMMAND "${QUORVEL_MSGFMT}" --check --output-file=${mo} "${po}"
      DEPENDS "${po}" "${template}"
      COMMENT "Checking and compiling the ${language} catalogue"
      VERBATIM)
    list(APPEND outputs "${mo}")
    install(FILES "${mo}" DESTINATION "locale/${language}/LC_MESSAGES" COMPONENT Runtime)
  endforeach()
  add_custom_target(quorvel_catalogues ALL DEPENDS ${outputs})
endfunction()
