# The layering check of the program (app/): reads the link graph that configuring the build writes
# (LinkGraph.cmake) and fails when
#   - a target links a target of a folder on a higher level than its own (an arrow that runs back up),
#   - targets or folders link each other in a circle,
#   - a source includes a header of another target that its target does not reach through its links
#     (so the link graph is the include graph),
#   - a target that must hold no widgets reaches Qt Widgets through its links.
#
#   cmake -DGRAPH=<build>/app/LinkGraph.txt -DAPP_DIR=<source>/app -P tools/layers/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

# The levels, lowest first; the folders of one level (the screens) may use each other as long as no
# circle forms. A new folder of app/ gets its place here.
set(kLevels
  "core" "ui" "link" "sync" "mainwindow" "shell" "dialogs" "reports" "syncui"
  "home,overview,analysis,programming,verification"
  "program" ".")
# The targets the linker keeps free of widgets: the rules targets and the plain layers.
set(kNoWidgets "^(ZamAppCore|ZamUiCore|ZamLink|ZamSync|ZamReportsSurface|Zam[A-Za-z]*Rules)$")

if(NOT GRAPH OR NOT APP_DIR)
  message(FATAL_ERROR "usage: cmake -DGRAPH=<link graph> -DAPP_DIR=<app sources> -P CheckLayers.cmake")
endif()

set(problems "")
macro(problem text)
  list(APPEND problems "${text}")
endmacro()

# ---- Reading the graph ---------------------------------------------------------------------------

function(read_graph)
  file(STRINGS ${GRAPH} lines)
  set(targets "")
  foreach(line IN LISTS lines)
    # Fields apart by "|", the link list and the sources by ",".
    if(NOT line MATCHES "^([^|,]+)\\|([^|,]+)\\|([^|]*)\\|([^|]*)$")
      message(FATAL_ERROR "${GRAPH}: not a line of the link graph: ${line}")
    endif()
    set(target ${CMAKE_MATCH_1})
    list(APPEND targets ${target})
    set(folder_${target} ${CMAKE_MATCH_2} PARENT_SCOPE)
    string(REPLACE "," ";" links "${CMAKE_MATCH_3}")
    string(REPLACE "," ";" sources "${CMAKE_MATCH_4}")
    set(links_${target} "${links}" PARENT_SCOPE)
    set(sources_${target} "${sources}" PARENT_SCOPE)
  endforeach()
  set(targets ${targets} PARENT_SCOPE)
endfunction()

# The level of a folder (its index in kLevels), or -1 when it has none.
function(level_of folder out)
  set(index 0)
  foreach(level IN LISTS kLevels)
    string(REPLACE "," ";" members "${level}")
    if(folder IN_LIST members)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# ---- Levels --------------------------------------------------------------------------------------

function(check_levels)
  set(found "")
  foreach(target IN LISTS targets)
    level_of(${folder_${target}} mine)
    if(mine EQUAL -1)
      list(APPEND found "${target}: its folder ${folder_${target}}/ has no level (add it to kLevels)")
      continue()
    endif()
    foreach(dep IN LISTS links_${target})
      if(NOT dep IN_LIST targets)
        continue()
      endif()
      level_of(${folder_${dep}} theirs)
      if(theirs GREATER mine)
        list(APPEND found
          "back up: ${target} (${folder_${target}}/) links ${dep} (${folder_${dep}}/), a higher folder")
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

# ---- Circles -------------------------------------------------------------------------------------

