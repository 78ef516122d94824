# Runs one headless script in a fresh save directory; screenshots land in WORK. A script may ask
# for further game options on a comment line of its own, e.g. "# options: --device Android".
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
file(STRINGS ${SCRIPT} option_lines REGEX "^# options: ")
set(extra_options "")
foreach(line IN LISTS option_lines)
  string(REGEX REPLACE "^# options: " "" line "${line}")
  separate_arguments(parsed UNIX_COMMAND "${line}")
  list(APPEND extra_options ${parsed})
endforeach()
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --save-dir ${WORK}/save --log ${WORK}/game.log --seed 1
          ${extra_options}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc}); log in ${WORK}/game.log")
endif()
