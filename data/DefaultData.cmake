# The data a fresh installation starts with, made in ${CMAKE_BINARY_DIR}/share:
# the grid library (kept in the source tree) and the default dictionary
# WORDS.WRD/WORDS.DSC (built from Debian's Russian thesaurus, English-Russian
# dictionary and hunspell word list by data/make_dictionary.py, then corrected
# by the editorial files data/clues/*.tsv).

set(VK_SHARE_DIR ${CMAKE_BINARY_DIR}/share)
set(VK_WORD_SOURCES
    /usr/share/mythes/th_ru_RU_v2.dat
    /usr/share/dictd/mueller7.dict.dz
    /usr/share/hunspell/ru_RU.dic)

add_custom_command(
    OUTPUT ${VK_SHARE_DIR}/GRATING.NET
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VK_SHARE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/GRATING.NET ${VK_SHARE_DIR}/GRATING.NET
    DEPENDS ${CMAKE_SOURCE_DIR}/data/GRATING.NET
    COMMENT "Grid library GRATING.NET"
    VERBATIM)
set(VK_DATA_FILES ${VK_SHARE_DIR}/GRATING.NET)

find_package(Python3 COMPONENTS Interpreter)
set(VK_MISSING "")
if(NOT Python3_Interpreter_FOUND)
    list(APPEND VK_MISSING python3)
endif()
foreach(f ${VK_WORD_SOURCES})
    if(NOT EXISTS ${f})
        list(APPEND VK_MISSING ${f})
    endif()
endforeach()

if(VK_MISSING)
    message(WARNING "The default dictionary will not be built: missing ${VK_MISSING}. "
                    "scripts/bootstrap installs the packages mythes-ru, mueller7-dict and hunspell-ru; "
                    "then configure again. Everything else builds and tests without it.")
else()
    set(VK_WORD_LIST ${CMAKE_BINARY_DIR}/data/words.txt)
    # A clue file added or removed is seen at the next build, an edited one too.
    file(GLOB VK_CLUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/clues/*.tsv)
    # The folder's own time changes when a file leaves it.
    if(EXISTS ${CMAKE_SOURCE_DIR}/data/clues)
        list(APPEND VK_CLUE_FILES ${CMAKE_SOURCE_DIR}/data/clues)
    endif()
    # The list is made again only when its sources change; the import is quick.
    add_custom_command(
        OUTPUT ${VK_WORD_LIST}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
        COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/data/make_dictionary.py ${VK_WORD_LIST}
                --clues ${CMAKE_SOURCE_DIR}/data/clues
        DEPENDS ${CMAKE_SOURCE_DIR}/data/make_dictionary.py ${VK_WORD_SOURCES} ${VK_CLUE_FILES}
        COMMENT "Default word list from the Russian thesaurus, English-Russian dictionary and hunspell list"
        VERBATIM)
    add_custom_command(
        OUTPUT ${VK_SHARE_DIR}/WORDS.WRD ${VK_SHARE_DIR}/WORDS.DSC
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VK_SHARE_DIR}
        # Import appends to a dictionary that exists; this one is made afresh.
        COMMAND ${CMAKE_COMMAND} -E remove -f ${VK_SHARE_DIR}/WORDS.WRD ${VK_SHARE_DIR}/WORDS.DSC
        # Run in the folder: a base name must fit the dictionary's 128-byte name buffer,
        # and the build folder's path may be long.
        COMMAND ${CMAKE_COMMAND} -E chdir ${VK_SHARE_DIR}
                $<TARGET_FILE:veldorankis-words> import ${VK_WORD_LIST} WORDS
        COMMAND ${CMAKE_COMMAND} -E chdir ${VK_SHARE_DIR} $<TARGET_FILE:veldorankis-words> stats WORDS
        DEPENDS ${VK_WORD_LIST} veldorankis-words
        COMMENT "Default dictionary WORDS.WRD and WORDS.DSC"
        VERBATIM)
    list(APPEND VK_DATA_FILES ${VK_SHARE_DIR}/WORDS.WRD ${VK_SHARE_DIR}/WORDS.DSC)
endif()

add_custom_target(default_data ALL DEPENDS ${VK_DATA_FILES})

# The grid library in the source tree is the one its script makes.
if(VELDORANKIS_TESTS AND Python3_Interpreter_FOUND)
    add_test(NAME data_grid_library_reproduced
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/data/make_grids.py
                     --check ${CMAKE_SOURCE_DIR}/data/GRATING.NET)
    add_test(NAME data_editorial_files
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/data/editorial_files_test.py)
endif()

# The editorial gates of the shipped word list and its size, as tests of the
# data build (label data-gates).
option(VELDORANKIS_DATA_GATES "Test the shipped word list against the editorial gates" ON)
set(VK_MIN_SHIPPED_WORDS 13824)
if(VELDORANKIS_DATA_GATES AND VELDORANKIS_TESTS AND NOT VK_MISSING)
    add_test(NAME data_clue_gates
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/data/check_clues.py ${VK_WORD_LIST})
    add_test(NAME data_word_count
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/data/check_word_count.py
                     $<TARGET_FILE:veldorankis-words> ${VK_SHARE_DIR}/WORDS ${VK_MIN_SHIPPED_WORDS})
    set_tests_properties(data_clue_gates data_word_count PROPERTIES LABELS data-gates)
endif()
install(FILES ${VK_DATA_FILES} DESTINATION share/veldorankis)

# The tests run the word-list tool and read the shipped files.
if(TARGET unit_tests)
    add_dependencies(unit_tests veldorankis-words default_data)
    target_compile_definitions(unit_tests PRIVATE VK_WORDS_TOOL="$<TARGET_FILE:veldorankis-words>")
endif()

# The fill benchmark over the shipped data: cmake --build BUILD --target bench_shipped_fill
if(TARGET bench_composition_fill AND NOT VK_MISSING)
    add_custom_target(bench_shipped_fill
        COMMAND ${CMAKE_COMMAND} -E chdir ${VK_SHARE_DIR}
                $<TARGET_FILE:bench_composition_fill> WORDS ${CMAKE_SOURCE_DIR}/data/GRATING.NET
        DEPENDS bench_composition_fill default_data
        USES_TERMINAL
        VERBATIM)
endif()
