# Speaks the heroes' voice lines with espeak-ng and cleans them with sox: resampled to 44.1 kHz
# mono, silence trimmed, pitched up into cartoon voices, normalised, faded at both ends.
#   cmake -DESPEAK=... -DSOX=... -DDST=<sound dir> -DWORK=<scratch dir> -P make_voices.cmake
# Each line: file name | espeak voice | espeak pitch (0-99) | words a minute | sox pitch (cents) | peak dB | text
set(LINES
  "fx_tobbin_ohyeah|en-us+m3|70|150|500|-8|oh yeah!"
  "fx_tobbin_ohyeah_ducked|en-us+m3|70|150|500|-17|oh yeah!"
  "fx_doviro_woohoo|en-us+f4|85|160|450|-8|woo hoo!"
  "fx_tobbin_ouch_01|en-us+m3|70|170|500|-8|ouch!"
  "fx_tobbin_ouch_02|en-us+m3|80|190|550|-8|ow!"
  "fx_tobbin_ouch_03|en-us+m3|60|160|500|-8|oof!"
  "fx_tobbin_ouch_04|en-us+m3|90|200|600|-8|ouch!"
  "fx_tobbin_ouch_05|en-us+m3|75|220|500|-8|ow ow!"
  "fx_tobbin_ouch_06|en-us+m3|65|180|550|-8|yikes!"
  "fx_tobbin_ouch_07|en-us+m3|85|170|500|-8|whoa!"
  "fx_tobbin_ouch_08|en-us+m3|55|200|450|-8|ugh!"
  "fx_doviro_ouch_01|en-us+f4|85|180|450|-8|ouch!"
  "fx_doviro_ouch_02|en-us+f4|95|200|500|-8|eek!"
  "fx_doviro_ouch_03|en-us+f4|80|190|450|-8|ow!"
  "fx_doviro_ouch_04|en-us+f4|90|170|500|-8|oh no!")
file(MAKE_DIRECTORY ${DST} ${WORK})
foreach(line ${LINES})
  string(REPLACE "|" ";" f "${line}")
  list(GET f 0 name)
  list(GET f 1 voice)
  list(GET f 2 pitch)
  list(GET f 3 speed)
  list(GET f 4 cents)
  list(GET f 5 peak)
  list(GET f 6 text)
  execute_process(COMMAND ${ESPEAK} -v ${voice} -p ${pitch} -s ${speed} -w ${WORK}/${name}.raw.wav "${text}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "espeak-ng failed on ${name}")
  endif()
  # -R: repeatable output; -D: no dither noise.
  execute_process(COMMAND ${SOX} -R -D ${WORK}/${name}.raw.wav -r 44100 -c 1 -b 16 ${DST}/${name}.wav
                          silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse
                          pitch ${cents} rate 44100 norm ${peak}
                          reverse fade t 0.04 reverse fade t 0.005
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sox failed on ${name}")
  endif()
endforeach()
