# The window and its dialogs as a window manager frames them: each screen of the layout table on an X server
# of its own (Xvfb) with openbox, at its scale (tests/support/under_window_manager.sh starts and ends both).
add_executable(test_app_framed test_app_framed.cpp)
target_link_libraries(test_app_framed PRIVATE brambix_testsupport)
foreach(screen "1024x768;1;100" "1366x768;1;100" "1366x768;1.25;125" "1920x1080;1.5;150")
    list(GET screen 0 size)
    list(GET screen 1 scale)
    list(GET screen 2 percent)
    set(entry test_app_framed_${size}_${percent})
    add_test(NAME ${entry}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/under_window_manager.sh ${size} $<TARGET_FILE:test_app_framed>)
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=${scale};QTEST_FUNCTION_TIMEOUT=600000"
                                             TIMEOUT 900)
endforeach()
