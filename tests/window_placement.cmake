# The window comes back as it was left: a launch resizes its window and quits, the next launch
# (with no size on its command line) opens at that size, read from window.json of the save folder.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
file(WRITE ${WORK}/leave.script "frames 3\nwindow 500x900\nframes 3\nexpect Screen.width == 500\nquit\n")
file(WRITE ${WORK}/return.script "frames 3\nexpect Screen.width == 500\nexpect Screen.height == 900\nquit\n")
foreach(launch leave return)
  execute_process(
    COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a
            -s "-screen 0 1600x1200x24" ${GAME} --stepped-clock --script ${WORK}/${launch}.script
            --save-dir ${WORK}/save --seed 1 --log ${WORK}/${launch}.log
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${launch} launch failed (exit ${rc}); log in ${WORK}/${launch}.log")
  endif()
  if(launch STREQUAL "leave")
    file(READ ${WORK}/save/window.json kept)
    string(JSON width GET "${kept}" width)
    string(JSON height GET "${kept}" height)
    string(JSON fullscreen GET "${kept}" fullscreen)
    if(NOT width EQUAL 500 OR NOT height EQUAL 900 OR fullscreen)
      message(FATAL_ERROR "window.json keeps ${kept}")
    endif()
  endif()
endforeach()
file(READ ${WORK}/return.log log)
string(FIND "${log}" "Window as it was left" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the second launch did not read window.json; log in ${WORK}/return.log")
endif()
