# Runs one headless script in a fresh save directory; screenshots land in WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --save-dir ${WORK}/save --log ${WORK}/game.log --seed 1
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc}); log in ${WORK}/game.log")
endif()
