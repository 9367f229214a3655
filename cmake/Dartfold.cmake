# Helpers shared by every subsystem folder.

# A file added to a folder is found again by the glob, but Ninja would not
# run the automatic moc step for it: when the list of sources changes, the
# step's stamp is removed so that the next build runs it.
function(dartfold_autogen_follows_sources target sources)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    string(REPLACE ";" "\n" content "${sources}\n")
    set(previous "")
    if(EXISTS ${list_file})
        file(READ ${list_file} previous)
    endif()
    if(NOT previous STREQUAL content)
        file(WRITE ${list_file} "${content}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# One static library per subsystem folder: every .cpp/.h/.ui/.qrc found in it.
function(dartfold_add_library target dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    dartfold_autogen_follows_sources(${target} "${sources}")
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
endfunction()

# The tests of one folder, tests/<area>/tst_*.cpp, make one executable,
# tests_<area>: each file holds one Qt Test class, registered by its
# DARTFOLD_TEST_*MAIN line. CTest runs the executable once per class, under
# the file's name, so the classes still run apart and in parallel.
function(dartfold_add_tests dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
    if(NOT sources)
        return()
    endif()
    get_filename_component(area ${dir} NAME)
    set(target tests_${area})
    add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/testmain.cpp)
    dartfold_autogen_follows_sources(${target} "${sources}")
    target_link_libraries(${target} PRIVATE ${ARGN} Qt5::Test)
    # Test code is thin: the work it tests is in the optimised libraries, so
    # it compiles without optimisation, which halves its build time.
    target_compile_options(${target} PRIVATE -O0)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/pch.h)
    # Each test includes its own moc output: the generated collection is
    # empty and need not load the large precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE
        TEST_DATA_DIR="${dir}/data"
        DARTFOLD_BINARY="${CMAKE_BINARY_DIR}/bin/dartfold")
    # The program's own tests start the real executable.
    if(area STREQUAL "app" AND TARGET dartfold)
        add_dependencies(${target} dartfold)
    endif()
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        file(STRINGS ${source} registration REGEX "^DARTFOLD_TEST_[A-Z_]*MAIN\\(")
        string(REGEX REPLACE "^DARTFOLD_TEST_[A-Z_]*MAIN\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${registration}")
        if(NOT class)
            message(FATAL_ERROR "${source} registers no test class")
        endif()
        add_test(NAME ${name} COMMAND ${target} ${class})
        set(timeout ${DARTFOLD_TEST_TIMEOUT})
        if(name IN_LIST DARTFOLD_SLOW_TESTS)
            math(EXPR timeout "2 * ${timeout}")
        endif()
        set_tests_properties(${name} PROPERTIES
            # QtTest's own watchdog of one test function follows the timeout.
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_FUNCTION_TIMEOUT=${timeout}000"
            TIMEOUT ${timeout})
    endforeach()
endfunction()
