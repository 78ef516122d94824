# Runs the same script in the SDL window under Xvfb and headless, and compares the screenshots:
# the window must show the picture the headless run draws (up to texture filtering).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/window/save ${WORK}/headless/save)
# The X11, D-Bus and GL driver libraries of a real window keep a few allocations until exit;
# leaks of the game itself are checked by every headless run.
execute_process(
  COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a -s "-screen 0 1280x1100x24" ${GAME} --stepped-clock --script ${SCRIPT} --save-dir ${WORK}/window/save
          --window 768x1024 --seed 1 --log ${WORK}/window/game.log
  WORKING_DIRECTORY ${WORK}/window RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window run failed (exit ${rc})")
endif()
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --save-dir ${WORK}/headless/save --seed 1 --log ${WORK}/headless/game.log
  WORKING_DIRECTORY ${WORK}/headless RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run failed (exit ${rc})")
endif()
execute_process(
  COMMAND ${COMPARE} -metric RMSE ${WORK}/window/shot.png ${WORK}/headless/shot.png ${WORK}/diff.png
  ERROR_VARIABLE metric RESULT_VARIABLE rc)
string(REGEX MATCH "\\(([0-9.e-]+)\\)" _ "${metric}")
set(rmse ${CMAKE_MATCH_1})
# The GPU and the software renderer filter textures differently: every edge and the sky's
# gradient differ by a little (the menu with its counters, arrows and buttons measures 0.045).
# Anything drawn in one and not the other costs far more.
if(rmse STREQUAL "" OR rmse GREATER 0.05)
  message(FATAL_ERROR "window and headless pictures differ: RMSE ${metric}; see ${WORK}/diff.png")
endif()
message(STATUS "window vs headless RMSE ${rmse}")
