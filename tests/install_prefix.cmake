# An install into a fresh prefix, as a player's would be: the installed game starts headless to
# its menu with the data under share/, keeps its saved game in the XDG data folder, the icons
# have their sizes, and the .desktop file and AppStream metainfo pass their validators (skipped
# with a message where a validator is not installed).
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)
set(prefix ${WORK}/prefix)
set(app app.aerobolt.Aerobolt)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/install.log ERROR_FILE ${WORK}/install.log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}); see ${WORK}/install.log")
endif()

foreach(file bin/aerobolt share/aerobolt/data/scenes/menu.scene share/aerobolt/data/textures/2x
             share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
             share/icons/hicolor/scalable/apps/${app}.svg)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(size 16 24 32 48 64 128 256 512)
  set(icon ${prefix}/share/icons/hicolor/${size}x${size}/apps/${app}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
  file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w}x${h}")
  endif()
endforeach()

file(STRINGS ${prefix}/share/applications/${app}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${prefix}/bin/aerobolt\"")
  message(FATAL_ERROR "the menu entry starts ${exec}, not the installed binary")
endif()

execute_process(COMMAND ${prefix}/bin/aerobolt --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^aerobolt [0-9]+\\.[0-9]+\\.[0-9]+ ")
  message(FATAL_ERROR "--version answered ${rc}: ${version}")
endif()

# Started from elsewhere, with nothing on the command line but the script: the data next to the
# binary's share/ and the saved game in $XDG_DATA_HOME.
execute_process(
  COMMAND env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/xdg-data ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
          ${prefix}/bin/aerobolt --headless --script ${SCRIPT} --log ${WORK}/game.log
  WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (exit ${rc}); log in ${WORK}/game.log")
endif()
file(READ ${WORK}/game.log log)
file(REAL_PATH ${prefix}/share/aerobolt/data data)
string(FIND "${log}" "Data directory\t${data}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read ${data}; log in ${WORK}/game.log")
endif()
string(FIND "${log}" "Save directory\t${WORK}/xdg-data/" at)
if(at EQUAL -1 OR NOT EXISTS ${WORK}/xdg-data/Skylark/aerobolt/savedgame)
  message(FATAL_ERROR "the saved game is not in the XDG data folder; log in ${WORK}/game.log")
endif()

if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/${app}.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed (Debian: desktop-file-utils): the .desktop file is not validated")
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/${app}.metainfo.xml
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
else()
  message(STATUS "appstreamcli is not installed (Debian: appstream): the metainfo is not validated")
endif()
