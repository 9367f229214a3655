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
function(dartfold_add_tests dir)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${ARGN} Qt5::Test)
        target_compile_definitions(${name} PRIVATE
            TEST_DATA_DIR="${dir}/data"
            DARTFOLD_BINARY="${CMAKE_BINARY_DIR}/bin/dartfold")
        if(TARGET dartfold_test_pch)
            target_precompile_headers(${name} REUSE_FROM dartfold_test_pch)
        endif()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
            TIMEOUT 300)
    endforeach()
endfunction()
