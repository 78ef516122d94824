# A whole run played in the SDL window under Xvfb (stepped clock) is the run the headless game
# plays: the same script gives the same state hash after every frame.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/window/save ${WORK}/headless/save)
execute_process(
  COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a
          -s "-screen 0 1280x1100x24" ${GAME} --stepped-clock --window 768x1024 --script ${SCRIPT}
          --save-dir ${WORK}/window/save --seed 1 --log ${WORK}/window/game.log --frame-hashes ${WORK}/window/hashes.txt
  WORKING_DIRECTORY ${WORK}/window RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window run failed (exit ${rc}); log in ${WORK}/window/game.log")
endif()
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --save-dir ${WORK}/headless/save --seed 1 --log ${WORK}/headless/game.log
          --frame-hashes ${WORK}/headless/hashes.txt
  WORKING_DIRECTORY ${WORK}/headless RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run failed (exit ${rc})")
endif()
file(READ ${WORK}/window/hashes.txt window)
file(READ ${WORK}/headless/hashes.txt headless)
if(window STREQUAL "")
  message(FATAL_ERROR "no frames were hashed")
endif()
if(NOT window STREQUAL headless)
  message(FATAL_ERROR "the window run differs: compare ${WORK}/window/hashes.txt and ${WORK}/headless/hashes.txt")
endif()
