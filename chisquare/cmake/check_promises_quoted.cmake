# cmake -DTABLE=<accuracy_promises.tsv> -DHEADERS=<include/chisquare> -P check_promises_quoted.cmake
#
# Each public header of a family quotes that family's rows of the table of
# promises, one line each, in the form
#   //   - quantity (region): bound, description
# This fails when a row is missing from its header, a quoted bound differs
# from the table, or a header quotes a promise the table does not hold.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/accuracy_promises.cmake)
chisquare_read_promises("${TABLE}" promise)

set(families "")
foreach(key IN LISTS promise_KEYS)
    string(REPLACE "|" ";" parts "${key}")
    list(GET parts 0 family)
    list(APPEND families ${family})
endforeach()
list(REMOVE_DUPLICATES families)

set(problems "")
foreach(family IN LISTS families)
    set(header "${HEADERS}/${family}.hpp")
    file(STRINGS "${header}" lines ENCODING UTF-8
         REGEX "^//[ ]+- [a-z0-9_]+ \\([a-z0-9_]+\\): ")
    set(quoted "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^//[ ]+- ([a-z0-9_]+) \\(([a-z0-9_]+)\\): ([^ ,]+)" _ "${line}")
        set(key "${family}|${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
        set(bound "${CMAKE_MATCH_3}")
        list(APPEND quoted "${key}")
        if(NOT key IN_LIST promise_KEYS)
            list(APPEND problems "${family}.hpp quotes ${CMAKE_MATCH_1} (${CMAKE_MATCH_2}), which the table does not hold")
        elseif(NOT bound STREQUAL promise_${key}_BOUND)
            list(APPEND problems "${family}.hpp quotes ${CMAKE_MATCH_1} (${CMAKE_MATCH_2}) as ${bound}, the table as ${promise_${key}_BOUND}")
        endif()
    endforeach()
    foreach(key IN LISTS promise_KEYS)
        if(key MATCHES "^${family}\\|" AND NOT key IN_LIST quoted)
            string(REPLACE "|" " " row "${key}")
            list(APPEND problems "${family}.hpp does not quote the promise ${row}")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The headers and chisquare/accuracy_promises.tsv differ:\n  ${text}")
endif()
list(LENGTH promise_KEYS count)
message(STATUS "The headers quote all ${count} promises of the table")
