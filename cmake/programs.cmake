# The words of the suite's programs: each program's folder holds program.json,
# the one home of everything about the program that is not its screens:
#   title            its name in words ("Mind Cards"): the web page's title
#                    and, in capitals, the menu's entry
#   menuLine         the menu's line after the title (at most 21 characters)
#   about            the line after the title on the web's index page and in
#                    the Windows README
#   summary          --help: what the program is (lines of at most 79)
#   keys             --help: the keys it reads, one line each
#   manName          the manual page's NAME line, after "name - "
#   package          the package description's words of it ("horoscope
#                    <package>, tablets ...")
#   howToPlay        what to type and how to leave it, lines of at most 58
#                    (the Windows README's list of the programs)
#   handsOverToMenu  leaving starts the menu program of the current folder
#   playsSound       it plays sound (its --help then says how, on this system)
#   keyRow           the keys a touch screen's key row offers
# suite_read_programs() reads them for every program of SUITE_PROGRAMS, fails
# the configure on anything missing (the folder, its program.json or a word
# of it, its manual page's own part, and with the tests its screen files),
# and makes from them:
# - the C++ list suite::suitePrograms (the generated header
#   suite/program_list.h, part of the kit), which the menu, the mains and the
#   tests read;
# - global properties SUITE_<FIELD>_<name> (TITLE, ABOUT, MENU_LINE,
#   MAN_NAME, PACKAGE) for the web site, the manual pages and the package;
# - SUITE_WINDOWS_PROGRAM_LIST, the Windows README's lines of the programs,
#   also written to windows-program-list.txt in the build tree.
set(suite_program_fields title menuLine about summary keys manName package howToPlay handsOverToMenu playsSound keyRow)

