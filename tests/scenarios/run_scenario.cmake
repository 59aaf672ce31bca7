# Runs one scenario headless and checks its dumps against the .expect file.
#   cmake -DEXE=emberstep -DCHECK=expect_check -DSCN=foo.scn -DOUT=dir -P run_scenario.cmake
# Optional: -DEXPECT=file (default: NAME.expect beside the script); -DSTDIN=ON feeds
# the script through a pipe to `--scenario -`; -DCLIMB=climb_script with
# -DCLIMB_ARGS="STAGE SEED CONTROLS" has the climbing bot write SCN first.
#
# The .expect file is one JSON object:
#   "KEY": VALUE        the last dump line holds KEY with that value
#   "$dump N": {...}    the N-th dump line of the run holds these fields
#                       (1 the first, 2 the second, -1 the last, -2 the one before)
#   "$status": N        the exit status (default 0); a run that must fail is
#                       checked by its status and error output only
#   "$stderr": "TEXT"   the error output contains TEXT (a CMake regular expression)
# Values: objects are matched field by field (the dump may hold more fields),
# arrays element by element and must have the same length, strings and booleans
# exactly, numbers by value (3 and 3.0 are equal; no digits are compared as text).
#   {"$near": 107.47, "$within": 0.001}
# accepts any number at most 0.001 away from 107.47: golden positions carry a
# tolerance far below any change that matters, so a float printed one digit
# differently or a harmless rounding does not break them.
#
# A first line "# args: ..." adds command-line arguments to the run and its
# recording. A scenario that succeeds is also recorded and replayed, and the
# replay must reach the same dump, to the digit.
cmake_minimum_required(VERSION 3.20)
foreach(v EXE CHECK SCN OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_scenario.cmake needs -D${v}=...")
  endif()
endforeach()
get_filename_component(dir "${SCN}" DIRECTORY)
get_filename_component(name "${SCN}" NAME_WE)
if(NOT DEFINED EXPECT)
  set(EXPECT "${dir}/${name}.expect")
endif()
if(NOT EXISTS "${EXPECT}")
  message(FATAL_ERROR "${SCN}: no ${EXPECT}")
endif()
file(READ "${EXPECT}" expect)
file(MAKE_DIRECTORY "${OUT}")

# A climb too long to read is written by the climbing bot now.
if(DEFINED CLIMB)
  separate_arguments(climb_args UNIX_COMMAND "${CLIMB_ARGS}")
  get_filename_component(scn_dir "${SCN}" DIRECTORY)
  file(MAKE_DIRECTORY "${scn_dir}")
  execute_process(COMMAND "${CLIMB}" ${climb_args} "${SCN}"
    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SCN}: the climbing bot could not write it (${status})\n${err}")
  endif()
endif()

function(last_dump text out_var)
  string(REPLACE "\n" ";" lines "${text}")
  set(last "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^{")
      set(last "${line}")
    endif()
  endforeach()
  set(${out_var} "${last}" PARENT_SCOPE)
endfunction()

set(want_status 0)
string(JSON s ERROR_VARIABLE err GET "${expect}" "$status")
if(NOT err)
  set(want_status ${s})
endif()
string(JSON want_stderr ERROR_VARIABLE err GET "${expect}" "$stderr")
if(err)
  set(want_stderr "")
endif()

# A first line "# args: ..." gives extra command-line arguments (e.g. --stage story:1).
file(STRINGS "${SCN}" first_line LIMIT_COUNT 1)
set(extra_args "")
if(first_line MATCHES "^# args: (.*)$")
  separate_arguments(extra_args UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()

if(STDIN)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${SCN}"
    COMMAND "${EXE}" --headless ${extra_args} --scenario -
    RESULTS_VARIABLE statuses OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  list(GET statuses 1 status)
else()
  execute_process(COMMAND "${EXE}" --headless ${extra_args} --scenario "${SCN}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
endif()
if(NOT status STREQUAL "${want_status}")
  message(FATAL_ERROR "${SCN}: exit status ${status}, expected ${want_status}\n${err}")
endif()
if(want_stderr AND NOT err MATCHES "${want_stderr}")
  message(FATAL_ERROR "${SCN}: error output lacks '${want_stderr}':\n${err}")
endif()
if(NOT want_status EQUAL 0)
  return()
endif()

file(WRITE "${OUT}/${name}.out" "${out}")
execute_process(COMMAND "${CHECK}" "${EXPECT}" "${OUT}/${name}.out"
  RESULT_VARIABLE status ERROR_VARIABLE failures)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCN}: the dumps do not meet the expectations\n${failures}")
endif()

# Replay round trip: the run under test, recorded, with a final frame and dump
# appended so the replay can be compared with the state the script left.
set(script "${OUT}/${name}.scn")
file(READ "${SCN}" body)
file(WRITE "${script}" "${body}\nwait 1\ndump\n")
set(replay "${OUT}/${name}.replay")
execute_process(COMMAND "${EXE}" --headless ${extra_args} --scenario "${script}" --record "${replay}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out1 ERROR_VARIABLE err TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCN}: recorded run failed (${status})\n${err}")
endif()
file(WRITE "${OUT}/${name}.dump.scn" "dump\n")
execute_process(COMMAND "${EXE}" --headless --replay "${replay}" --scenario "${OUT}/${name}.dump.scn"
  RESULT_VARIABLE status OUTPUT_VARIABLE out2 ERROR_VARIABLE err TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCN}: replay failed (${status})\n${err}")
endif()
last_dump("${out1}" d1)
last_dump("${out2}" d2)
if(NOT d1 STREQUAL d2)
  message(FATAL_ERROR "${SCN}: the replay reached another state\nrecorded: ${d1}\nreplayed: ${d2}")
endif()
