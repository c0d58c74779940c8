# The Raspberry Pi build: the whole tree cross-compiled for arm64 with warnings as errors, in its own
# folder. The arm64 tests are not run (under emulation they hang); on an arm64 host the native build and
# its tests are the check, so this entry exists on x86-64 hosts only.
# Builds for other checks (sanitizers, fuzzing) can leave it out: it does not depend on their flags.
option(BRAMBIX_CHECK_ARM64 "Test that the tree builds for arm64 (x86-64 hosts)" ON)
if(BRAMBIX_CHECK_ARM64 AND NOT CMAKE_CROSSCOMPILING AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    find_program(BRAMBIX_NICE nice REQUIRED)
    # Niced, so the compile takes only the processor time the other tests leave; started first, so it
    # overlaps them rather than running alone at the end. Without debug information: it changes no warning
    # and costs a fifth of the compile.
    add_test(NAME cross_rpi_build
             COMMAND ${BRAMBIX_NICE} -n 19 ${CMAKE_COMMAND} -D BINARY_DIR=${CMAKE_BINARY_DIR}/arm64
                     -D DEBUG_INFO=OFF -P ${CMAKE_SOURCE_DIR}/cmake/cross_rpi.cmake)
    set_tests_properties(cross_rpi_build PROPERTIES COST 1000000 TIMEOUT 2400)
endif()