# A C++ string literal of `text`.
function(suite_cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n\"\n        \"" text "${text}")
  set(text "\"${text}\"")
  # No empty literal after a text's last new line.
  string(REGEX REPLACE "\n        \"\"$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of the JSON array `field` of `json`, each followed by a new line.
function(suite_json_lines out json field file)
  string(JSON count ERROR_VARIABLE error LENGTH "${json}" ${field})
  if(error OR count EQUAL 0)
    message(FATAL_ERROR "${file}: \"${field}\" must be a list of lines")
  endif()
  set(text "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON line GET "${json}" ${field} ${i})
    string(APPEND text "${line}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends to `out` the Windows README's entry of `command`: its name, then
# `lines` (new-line ended) in a column beside it.
function(suite_windows_entry out command lines file)
  string(REPLACE ";" "@SEMICOLON@" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  list(FILTER lines EXCLUDE REGEX "^$")
  string(LENGTH "${command}" length)
  math(EXPR pad "19 - ${length}")
  if(pad LESS 1)
    message(FATAL_ERROR "${file}: ${command} is too long a name for the Windows README's list")
  endif()
  string(REPEAT " " ${pad} spaces)
  set(text "")
  set(lead "  ${command}${spaces}")
  foreach(line ${lines})
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(LENGTH "${line}" lineLength)
    if(lineLength GREATER 58)
      message(FATAL_ERROR "${file}: a line of howToPlay longer than 58 characters: ${line}")
    endif()
    string(APPEND text "${lead}${line}\n")
    string(REPEAT " " 21 lead)
  endforeach()
  set(${out} "${${out}}${text}" PARENT_SCOPE)
endfunction()

function(suite_read_programs)
  list(LENGTH SUITE_PROGRAMS count)
  if(count EQUAL 0 OR count GREATER 8)
    message(FATAL_ERROR "SUITE_PROGRAMS: the menu has room for 1 to 8 programs")
  endif()
  set(entries "")
  set(windows "")
  foreach(program ${SUITE_PROGRAMS})
    set(file "${PROJECT_SOURCE_DIR}/${program}/program.json")
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${program}/CMakeLists.txt")
      message(FATAL_ERROR "${program} is in SUITE_PROGRAMS but has no folder ${program}/ with its CMakeLists.txt")
    endif()
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${program}: no ${program}/program.json (its title, lines and keys)")
    endif()
    foreach(part ${program}.6)
      if(NOT EXISTS "${PROJECT_SOURCE_DIR}/man/${part}")
        message(FATAL_ERROR "${program}: no manual page's own part man/${part}")
      endif()
    endforeach()
    if(BUILD_TESTING)
      file(GLOB screens "${PROJECT_SOURCE_DIR}/tests/screens/${program}/*.screen")
      if(NOT screens)
        message(FATAL_ERROR "${program}: no screen files tests/screens/${program}/*.screen")
      endif()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    file(READ "${file}" json)
    foreach(field ${suite_program_fields})
      string(JSON value ERROR_VARIABLE error GET "${json}" ${field})
      if(error OR "${value}" STREQUAL "")
        message(FATAL_ERROR "${file}: no \"${field}\"")
      endif()
    endforeach()
    foreach(field title menuLine about manName package keyRow)
      string(JSON ${field} GET "${json}" ${field})
    endforeach()
    string(JSON handsOver GET "${json}" handsOverToMenu)
    string(JSON playsSound GET "${json}" playsSound)
    suite_json_lines(summary "${json}" summary "${file}")
    string(REGEX REPLACE "\n$" "" summary "${summary}")
    suite_json_lines(keys "${json}" keys "${file}")
    suite_json_lines(howToPlay "${json}" howToPlay "${file}")
    string(TOUPPER "${title}" menuTitle)
    string(LENGTH "${menuTitle}" titleLength)
    string(LENGTH "${menuLine}" lineLength)
    if(titleLength GREATER 26 OR lineLength GREATER 21)
      message(FATAL_ERROR "${file}: the menu's entry holds a title of at most 26 characters and a menuLine of at most 21")
    endif()
    foreach(field TITLE ABOUT MENU_LINE MAN_NAME PACKAGE)
      string(TOLOWER "${field}" key)
      string(REPLACE "_line" "Line" key "${key}")
      string(REPLACE "_name" "Name" key "${key}")
      set_property(GLOBAL PROPERTY SUITE_${field}_${program} "${${key}}")
    endforeach()

    foreach(field name title menuLine about summary keys manName package keyRow)
      if(field STREQUAL "name")
        suite_cxx_literal(${field}_cxx "${program}")
      else()
        suite_cxx_literal(${field}_cxx "${${field}}")
      endif()
    endforeach()
    foreach(flag handsOver playsSound)
      if(${flag})
        set(${flag}_cxx true)
      else()
        set(${flag}_cxx false)
      endif()
    endforeach()
    string(APPEND entries "    ProgramInfo{
        .name = ${name_cxx},
        .title = ${title_cxx},
        .menuLine = ${menuLine_cxx},
        .about = ${about_cxx},
        .summary = ${summary_cxx},
        .keys = ${keys_cxx},
        .manName = ${manName_cxx},
        .package = ${package_cxx},
        .handsOverToMenu = ${handsOver_cxx},
        .keyRow = ${keyRow_cxx},
        .playsSound = ${playsSound_cxx},
    },
")
    suite_windows_entry(windows "${program}.exe" "${howToPlay}" "${file}")
  endforeach()
  # The menu heads the Windows README's list, its keys from the list.
  set(keyWords "")
  foreach(i RANGE 1 ${count})
    if(i EQUAL count AND count GREATER 1)
      string(APPEND keyWords " and ${i}")
    elseif(i EQUAL 1)
      set(keyWords "1")
    else()
      string(APPEND keyWords ", ${i}")
    endif()
  endforeach()
  set(menuEntry "")
  suite_windows_entry(menuEntry "${SUITE_MENU_COMMAND}.exe"
    "the menu: ${keyWords} start the programs below;\nQ or Escape leaves the menu, and the suite\n" "CMakeLists.txt")
  set(windows "${menuEntry}${windows}")

  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/generated/suite/program_list.h" CONTENT
"// Written by CMake (cmake/programs.cmake) from the list SUITE_PROGRAMS and
// each program's program.json: the suite's programs, in the menu's order.
#pragma once

#include <array>
#include <string_view>

#include \"suite/program_info.h\"

namespace suite {

inline constexpr std::array suitePrograms = {
${entries}};

// The program of the list named `name`; not a constant expression (so a
// compile error where it is one) when there is none.
constexpr const ProgramInfo& programNamed(std::string_view name) {
    for (const ProgramInfo& program : suitePrograms)
        if (program.name == name) return program;
    throw \"not a program of the suite\";
}

}  // namespace suite
" @ONLY)
  set(SUITE_WINDOWS_PROGRAM_LIST "${windows}" PARENT_SCOPE)
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/windows-program-list.txt" CONTENT "${windows}" @ONLY)
endfunction()
