# Regenerates the coefficients of Temme's expansion with exact rational
# arithmetic and fails unless the committed temme_coefficients.inc is the
# same, naming the first line that differs. Run with -DPYTHON=...
# -DSOURCE_DIR=<the top directory> -DWORK_DIR=<scratch directory>
# -P CheckTemmeCoefficients.cmake.
set(committed ${SOURCE_DIR}/chisquare/src/temme_coefficients.inc)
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
    list(LENGTH made_lines count)
    foreach(i RANGE ${count})
        list(GET made_lines ${i} made_line)
        list(GET committed_lines ${i} committed_line)
        if(NOT made_line STREQUAL committed_line)
            math(EXPR line "${i} + 1")
            break()
        endif()
    endforeach()
    message(FATAL_ERROR "chisquare/src/temme_coefficients.inc differs from what "
        "tools/coefficients/make_temme_coefficients.py writes, first at line ${line}:\n"
        "  committed:   ${committed_line}\n  regenerated: ${made_line}")
endif()
message(STATUS "temme_coefficients.inc matches its generator")
