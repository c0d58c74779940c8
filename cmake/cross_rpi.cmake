# Builds the whole tree (program, tests, benchmark) for the Raspberry Pi's arm64 with warnings as errors:
#   cmake -D BINARY_DIR=<folder> [-D JOBS=<n>] [-D DEBUG_INFO=OFF] -P cmake/cross_rpi.cmake
# Elsewhere than on arm64 the aarch64-linux-gnu cross compilers build it; on an arm64 host it is native.
cmake_minimum_required(VERSION 3.25)

if(NOT BINARY_DIR)
    message(FATAL_ERROR "BINARY_DIR is not set")
endif()
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
if(NOT JOBS)
    # nproc rather than the machine's core count: it honours a CPU affinity mask
    execute_process(COMMAND nproc OUTPUT_VARIABLE JOBS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(configure -S ${source_dir} -B ${BINARY_DIR} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
if(DEFINED DEBUG_INFO AND NOT DEBUG_INFO)
    # the same optimisation, so the same warnings, without the time debug information takes
    list(APPEND configure "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
endif()
cmake_host_system_information(RESULT host_processor QUERY OS_PLATFORM)
if(NOT host_processor MATCHES "^(aarch64|arm64)$")
    list(APPEND configure --toolchain ${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} ${configure} RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "Configuring the arm64 build failed. `make deps` installs the cross compilers and the "
                        "arm64 libraries (dpkg --add-architecture arm64, then apt-get).")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j ${JOBS} RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "The arm64 build failed")
endif()
