# Turns a Qt Linguist translation (.ts) into string tables of Windows resources, so that the Windows
# window says what the Qt window says from the one translation source:
#   cmake -DTS=translations/talonex_bg.ts -DOUTPUT=talonex_bg.rc -DFIRST_ID=16384 -DLANGUAGE="2, 1"
#         -P cmake/TsToRc.cmake
# Each finished translation gets one string id, counted up from FIRST_ID. The language-neutral table
# holds its key there (the context, "|", the English source), the table of LANGUAGE (the primary and
# sub-language numbers of the resource compiler's LANGUAGE statement) holds the translation at the
# same id. Left out are unfinished, vanished and obsolete messages, plural forms and messages with a
# disambiguating comment: the window asks for none of them, so their source is shown.
#
# Texts may hold anything: ";" "[" "]" (which CMake's lists would split or join on) are kept as
# control characters, which an XML 1.0 file cannot contain, while the file is cut into pieces.
cmake_minimum_required(VERSION 3.22)

foreach(var TS OUTPUT FIRST_ID LANGUAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "TsToRc: -D${var}=... is missing")
  endif()
endforeach()

string(ASCII 1 SEMI)
string(ASCII 2 LBRACKET)
string(ASCII 3 RBRACKET)
string(ASCII 5 AMP)