# nodes: the graph's nodes; edges of node N in the variable <prefix>N. Leaves the nodes that stand in
# a circle or lead into one in `circled`, and one circle, written "a -> b -> a", in `circle`.
function(find_circle nodes prefix)
  set(left ${nodes})
  set(removed TRUE)
  while(removed)
    set(removed FALSE)
    set(next "")
    foreach(node IN LISTS left)
      set(open FALSE)
      foreach(to IN LISTS ${prefix}${node})
        if(to IN_LIST left AND NOT to STREQUAL node)
          set(open TRUE)
        endif()
      endforeach()
      if(open)
        list(APPEND next ${node})
      else()
        set(removed TRUE)
      endif()
    endforeach()
    set(left ${next})
  endwhile()
  set(circle "")
  if(left)
    # Every node left has an edge to another node left: following them must come round.
    list(GET left 0 node)
    set(path "")
    while(NOT node IN_LIST path)
      list(APPEND path ${node})
      foreach(to IN LISTS ${prefix}${node})
        if(to IN_LIST left AND NOT to STREQUAL node)
          set(node ${to})
          break()
        endif()
      endforeach()
    endwhile()
    list(FIND path ${node} start)
    list(SUBLIST path ${start} -1 loop)
    list(APPEND loop ${node})
    list(JOIN loop " -> " circle)
  endif()
  set(circle "${circle}" PARENT_SCOPE)
endfunction()

function(check_circles)
  set(found "")
  set(folders "")
  foreach(target IN LISTS targets)
    set(tdeps_${target} "")
    foreach(dep IN LISTS links_${target})
      if(dep IN_LIST targets)
        list(APPEND tdeps_${target} ${dep})
        list(APPEND fdeps_${folder_${target}} ${folder_${dep}})
      endif()
    endforeach()
    list(APPEND folders ${folder_${target}})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  find_circle("${targets}" tdeps_)
  if(circle)
    list(APPEND found "circle of targets: ${circle}")
  endif()
  find_circle("${folders}" fdeps_)
  if(circle)
    list(APPEND found "circle of folders: ${circle}")
  endif()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

# ---- What a target reaches -----------------------------------------------------------------------

# reach_<target>: every target and library the target links, directly or through others.
function(compute_reach)
  foreach(target IN LISTS targets)
    set(seen "")
    set(todo ${links_${target}})
    while(todo)
      list(POP_FRONT todo item)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      if(item IN_LIST targets)
        list(APPEND todo ${links_${item}})
      endif()
    endwhile()
    set(reach_${target} ${seen} PARENT_SCOPE)
  endforeach()
endfunction()

function(check_widgets)
  set(found "")
  foreach(target IN LISTS targets)
    if(target MATCHES "${kNoWidgets}" AND "Qt6::Widgets" IN_LIST reach_${target})
      list(APPEND found "${target} must hold no widgets, but reaches Qt6::Widgets through its links")
    endif()
  endforeach()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

# ---- Includes ------------------------------------------------------------------------------------

# The file an include names: beside the including file first, then from app/ (every target's
# include folder).
function(resolve_include from name out)
  get_filename_component(dir ${from} DIRECTORY)
  foreach(candidate "${dir}/${name}" "${name}")
    get_filename_component(path "${APP_DIR}/${candidate}" ABSOLUTE)
    if(EXISTS ${path})
      file(RELATIVE_PATH relative ${APP_DIR} ${path})
      set(${out} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(check_includes)
  foreach(target IN LISTS targets)
    foreach(source IN LISTS sources_${target})
      set("owner_${source}" ${target})
    endforeach()
  endforeach()
  set(found "")
  foreach(target IN LISTS targets)
    foreach(source IN LISTS sources_${target})
      file(STRINGS ${APP_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
        resolve_include(${source} ${name} header)
        if(NOT header OR NOT DEFINED "owner_${header}")
          continue()
        endif()
        set(owner ${owner_${header}})
        if(NOT owner STREQUAL target AND NOT owner IN_LIST reach_${target})
          list(APPEND found "${source} (${target}) includes ${header} of ${owner}, which ${target} does not link")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

# ---- The check -----------------------------------------------------------------------------------

read_graph()
check_levels()
check_circles()
compute_reach()
check_widgets()
check_includes()
list(LENGTH targets count)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layers of app/ are broken:\n  ${text}")
endif()
message(STATUS "The layers of app/ hold: ${count} targets, no arrow back up, no circle, every include linked.")
