# The game keeps its progress across a restart: the real binary runs twice on one
# settings folder (EMBERSTEP_HOME), the first run saving by spending gems on a
# revival, the second finding the wallet it left. A third, headless run without
# EMBERSTEP_HOME gets a private folder and so the first-launch wallet.
#   cmake -DEXE=emberstep -DCHECK=expect_check -DDIR=tests/persistence -DOUT=dir -P run_restart.cmake
cmake_minimum_required(VERSION 3.20)
foreach(v EXE CHECK DIR OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_restart.cmake needs -D${v}=...")
  endif()
endforeach()
# The folder is this test's own, made fresh under its output folder.
set(home "${OUT}/home")
file(REMOVE_RECURSE "${home}")
file(MAKE_DIRECTORY "${home}")

function(run_game name expect use_home)
  set(env "")
  if(use_home)
    set(env "EMBERSTEP_HOME=${home}")
  else()
    set(env "--unset=EMBERSTEP_HOME")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${EXE}" --headless ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the game failed (${status})\n${err}")
  endif()
  file(WRITE "${OUT}/${name}.out" "${out}")
  execute_process(COMMAND "${CHECK}" "${DIR}/${expect}" "${OUT}/${name}.out"
    RESULT_VARIABLE status OUTPUT_VARIABLE failures ERROR_VARIABLE failures)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the dumps do not meet ${expect}\n${failures}")
  endif()
endfunction()

run_game(first revive_and_save.expect ON --stage story:6 --seed 2 --gems 600
         --scenario "${DIR}/revive_and_save.scn")
run_game(second after_restart.expect ON --scenario "${DIR}/after_restart.scn")
run_game(private private_folder.expect OFF --scenario "${DIR}/after_restart.scn")
