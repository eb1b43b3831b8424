# The library as an installed CMake package: `cmake --install <build>` puts the headers,
# the static libraries and QuorvelConfig.cmake under the prefix, and another project
# writes find_package(Quorvel) and links Quorvel::io, Quorvel::base and the rest, one
# target a folder, each bringing the ones below it, down to Quorvel::plain; one that a
# unit links PRIVATE (Quorvel::io, under Quorvel::password_file) comes for the link.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(QUORVEL_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Quorvel")
get_property(quorvel_libraries GLOBAL PROPERTY QUORVEL_LIBRARIES)
install(TARGETS ${quorvel_libraries} EXPORT QuorvelTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT Development
        FILES_MATCHING PATTERN "*.h" PATTERN "*_internal.h" EXCLUDE)
install(EXPORT QuorvelTargets NAMESPACE Quorvel:: DESTINATION "${QUORVEL_PACKAGE_DIR}" COMPONENT Development)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/QuorvelConfig.cmake.in"
                              "${CMAKE_BINARY_DIR}/package/QuorvelConfig.cmake"
                              INSTALL_DESTINATION "${QUORVEL_PACKAGE_DIR}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/QuorvelConfigVersion.cmake"
                                 VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package/QuorvelConfig.cmake" "${CMAKE_BINARY_DIR}/package/QuorvelConfigVersion.cmake"
        DESTINATION "${QUORVEL_PACKAGE_DIR}" COMPONENT Development)
