# Runs one headless script twice from fresh save directories and compares the per-frame state hashes.
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  file(MAKE_DIRECTORY ${WORK}/${run}/save)
  execute_process(
    COMMAND ${GAME} --headless --script ${SCRIPT} --save-dir ${WORK}/${run}/save --seed 7
            --log ${WORK}/${run}/game.log --frame-hashes ${WORK}/${run}/hashes.txt
    WORKING_DIRECTORY ${WORK}/${run}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (exit ${rc})")
  endif()
endforeach()
file(READ ${WORK}/a/hashes.txt first)
file(READ ${WORK}/b/hashes.txt second)
if(first STREQUAL "")
  message(FATAL_ERROR "no frames were hashed")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs differ: compare ${WORK}/a/hashes.txt and ${WORK}/b/hashes.txt")
endif()
