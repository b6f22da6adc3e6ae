# Regenerates the coefficients of Temme's expansion with exact rational
# arithmetic and fails unless the committed temme_coefficients.inc is the
# same, naming the first line that differs. Run with -DPYTHON=...
# -DSOURCE_DIR=<the top directory> -DWORK_DIR=<scratch directory>
# -P CheckTemmeCoefficients.cmake.
# The current policies: under the old ones the list commands would skip the
# empty elements that blank lines give, and miscount the lines.
cmake_minimum_required(VERSION 3.25)
set(committed ${SOURCE_DIR}/chisquare/src/central/temme_coefficients.inc)
set(made ${WORK_DIR}/temme_coefficients_regenerated.inc)
execute_process(
    COMMAND ${PYTHON} ${SOURCE_DIR}/tools/coefficients/make_temme_coefficients.py
    OUTPUT_FILE ${made}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "make_temme_coefficients.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${committed}
    RESULT_VARIABLE differs)
if(differs)
    file(STRINGS ${made} made_lines)
    file(STRINGS ${committed} committed_lines)
    list(LENGTH made_lines made_count)
    list(LENGTH committed_lines committed_count)
    if(made_count LESS committed_count)
        set(count ${made_count})
    else()
        set(count ${committed_count})
    endif()
    set(line 0)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            list(GET made_lines ${i} made_line)
            list(GET committed_lines ${i} committed_line)
            if(NOT made_line STREQUAL committed_line)
                math(EXPR line "${i} + 1")
                break()
            endif()
        endforeach()
    endif()
    set(problem "chisquare/src/central/temme_coefficients.inc differs from what "
        "tools/coefficients/make_temme_coefficients.py writes")
    if(line GREATER 0)
        message(FATAL_ERROR ${problem} ", first at line ${line}:\n"
            "  committed:   ${committed_line}\n  regenerated: ${made_line}")
    elseif(NOT made_count EQUAL committed_count)
        message(FATAL_ERROR ${problem} ": the committed file has ${committed_count} lines, "
            "the generator writes ${made_count}; the first ${count} agree")
    else()
        message(FATAL_ERROR ${problem} " in its line endings or other characters that "
            "file(STRINGS) leaves out")
    endif()
endif()
message(STATUS "temme_coefficients.inc matches its generator")
