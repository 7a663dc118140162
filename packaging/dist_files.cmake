# Run at install time (cmake --install, CPack): makes the files the package
# ships beside the game that the built game itself produces, into DIST:
#   brambleton.6.gz                    the man page, from --help and --version
#   changelog.gz
#   screenshots/*.png                  the metainfo's screenshots, by scripts/gallery
# (the icons are drawn with the build, into ICONS).
# Expects GAME, XVFB_RUN, HELP2MAN, GZIP, DIST, ICONS, SOURCE_DIR, METAINFO,
# PROJECT_VERSION. Made afresh each time: never stale against the binary (the
# screenshots take a minute, the rest a couple of seconds).

foreach(tool XVFB_RUN HELP2MAN GZIP)
  if(NOT ${tool})
    message(FATAL_ERROR "packaging needs ${tool} (scripts/setup installs it)")
  endif()
endforeach()
if(NOT EXISTS ${ICONS}/64x64/apps/brambleton.png)
  message(FATAL_ERROR "no icons in ${ICONS}: the build draws them with rsvg-convert (scripts/setup installs it)")
endif()

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line}\nfailed (${status}):\n${out}")
  endif()
endfunction()

run(${HELP2MAN} --no-info --section=6 --include=${SOURCE_DIR}/packaging/brambleton.h2m
    --version-option=--version --help-option=--help --output=${DIST}/brambleton.6 ${GAME})
run(${GZIP} -9nf ${DIST}/brambleton.6)

# Each picture the metainfo names, qQUALITY-RUN-NAME.png, from that run of the
# gallery with the game being packaged: the metainfo is the one list of them.
file(STRINGS ${METAINFO} lines REGEX "/screenshots/[^<]+\\.png<")
set(shots)
set(runs)
foreach(line ${lines})
  string(REGEX REPLACE ".*/screenshots/([^<]+\\.png)<.*" "\\1" shot "${line}")
  if(NOT shot MATCHES "^q5-([a-z]+)-[a-z0-9-]+\\.png$")
    message(FATAL_ERROR "${METAINFO}: screenshot ${shot} is not one scripts/gallery makes at quality 5")
  endif()
  list(APPEND shots ${shot})
  list(APPEND runs ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES runs)
run(${CMAKE_COMMAND} -E env ALSOFT_DRIVERS=null
    ${SOURCE_DIR}/scripts/gallery --game ${GAME} --quality 5 ${DIST}/gallery ${runs})
file(MAKE_DIRECTORY ${DIST}/screenshots)
foreach(shot ${shots})
  if(NOT EXISTS ${DIST}/gallery/${shot})
    message(FATAL_ERROR "scripts/gallery made no ${shot} (the metainfo names it)")
  endif()
  file(COPY ${DIST}/gallery/${shot} DESTINATION ${DIST}/screenshots)
endforeach()

configure_file(${SOURCE_DIR}/packaging/changelog ${DIST}/changelog @ONLY)
run(${GZIP} -9nf ${DIST}/changelog)
