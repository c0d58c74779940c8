# The layout test again at the font size of a 75 dpi display (what an X server of 1024x768 reports), at
# 125 % and at 150 % scale: text that fits at one font size can be cut at another, and each entry checks the
# screens of its scale (the one of test_app_layout itself: those at 100 %).
if(TARGET test_app_layout)
    add_test(NAME test_app_layout_75dpi COMMAND test_app_layout)
    add_test(NAME test_app_layout_125 COMMAND test_app_layout)
    add_test(NAME test_app_layout_150 COMMAND test_app_layout)
    set_tests_properties(test_app_layout_75dpi PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=75"
                                                          TIMEOUT 600)
    set_tests_properties(test_app_layout_125 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.25"
                                                        TIMEOUT 600)
    set_tests_properties(test_app_layout_150 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5"
                                                        TIMEOUT 600)
endif()
