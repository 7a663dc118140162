# Writes every target of this build with its sources and the libraries it links
# directly, for the layer test (tests/layers) to compare with what the sources
# include. Included at the end of the top-level CMakeLists, once all targets exist.
#
#   target NAME TYPE
#   source ABSOLUTE-PATH
#   link NAME      (PUBLIC or PRIVATE)
#   public NAME    (PUBLIC: passed on to whoever links NAME's user)

function(bt_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    bt_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Plain library names only: generator expressions ($<LINK_ONLY:...> marks a
# static library's private links) and the directory markers CMake inserts for
# calls made from another folder are dropped.
function(bt_plain_links list out)
  set(plain)
  foreach(item ${list})
    if(NOT item MATCHES "^(\\$<|::@)" AND NOT item MATCHES "-NOTFOUND$")
      list(APPEND plain ${item})
    endif()
  endforeach()
  set(${out} ${plain} PARENT_SCOPE)
endfunction()

function(bt_write_target_graph file)
  bt_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
      continue()
    endif()
    string(APPEND text "target ${t} ${type}\n")
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    foreach(src ${sources})
      if(NOT src MATCHES "^\\$<" AND NOT src MATCHES "-NOTFOUND$")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE abs)
        string(APPEND text "source ${abs}\n")
      endif()
    endforeach()
    get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
    bt_plain_links("${public}" public)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(links ${public})
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
      bt_plain_links("${links}" links)
    endif()
    foreach(l ${links})
      string(APPEND text "link ${l}\n")
    endforeach()
    foreach(l ${public})
      string(APPEND text "public ${l}\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

bt_write_target_graph(${PROJECT_BINARY_DIR}/target_graph.txt)
