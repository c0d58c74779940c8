# The Windows variant of the shortcut module (shell link COM code, Windows folder look-up) compiled with
# the mingw-w64 cross compiler, without linking, so it keeps building although the tests run on Linux.
find_program(BRAMBIX_MINGW_CXX x86_64-w64-mingw32-g++)
file(GLOB BRAMBIX_SHORTCUT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shortcut/*.cpp)
if(BRAMBIX_MINGW_CXX)
    add_test(NAME shortcut_windows_compile
             COMMAND ${BRAMBIX_MINGW_CXX} -std=c++17 -Wall -Wextra -Werror -fsyntax-only
                     -I${CMAKE_SOURCE_DIR}/src ${BRAMBIX_SHORTCUT_SOURCES})
else()
    add_test(NAME shortcut_windows_compile
             COMMAND ${CMAKE_COMMAND} -E echo "x86_64-w64-mingw32-g++ not found: install mingw-w64")
    set_tests_properties(shortcut_windows_compile PROPERTIES WILL_FAIL TRUE)
endif()
