# Fails when an include points the wrong way:
# - engine/ includes nothing of game/ or app/, and the engine tests include nothing of game/;
# - a game/ folder includes only its own folder and the folders below it, in this order from
#   the bottom: services < core < skins < scenery < ui < content; nothing of app/.
#   cmake -DSOURCE_DIR=<root> -P layering_check.cmake
set(GAME_ORDER services core skins scenery ui content)

set(files "")
foreach(folder engine game tests/engine)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
if(NOT files)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()

set(wrong 0)
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(file MATCHES "^game/([a-z_]+)/")
    list(FIND GAME_ORDER ${CMAKE_MATCH_1} own)
    if(own LESS 0)
      message(SEND_ERROR "${file}: ${CMAKE_MATCH_1} is not a folder of the game's order")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endif()
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    set(bad "")
    if(file MATCHES "^(engine|tests/engine)/" AND header MATCHES "^(game|app)/")
      set(bad "the engine knows nothing of the game")
    elseif(file MATCHES "^game/" AND header MATCHES "^app/")
      set(bad "the game knows nothing of the app")
    elseif(file MATCHES "^game/" AND header MATCHES "^game/([a-z_]+)/")
      list(FIND GAME_ORDER ${CMAKE_MATCH_1} theirs)
      if(theirs GREATER own)
        set(bad "game/${CMAKE_MATCH_1} sits above this folder")
      endif()
    endif()
    if(bad)
      message(STATUS "${file} includes ${header}: ${bad}")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} includes point the wrong way (of ${count} files); see "
                      "docs/ARCHITECTURE.md for the order")
endif()
message(STATUS "${count} files include only downwards")
