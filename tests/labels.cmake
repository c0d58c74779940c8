# The ctest labels, one table: `ctest -L fast` for the loop while working (seconds), `-L gui` for the
# window's tests, `-LE 'peers|cross'` for all but the other MAME releases and the cross builds (make check).
# A test not named below is fast.

# The other releases' MAMEs, each in a Debian chroot that make test builds as root.
set(BRAMBIX_PEER_TESTS test_mame_commands_0.228 test_mame_commands_0.276 test_mame_commands_sid
    test_live_machine_0.228 test_live_machine_0.276 test_live_machine_sid test_emulator_versions)
# Builds for other machines: the Raspberry Pi's whole build, the Windows shortcut code.
set(BRAMBIX_CROSS_TESTS cross_rpi_build shortcut_windows_compile)
# Many seconds each: hundreds of questions to the real MAME, real archives and ROM sets, a loopback mirror.
set(BRAMBIX_SLOW_TESTS test_mame_commands_0.251 test_live_machine_0.251 test_app_media_checks test_emulator_check
    test_emulator_mame
    test_install_mirror test_machine_catalogue test_roms)
# The real window, offscreen.
set(BRAMBIX_GUI_TESTS
    test_app_feedback test_app_files test_app_form test_app_media_checks test_app_framed_1024x768_100 test_app_framed_1366x768_100
    test_app_framed_1366x768_125 test_app_framed_1920x1080_150 test_app_keyboard test_app_layout test_app_layout_75dpi
    test_app_layout_125 test_app_layout_150 test_app_messages test_app_rom_sets test_app_startup test_emulator_check
    test_emulator_versions test_gui_disk_files test_gui_disk_rows test_hdtools_chdman test_hdtools_handlers test_install_mirror
    test_launch_golden test_launch_outcome test_live_window test_launch_preview test_launch_sequence test_machine_slots
    test_machine_system test_machine_tipi test_mame_commands_0.228 test_mame_commands_0.251 test_mame_commands_0.276
    test_mame_commands_sid
    test_media_disks test_media_software test_saved_form test_saved_roundtrip test_storage_choosers
    test_storage_drives)

# Labels the tests of the directory that calls it (a test's properties are set where it was added).
function(brambix_label_tests)
    get_property(entries DIRECTORY PROPERTY TESTS)
    foreach(entry ${entries})
        set(labels)
        if(entry IN_LIST BRAMBIX_PEER_TESTS)
            list(APPEND labels peers)
        elseif(entry IN_LIST BRAMBIX_CROSS_TESTS)
            list(APPEND labels cross)
        elseif(NOT entry IN_LIST BRAMBIX_SLOW_TESTS)
            list(APPEND labels fast)
        endif()
        if(entry IN_LIST BRAMBIX_GUI_TESTS)
            list(APPEND labels gui)
        endif()
        set_tests_properties(${entry} PROPERTIES LABELS "${labels}")
    endforeach()
endfunction()

# A name in the tables that is no test would leave that test unlabelled: called once all are added.
function(brambix_check_test_labels)
    set(all)
    foreach(dir ${ARGN})
        get_property(in_dir DIRECTORY ${dir} PROPERTY TESTS)
        list(APPEND all ${in_dir})
    endforeach()
    # The cross builds are tests only where they can run (not in the Pi's own build, nor when turned off).
    foreach(entry ${BRAMBIX_PEER_TESTS} ${BRAMBIX_SLOW_TESTS} ${BRAMBIX_GUI_TESTS})
        if(NOT entry IN_LIST all)
            message(FATAL_ERROR "tests/labels.cmake names ${entry}, which is no test")
        endif()
    endforeach()
endfunction()
