# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# run_program(<input file> <output variable>): runs PROGRAM, through EMULATOR if one is given,
# with the file as its standard input, and fails unless it exits with 0 and writes nothing to
# standard error. Standard output is returned byte for byte, with Windows line ends turned into
# "\n". When WINDOWS is true, the output must end with the command interpreter's own pause
# prompt, after the whole report; the prompt is checked and removed. Under wine, the lines that
# wine writes itself to standard error (its error channel, as WINEDEBUG asks: "err:" after the
# thread's number) are not the program's: they are left in wine_said, which every failure of
# the run, and expect_same_output after it, shows.
function(run_program input_file output_variable)
    execute_process(
        COMMAND ${EMULATOR} ${PROGRAM}
        INPUT_FILE ${input_file}
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    set(wine_said "")
    if(WINDOWS)
        # Each line of wine's with the line end before it, which the first line is given.
        set(wine_line "\n([0-9a-f]+:)*(err|warn|fixme|trace):[^\n]*")
        string(REGEX MATCHALL "${wine_line}" wine_lines "\n${errors}")
        string(REGEX REPLACE "${wine_line}" "" errors "\n${errors}")
        string(SUBSTRING "${errors}" 1 -1 errors)
        if(wine_lines)
            string(CONCAT wine_said "\nWine said:" ${wine_lines})
        endif()
        set(wine_said "${wine_said}" PARENT_SCOPE)
    endif()
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "exit status ${status} for ${input_file}, expected 0${wine_said}")
    endif()
    if(NOT errors STREQUAL "")
        message(FATAL_ERROR "standard error was not empty for ${input_file}:\n${errors}${wine_said}")
    endif()
    string(REPLACE "\r\n" "\n" output "${output}")
    if(WINDOWS)
        interpreter_pause_prompt(prompt)
        string(LENGTH "${output}" output_length)
        string(LENGTH "${prompt}" prompt_length)
        math(EXPR report_length "${output_length} - ${prompt_length}")
        if(report_length LESS 0)
            set(report_length 0)
        endif()
        string(SUBSTRING "${output}" ${report_length} -1 ending)
        if(NOT ending STREQUAL prompt)
            message(FATAL_ERROR "the output does not end with the pause prompt \"${prompt}\":\n"
                "${output}${wine_said}")
        endif()
        string(SUBSTRING "${output}" 0 ${report_length} output)
    endif()
    set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# What the command interpreter's PAUSE writes when its input has ended (the empty input of one
# of the transcripts).
function(interpreter_pause_prompt output_variable)
    execute_process(
        COMMAND ${EMULATOR} cmd /c pause
        INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/transcripts/random-no-input.in
        OUTPUT_VARIABLE prompt
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR prompt STREQUAL "")
        message(FATAL_ERROR "the command interpreter's PAUSE did not run (status ${status}):\n"
            "${errors}")
    endif()
    string(REPLACE "\r\n" "\n" prompt "${prompt}")
    set(${output_variable} "${prompt}" PARENT_SCOPE)
endfunction()

function(expect_same_output actual expected what)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR
            "${what}\n--- expected ---\n${expected}--- actual ---\n${actual}---${wine_said}")
    endif()
endfunction()
