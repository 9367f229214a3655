# Helpers shared by every subsystem folder.

# One static library per subsystem folder: every .cpp/.h/.ui/.qrc found in it.
function(dartfold_add_library target dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
endfunction()

# Every tests/<area>/tst_*.cpp is one Qt Test executable registered with CTest.
# The executables of one folder share a precompiled header, built once by a
# tiny target with the same libraries (and so the same definitions).
function(dartfold_add_tests dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
    if(NOT sources)
        return()
    endif()
    get_filename_component(area ${dir} NAME)
    set(pch_target tests_${area}_pch)
    add_executable(${pch_target} ${CMAKE_SOURCE_DIR}/tests/pch_main.cpp)
    target_link_libraries(${pch_target} PRIVATE ${ARGN} Qt5::Test)
    # Test code is thin: the work it tests is in the optimised libraries, so
    # it compiles without optimisation, which halves its build time.
    target_compile_options(${pch_target} PRIVATE -O0)
    target_precompile_headers(${pch_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/pch.h)
    target_include_directories(${pch_target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${ARGN} Qt5::Test)
        target_compile_options(${name} PRIVATE -O0)
        # Each test includes its own moc output: the generated collection is
        # empty and need not load the large precompiled header.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        target_compile_definitions(${name} PRIVATE
            TEST_DATA_DIR="${dir}/data"
            DARTFOLD_BINARY="${CMAKE_BINARY_DIR}/bin/dartfold")
        target_precompile_headers(${name} REUSE_FROM ${pch_target})
        # The program's own tests start the real executable.
        if(area STREQUAL "app" AND TARGET dartfold)
            add_dependencies(${name} dartfold)
        endif()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
            TIMEOUT 300)
    endforeach()
endfunction()