# The character of Unicode code point code, UTF-8, with the characters above kept as stand-ins.
function(code_point_text code out)
  if(code EQUAL 59)
    set(text "${SEMI}")
  elseif(code EQUAL 91)
    set(text "${LBRACKET}")
  elseif(code EQUAL 93)
    set(text "${RBRACKET}")
  elseif(code EQUAL 38)
    set(text "${AMP}")
  elseif(code LESS 32 AND NOT code EQUAL 9 AND NOT code EQUAL 10 AND NOT code EQUAL 13)
    message(FATAL_ERROR "TsToRc: ${TS}: control character ${code} in a text: not supported")
  elseif(code LESS 128)
    string(ASCII ${code} text)
  elseif(code LESS 2048)
    math(EXPR b1 "0xC0 | (${code} >> 6)")
    math(EXPR b2 "0x80 | (${code} & 0x3F)")
    string(ASCII ${b1} ${b2} text)
  elseif(code LESS 65536)
    math(EXPR b1 "0xE0 | (${code} >> 12)")
    math(EXPR b2 "0x80 | ((${code} >> 6) & 0x3F)")
    math(EXPR b3 "0x80 | (${code} & 0x3F)")
    string(ASCII ${b1} ${b2} ${b3} text)
  else()
    math(EXPR b1 "0xF0 | (${code} >> 18)")
    math(EXPR b2 "0x80 | ((${code} >> 12) & 0x3F)")
    math(EXPR b3 "0x80 | ((${code} >> 6) & 0x3F)")
    math(EXPR b4 "0x80 | (${code} & 0x3F)")
    string(ASCII ${b1} ${b2} ${b3} ${b4} text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text of an element's content: the XML entities and character references resolved.
function(xml_text raw out)
  set(text "${raw}")
  # "&amp;" first, into a stand-in, so that "&amp;lt;" stays "&lt;".
  string(REPLACE "&amp${SEMI}" "${AMP}" text "${text}")
  string(REPLACE "&lt${SEMI}" "<" text "${text}")
  string(REPLACE "&gt${SEMI}" ">" text "${text}")
  string(REPLACE "&quot${SEMI}" "\"" text "${text}")
  string(REPLACE "&apos${SEMI}" "'" text "${text}")
  while(text MATCHES "&#(x[0-9a-fA-F]+|[0-9]+)${SEMI}")
    set(reference "${CMAKE_MATCH_0}")
    set(number "${CMAKE_MATCH_1}")
    if(number MATCHES "^x(.*)")
      set(number "0x${CMAKE_MATCH_1}")
    endif()
    math(EXPR code "${number}")
    code_point_text(${code} character)
    string(REPLACE "${reference}" "${character}" text "${text}")
  endwhile()
  if(text MATCHES "&")
    message(FATAL_ERROR "TsToRc: ${TS}: unknown entity in \"${raw}\"")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A text as a string of the resource compiler (UTF-8 under code page 65001): the stand-ins back to
# their characters, quotes doubled, backslashes and line ends as escapes, all on one line.
function(rc_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\"\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "${AMP}" "&" text "${text}")
  string(REPLACE "${LBRACKET}" "[" text "${text}")
  string(REPLACE "${RBRACKET}" "]" text "${text}")
  string(REPLACE "${SEMI}" ";" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

file(READ "${TS}" ts)
string(REPLACE "\r\n" "\n" ts "${ts}")
foreach(c SEMI LBRACKET RBRACKET AMP)
  if(ts MATCHES "${${c}}")
    message(FATAL_ERROR "TsToRc: ${TS}: control characters in the file")
  endif()
endforeach()
string(REPLACE ";" "${SEMI}" ts "${ts}")
string(REPLACE "[" "${LBRACKET}" ts "${ts}")
string(REPLACE "]" "${RBRACKET}" ts "${ts}")
# Qt Linguist writes characters that XML cannot hold as <byte value="x1b"/>.
string(REGEX REPLACE "<byte value=\"(x?[0-9a-fA-F]+)\" */>" "&#\\1${SEMI}" ts "${ts}")

set(keys "")
set(translations "")
set(seen "")
set(count 0)
string(REPLACE "<context>" ";" contexts "${ts}")
list(REMOVE_AT contexts 0)
foreach(context IN LISTS contexts)
  if(NOT context MATCHES "<name>([^<]*)</name>")
    message(FATAL_ERROR "TsToRc: ${TS}: a context without a name")
  endif()
  xml_text("${CMAKE_MATCH_1}" name)
  if(name MATCHES "[|]")
    message(FATAL_ERROR "TsToRc: ${TS}: \"|\" in the context name \"${name}\"")
  endif()
  string(REPLACE "<message" ";<message" messages "${context}")
  list(REMOVE_AT messages 0)
  foreach(message IN LISTS messages)
    if(NOT message MATCHES "^<message[^>]*>")
      continue()  # <messages...>: not a message
    endif()
    if(CMAKE_MATCH_0 MATCHES "numerus=\"yes\"")
      continue()
    endif()
    if(message MATCHES "<comment>[^<]")
      continue()
    endif()
    if(NOT message MATCHES "<source>([^<]*)</source>")
      continue()
    endif()
    set(source_raw "${CMAKE_MATCH_1}")
    if(NOT message MATCHES "<translation([^>]*)>([^<]+)</translation>")
      continue()
    endif()
    set(translation_raw "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 MATCHES "type=")  # unfinished, vanished, obsolete
      continue()
    endif()
    xml_text("${source_raw}" source)
    xml_text("${translation_raw}" translation)
    string(MD5 hash "${name}|${source}")
    if(hash IN_LIST seen)
      message(FATAL_ERROR "TsToRc: ${TS}: \"${source}\" is translated twice in the context ${name}")
    endif()
    list(APPEND seen ${hash})
    math(EXPR id "${FIRST_ID} + ${count}")
    math(EXPR count "${count} + 1")
    rc_string("${name}|${source}" key_string)
    rc_string("${translation}" translation_string)
    string(APPEND keys "  ${id} ${key_string}\n")
    string(APPEND translations "  ${id} ${translation_string}\n")
  endforeach()
endforeach()

get_filename_component(ts_name "${TS}" NAME)
set(rc "// Made by cmake/TsToRc.cmake from ${ts_name} when the program is built: edit that file, not this one.
// ${count} translations; the ids count up from ${FIRST_ID}.
#pragma code_page(65001)
")
if(count GREATER 0)
  string(APPEND rc "
// The keys: the context, \"|\", the English source.
LANGUAGE 0, 0
STRINGTABLE
BEGIN
${keys}END

// The translations, at the ids of their keys.
LANGUAGE ${LANGUAGE}
STRINGTABLE
BEGIN
${translations}END
")
endif()
file(WRITE "${OUTPUT}" "${rc}")
