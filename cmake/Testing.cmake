# thermolyx_add_test(NAME [SCREEN] SOURCES src... LIBS lib...)
# One executable per area. Natively each GoogleTest case is its own CTest test;
# under Wine a process costs about a second, so the executable is one CTest test.
# Listing the cases runs the executable at build time: a loaded machine needs time.
# Either way the tests carry the executable's name as their label, so
# scripts/retest.sh can rebuild and re-run one area.
# SCREEN: the tests read pixels from the screen or send real input (the mouse
# and the focus are the desktop's), so no two such executables run at once.
# SHUFFLED: the cases run in a random order, so a test that passes only after another
# one fails. GoogleTest prints the seed; --gtest_random_seed=N repeats the order.
# Under Wine the executable's one run is shuffled (a second run of the window tests
# would cost minutes); natively, where each case runs alone, a whole shuffled run of
# the executable is a test of its own, NAME_shuffled.
function(thermolyx_add_test name)
    cmake_parse_arguments(ARG "SCREEN;SHUFFLED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
        if(WIN32)
            # The Wine services that the first program of a prefix starts inherit the
            # wrapper's output pipe and keep it open while any other test runs: seen
            # holding a 3-second test for 220 seconds beside a long one.
            set(ARG_TIMEOUT 900)
        endif()
    endif()
    if(ARG_SCREEN)
        set(screen_lock RESOURCE_LOCK screen)
    endif()
    if(WIN32)
        target_link_options(${name} PRIVATE -mconsole)
        if(ARG_SHUFFLED)
            set(shuffle --gtest_shuffle)
        endif()
        add_test(NAME ${name} COMMAND ${name} ${shuffle})
        set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ${screen_lock})
    else()
        include(GoogleTest)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ${screen_lock})
        if(ARG_SHUFFLED)
            add_test(NAME ${name}_shuffled COMMAND ${name} --gtest_shuffle)
            set_tests_properties(${name}_shuffled PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ${screen_lock})
        endif()
    endif()
endfunction()
