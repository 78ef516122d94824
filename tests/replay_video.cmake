# A recorded run (flown on a small screen, to be quick) written as a video: ffprobe reads the file with the run's length and the size
# asked for; without ffmpeg on the PATH the game says so and exits 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/save)
execute_process(COMMAND ${GAME} --headless --bot --bot-runs 1 --bot-craft 13 --seed 13 --window 300x400 --save-dir ${WORK}/save
                        --log ${WORK}/fly.log
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
file(STRINGS ${WORK}/fly.log recorded REGEX "^Run recorded\t")
if(NOT rc EQUAL 0 OR NOT recorded MATCHES "^Run recorded\t([^\t]+)\t")
  message(FATAL_ERROR "the bot's run was not recorded (exit ${rc}), see ${WORK}/fly.log")
endif()
set(replay ${CMAKE_MATCH_1})
file(STRINGS ${replay} ending REGEX "^end ")
string(REPLACE " " ";" ending "${ending}")
list(GET ending 4 flight)

execute_process(COMMAND env PATH=/nonexistent ${GAME} --render-replay ${replay} --out ${WORK}/none.webm
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0 OR NOT err MATCHES "ffmpeg is not installed" OR EXISTS ${WORK}/none.webm)
  message(FATAL_ERROR "without ffmpeg: exit ${rc}, said: ${err}")
endif()

execute_process(COMMAND ${GAME} --render-replay ${replay} --out ${WORK}/run.webm --size 240x320 --fps 24
                        --log ${WORK}/video.log
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nVideo\t")
  message(FATAL_ERROR "the video was not written (exit ${rc}): ${out}${err}")
endif()
execute_process(COMMAND ${FFPROBE} -v error -select_streams v:0 -show_entries stream=width,height,codec_name
                        -show_entries format=duration -of default=noprint_wrappers=1 ${WORK}/run.webm
                RESULT_VARIABLE rc OUTPUT_VARIABLE probe)
if(NOT rc EQUAL 0 OR NOT probe MATCHES "width=240" OR NOT probe MATCHES "height=320" OR NOT probe MATCHES "codec_name=vp9")
  message(FATAL_ERROR "ffprobe reads: ${probe}")
endif()
string(REGEX MATCH "duration=([0-9.]+)" _ "${probe}")
set(duration ${CMAKE_MATCH_1})
# Lengths in milliseconds: the video may be at most a frame and a bit off the run.
string(REGEX REPLACE "^([0-9]+)\\.([0-9][0-9][0-9]).*" "\\1\\2" ms_video "${duration}000")
string(REGEX REPLACE "^([0-9]+)\\.([0-9][0-9][0-9]).*" "\\1\\2" ms_flight "${flight}000")
math(EXPR off "${ms_video} - ${ms_flight}")
if(off GREATER 100 OR off LESS -100)
  message(FATAL_ERROR "the video lasts ${duration} s, the run ${flight} s")
endif()
message(STATUS "video ${duration} s of a ${flight} s run: ${probe}")
