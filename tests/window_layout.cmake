# The resize script played in the SDL window under Xvfb: after each resize the screen the game
# draws (and a screenshot saves) is the window while its shape lies between 9:19.5 and square,
# else the largest such area inside it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
execute_process(
  COMMAND env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ${XVFB_RUN} -a
          -s "-screen 0 1600x1200x24" ${GAME} --stepped-clock --window 576x1024 --script ${SCRIPT}
          --save-dir ${WORK}/save --seed 1 --log ${WORK}/game.log
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window run failed (exit ${rc}); log in ${WORK}/game.log")
endif()

# Width and height from a PNG's header chunk.
function(png_size path out)
  file(READ ${path} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

set(areas "576x1024=576x1024" "400x1000=400x866" "1024x1024=1024x1024" "1280x720=720x720")
foreach(screen menu options vehicles run)
  foreach(pair IN LISTS areas)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 window)
    list(GET pair 1 expected)
    set(shot ${WORK}/layout_${screen}_${window}.png)
    if(NOT EXISTS ${shot})
      message(FATAL_ERROR "no screenshot ${shot}")
    endif()
    png_size(${shot} size)
    if(NOT size STREQUAL expected)
      message(FATAL_ERROR "${screen} in a ${window} window shows ${size}, not ${expected}")
    endif()
  endforeach()
endforeach()
