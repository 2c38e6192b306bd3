# The layering check (scripts/check_game_layers.cmake) over small game/ trees, one per rule it enforces.
#
#   cmake -DCHECK=<check script> -DWORK_DIR=<scratch folder> -P tests/scripts/check_game_layers_test.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CHECK OR NOT DEFINED WORK_DIR)
  message(FATAL_ERROR "pass -DCHECK=<check script> and -DWORK_DIR=<scratch folder>")
endif()

set(failures "")

# layer_case(<name> PASS|FAIL <expected text> <path> <content> [<path> <content>...])
# Builds the tree under WORK_DIR/<name>/game, runs the check on it and expects it to pass or fail with the text
# in its output.
function(layer_case name outcome expected)
  set(root "${WORK_DIR}/${name}/game")
  file(REMOVE_RECURSE "${WORK_DIR}/${name}")
  set(files "${ARGN}")
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} content)
    file(WRITE "${root}/${path}" "${content}\n")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DGAME_DIR=${root} -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  set(problem "")
  if(outcome STREQUAL "PASS" AND NOT rc EQUAL 0)
    set(problem "the check failed")
  elseif(outcome STREQUAL "FAIL" AND rc EQUAL 0)
    set(problem "the check passed")
  endif()
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND problem " the output lacks '${expected}'")
  endif()
  if(NOT problem STREQUAL "")
    set(failures "${failures}\n${name}: ${problem}; output:\n${text}" PARENT_SCOPE)
  endif()
endfunction()

set(order "low\nhigh")

layer_case(one_way PASS "high -> low"
  layers.txt "# lowest first\n${order}"
  low/a.h [=[#include "engine/runtime/world.h"]=]
  high/b.cpp [=[#include "game/high/b.h"
#include "game/low/a.h"]=]
  high/b.h [=[// #include "game/top.h" is only a comment]=]
  top.cpp [=[#include "game/high/b.h"]=])

layer_case(upward FAIL "low/a.h: includes game/high/b.h, but high comes after low in layers.txt"
  layers.txt "${order}"
  low/a.h [=[#include "game/high/b.h"]=]
  high/b.h "")

layer_case(root_file FAIL "low/a.cpp: includes game/top.h, a file of game/ itself"
  layers.txt "${order}"
  low/a.cpp [=[#include "game/top.h"]=]
  top.h "")

layer_case(unlisted_folder FAIL "extra/: the folder is not listed in layers.txt"
  layers.txt "${order}"
  low/a.h ""
  extra/x.h "")

layer_case(unlisted_include FAIL "low/a.h: includes game/nowhere/x.h, of a folder that is not listed"
  layers.txt "${order}"
  low/a.h [=[#include "game/nowhere/x.h"]=])

layer_case(listed_twice FAIL "'low' is listed twice"
  layers.txt "${order}\nlow"
  low/a.h "")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "check_game_layers: ${failures}")
endif()
message("check_game_layers: every case behaved")
