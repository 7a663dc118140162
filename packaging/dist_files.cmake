# Run at install time (cmake --install, CPack): makes the files the package
# ships beside the game that the built game itself produces, into DIST:
#   icons/<S>x<S>/apps/brambleton.png  the game's icon scene, drawn by its own renderer
#   brambleton.6.gz                    the man page, from --help and --version
#   changelog.gz
# Expects GAME, ICON_SIZES, XVFB_RUN, HELP2MAN, GZIP, DIST, SOURCE_DIR, PROJECT_VERSION.
# Made afresh each time: a couple of seconds, and never stale against the binary.

foreach(tool XVFB_RUN HELP2MAN GZIP)
  if(NOT ${tool})
    message(FATAL_ERROR "packaging needs ${tool} (scripts/setup installs it)")
  endif()
endforeach()

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST}/icon-run)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line}\nfailed (${status}):\n${out}")
  endif()
endfunction()

# A window of its own on a virtual display, so the picture does not depend on
# the desktop it is built on; no sound device is needed for a picture.
run(${CMAKE_COMMAND} -E env ALSOFT_DRIVERS=null
    ${XVFB_RUN} -a -s "-screen 0 640x640x24"
    ${GAME} --scene icon --window 512x512 --frames 30 --fps 0 --seed 1
            --screenshot ${DIST}/icon-run/picture.png
            --store ${DIST}/icon-run/prefs.sqlite --log ${DIST}/icon-run/brambleton.log)
run(${ICON_SIZES} ${DIST}/icon-run/picture.png ${DIST}/icons brambleton 16 22 24 32 48 64 128 256 512)

run(${HELP2MAN} --no-info --section=6 --include=${SOURCE_DIR}/packaging/brambleton.h2m
    --version-option=--version --help-option=--help --output=${DIST}/brambleton.6 ${GAME})
run(${GZIP} -9nf ${DIST}/brambleton.6)

configure_file(${SOURCE_DIR}/packaging/changelog ${DIST}/changelog @ONLY)
run(${GZIP} -9nf ${DIST}/changelog)
