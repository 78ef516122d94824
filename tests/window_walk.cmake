# The walks through every screen by keys alone and by a controller alone, played in the SDL
# window under Xvfb (stepped clock): the window's own event path, with SDL's virtual joystick as
# the controller. Each script must end with exit 0; its screenshots land in WORK/<script>.
file(REMOVE_RECURSE ${WORK})
foreach(script IN LISTS SCRIPTS)
  get_filename_component(name ${script} NAME_WE)
  file(MAKE_DIRECTORY ${WORK}/${name}/save)
  execute_process(
    COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a
            -s "-screen 0 1280x1100x24" ${GAME} --stepped-clock --window 768x1024 --script ${script}
            --save-dir ${WORK}/${name}/save --seed 1 --log ${WORK}/${name}/game.log
    WORKING_DIRECTORY ${WORK}/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the window walk ${name} failed (exit ${rc}); log in ${WORK}/${name}/game.log")
  endif()
endforeach()
