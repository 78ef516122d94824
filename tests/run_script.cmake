# Runs one headless script in a fresh save directory; screenshots land in WORK. A script may ask
# for further game options on a comment line of its own, e.g. "# options: --device Android".
# A line "# relaunch" cuts a script into launches: each part runs in a new game process on the
# same save directory, in order (logs game1.log, game2.log, ...), and each must exit 0.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
file(STRINGS ${SCRIPT} option_lines REGEX "^# options: ")
set(extra_options "")
foreach(line IN LISTS option_lines)
  string(REGEX REPLACE "^# options: " "" line "${line}")
  separate_arguments(parsed UNIX_COMMAND "${line}")
  list(APPEND extra_options ${parsed})
endforeach()

file(READ ${SCRIPT} text)
string(FIND "${text}" "\n# relaunch\n" first_cut)
if(first_cut EQUAL -1)
  set(launches ${SCRIPT})
  set(logs ${WORK}/game.log)
else()
  # Each part is kept with the line feed that ended the line before it, so a cut that follows
  # another at once is still found; the part's file leaves that line feed out.
  set(launches "")
  set(logs "")
  set(rest "\n${text}")
  set(n 0)
  while(TRUE)
    math(EXPR n "${n} + 1")
    string(FIND "${rest}" "\n# relaunch\n" at)
    if(at EQUAL -1)
      set(part "${rest}")
    else()
      string(SUBSTRING "${rest}" 0 ${at} part)
      math(EXPR next "${at} + 11")
      string(SUBSTRING "${rest}" ${next} -1 rest)
    endif()
    string(SUBSTRING "${part}" 1 -1 part)
    file(WRITE ${WORK}/launch${n}.script "${part}\n")
    list(APPEND launches ${WORK}/launch${n}.script)
    list(APPEND logs ${WORK}/game${n}.log)
    if(at EQUAL -1)
      break()
    endif()
  endwhile()
endif()

foreach(launch log IN ZIP_LISTS launches logs)
  execute_process(
    COMMAND ${GAME} --headless --script ${launch} --save-dir ${WORK}/save --log ${log} --seed 1 ${extra_options}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "script ${launch} failed (exit ${rc}); log in ${log}")
  endif()
endforeach()
