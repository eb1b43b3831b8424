cmake_minimum_required(VERSION 3.25)
# Runs the key settings check alone, as configuring the project would.
include("${QUORVEL_SOURCE_DIR}/cmake/QuorvelKeys.cmake")
quorvel_configure_keys("${OUTPUT}")
