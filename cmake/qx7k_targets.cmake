# How our targets are made: one warnings target, one way to make a module and
# one way to make a test program.

# Our own code only: linked PRIVATE, so it never reaches a target's users.
add_library(qx7k_warnings INTERFACE)
target_compile_options(qx7k_warnings INTERFACE -Wall -Wextra -Wformat=2 -Werror=format-security)

# qx7k_add_module(<name> STATIC|INTERFACE FOLDER <folder> [SOURCES ...] [HEADERS ...])
#
# Code includes headers by their path from the project root ("game/core/x.h").
# A module exports an include root of its own under the build folder that holds
# <folder>/ with links to its headers only (every *.h of the folder, or HEADERS
# when two modules share a folder). So a header resolves only for the module
# and the targets that link it; including one from a module not linked fails
# to compile. Sources are listed by name, relative to the current folder.
function(qx7k_add_module name type)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOLDER" "SOURCES;HEADERS")
    if(type STREQUAL "INTERFACE")
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    else()
        add_library(${name} ${type} ${arg_SOURCES})
        target_link_libraries(${name} PRIVATE qx7k_warnings)
        set(scope PUBLIC)
    endif()
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    set(headers ${arg_HEADERS})
    if(NOT headers)
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${arg_FOLDER}
            ${PROJECT_SOURCE_DIR}/${arg_FOLDER}/*.h)
    endif()
    # Made afresh at each configure run, so a removed header leaves no link behind.
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${arg_FOLDER})
    foreach(header ${headers})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${arg_FOLDER}/${header} ${root}/${arg_FOLDER}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(${name} ${scope} ${root})
endfunction()

# qx7k_add_program(<name> SOURCES ...): a program of ours, with our warnings.
function(qx7k_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE qx7k_warnings)
endfunction()

# What a test program that loads the GL, Qt or sound drivers runs with.
#
# intercept_tls_get_addr=0: the leak checker of GCC 12's libasan guesses where
# the thread-local block of a library loaded at run time (LLVM, under Mesa's
# software renderer) begins and ends. When glibc's block lies 16 bytes into a
# page, it reads the two words before the block as the bounds of an older
# glibc's own block; here they are the allocator's chunk header, and the scan
# of that range crashes at exit ("Tracer caught signal 11: addr=0x1020").
# Nothing is lost without it: glibc takes those blocks from malloc within the
# dynamic loader, and the checker counts every block the loader allocated as
# reachable and scans it.
#
# LP_NUM_THREADS=0: Mesa's software renderer draws on the calling thread; the
# tests run side by side, and a rasteriser thread per core in each would only
# compete for the cores. It is a property of its own: a list in ENVIRONMENT
# loses all but its first entry on its way through gtest_discover_tests.
set(QX7K_LSAN_TEST_PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:intercept_tls_get_addr=0"
    ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:0")

# qx7k_add_test(<name> SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINITIONS ...]
#               [DEPENDS ...] [QT] [OWN_MAIN] [OWN_SERVER] [SERIAL] [LSAN])
#
# A GoogleTest program whose tests CTest finds by listing them.
#   QT          drives real Qt windows: tests/support/qt_gtest_main.cpp makes
#               the application (QtTest is linked).
#   OWN_MAIN    the program brings its own main().
#   OWN_SERVER  each of its tests runs on a bare X server of its own
#               (tests/support/run_on_own_server.sh).
#   SERIAL      its tests run with no other test beside them.
#   LSAN        runs with QX7K_LSAN_TEST_PROPERTIES: the leak checker reads
#               tests/lsan.supp (leaks of the GL, Qt and sound drivers, not ours).
# The library lies in the run folder; the programs find it there.
#
# The tests of a run share one X server (test.sh) and run side by side. So a
# program whose tests press keys or buttons through the server, move the
# pointer or the keyboard focus, grab, change the screen's mode or read the
# screen, or show windows and depend on which of them has the keyboard (Qt
# activates the windows it shows, which moves the focus on a bare server),
# is OWN_SERVER: nothing of another test can reach it, and it reaches none.
# Only programs that show no window, or whose tests hold whatever has the
# focus and the pointer, stay on the shared server.
function(qx7k_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT;OWN_MAIN;OWN_SERVER;SERIAL;LSAN" ""
        "SOURCES;LIBS;INCLUDES;DEFINITIONS;DEPENDS")
    set(sources ${arg_SOURCES})
    set(libs ${arg_LIBS} qx7k_test_support)
    if(arg_QT)
        find_package(Qt6 REQUIRED COMPONENTS Test)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/qt_gtest_main.cpp)
        list(APPEND libs Qt6::Test GTest::gtest)
    elseif(arg_OWN_MAIN)
        list(APPEND libs GTest::gtest)
    else()
        list(APPEND libs GTest::gtest_main)
    endif()
    qx7k_add_program(${name} SOURCES ${sources})
    target_link_libraries(${name} PRIVATE ${libs})
    if(arg_INCLUDES)
        target_include_directories(${name} PRIVATE ${arg_INCLUDES})
    endif()
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${QX7K_RUN_DIR}")
    set(properties "")
    if(arg_SERIAL)
        list(APPEND properties RUN_SERIAL TRUE)
    endif()
    # What each test runs through, outermost first; the listing at build time
    # runs through it too.
    set(emulator "")
    if(arg_OWN_SERVER)
        list(APPEND emulator ${PROJECT_SOURCE_DIR}/tests/support/run_on_own_server.sh)
    endif()
    if(arg_LSAN)
        list(APPEND properties ${QX7K_LSAN_TEST_PROPERTIES})
    endif()
    if(emulator)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# qx7k_add_wm_test(<name> TARGET <test program> FILTER <gtest filter>)
#
# Runs the chosen tests of a test program once more, on an X server of their
# own under a real window manager (tests/support/run_under_wm.sh): users have
# one, and it places, frames and focuses windows where a bare server does not.
function(qx7k_add_wm_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET;FILTER" "")
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_under_wm.sh $<TARGET_FILE:${arg_TARGET}>
                --gtest_filter=${arg_FILTER})
    set_tests_properties(${name} PROPERTIES LABELS wm ${QX7K_LSAN_TEST_PROPERTIES})
endfunction()
