# Starts the game where it cannot open a window and checks that it says so in one
# line and exits with status 1, every time (an early exit once raced the worker
# threads that make the shared art and sounds). Arguments: EXE, DRIVER ("" for
# SDL's own choice), EXPECT (the line), RUNS (default 3).
set(env_args --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy)
if(DRIVER)
  list(APPEND env_args SDL_VIDEODRIVER=${DRIVER})
else()
  list(APPEND env_args --unset=SDL_VIDEODRIVER)
endif()
if(NOT RUNS)
  set(RUNS 3)
endif()
foreach(run RANGE 1 ${RUNS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} "${EXE}" --stage story:1
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "run ${run}: exit status '${status}', expected 1; stderr:\n${err}")
  endif()
  string(REGEX REPLACE "[^\n]*XDG_RUNTIME_DIR[^\n]*\n" "" err "${err}")
  if(NOT err STREQUAL "${EXPECT}\n")
    message(FATAL_ERROR "run ${run}: expected the one line\n${EXPECT}\ngot:\n${err}")
  endif()
endforeach()
