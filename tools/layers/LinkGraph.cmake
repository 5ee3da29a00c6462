# The link graph of the program's folders, written when the build is configured, for the layering
# check (CheckLayers.cmake). One line per library or executable of app/:
#
#   <target>|<folder>|<what it links, ,-separated>|<its sources, relative to app/, ,-separated>
#
# <folder> is the first folder of app/ the target is defined in ("." for app/ itself). What it links
# is its own link list as written in its CMakeLists.txt: targets of app/ and of the rest (ZamCore,
# Qt6::Widgets...), which the check follows to see whether a target reaches Qt Widgets.

# Every target defined in a directory and in the directories below it.
function(zamo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zamo_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The C++ sources and headers of a target, relative to app_dir.
function(zamo_target_sources_below target app_dir out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|cpp)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH relative ${app_dir} ${path})
    if(NOT relative MATCHES "^\\.\\.")
      list(APPEND files ${relative})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Writes the graph of the targets defined under app_dir into file.
function(zamo_write_link_graph app_dir file)
  zamo_targets_below(${app_dir} targets)
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH relative ${app_dir} ${dir})
    string(REGEX REPLACE "/.*" "" folder "${relative}")
    if(folder STREQUAL "")
      set(folder ".")
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    zamo_target_sources_below(${target} ${app_dir} sources)
    list(JOIN links "," links)
    list(JOIN sources "," sources)
    string(APPEND text "${target}|${folder}|${links}|${sources}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
