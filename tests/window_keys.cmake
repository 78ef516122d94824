# The craft's keys pressed on a real keyboard: the game runs in the SDL window under Xvfb while
# xdotool holds Q, O and P down through the X server (XTEST), as a player's fingers would.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
file(WRITE ${WORK}/play.sh "
${GAME} --stepped-clock --script ${SCRIPT} --save-dir ${WORK}/save --window 768x1024 --seed 1 --log ${WORK}/game.log &
game=$!
# No window manager: keys go to the window under the pointer.
${XDOTOOL} search --sync --name '^Aerobolt$' >/dev/null
${XDOTOOL} mousemove 384 512 keydown q o p
wait $game
rc=$?
${XDOTOOL} keyup q o p
exit $rc
")
execute_process(
  COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a
          -s "-screen 0 1280x1100x24" sh ${WORK}/play.sh
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window run with held keys failed (exit ${rc}); log in ${WORK}/game.log")
endif()
