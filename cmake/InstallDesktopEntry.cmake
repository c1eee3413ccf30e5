# Runs at install time (install(SCRIPT)): installs the launcher entry with an Exec line that starts the
# installed program. A program in a folder on every user's PATH (/usr/bin, /usr/local/bin) is named
# alone, as distributions do; one installed elsewhere (/opt/talonex, a test's prefix) by its full
# path, or the desktop menu could not start it.
#
# Set before it runs: TALONEX_DESKTOP_SOURCE (data/talonex.desktop), TALONEX_DESKTOP_WORK (a folder in
# the build folder to write the entry in first), TALONEX_INSTALL_BINDIR and TALONEX_INSTALL_DATADIR (as
# GNUInstallDirs gives them, relative to the prefix or absolute).
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${TALONEX_INSTALL_${dir}}")
    set(full_${dir} "${TALONEX_INSTALL_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${TALONEX_INSTALL_${dir}}")
  endif()
endforeach()
set(program "${full_BINDIR}/talonex")
if(full_BINDIR MATCHES "^(/usr|/usr/local)?/bin/?$")
  set(exec "talonex")
elseif(program MATCHES "[ \t\"'\\\\><~|&;$*?#()`=%]")
  # The desktop entry rules: an argument with reserved characters goes in double quotes, with ", `, $
  # and \ escaped by a backslash (and that backslash doubled once more by the string escape rules).
  string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
  string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" quoted "${quoted}")
  set(exec "\"${quoted}\"")
else()
  set(exec "${program}")
endif()
file(READ "${TALONEX_DESKTOP_SOURCE}" entry)
# A plain replacement: the Exec value may hold backslashes, which a regular expression's would eat.
string(REGEX MATCH "\nExec=[^\n]*" line "${entry}")
# The file the file manager opens with the program is its one argument (%f).
string(REPLACE "${line}" "\nExec=${exec} %f" entry "${entry}")
# One work file per destination: installations into several prefixes may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(work "${TALONEX_DESKTOP_WORK}/${destination}/talonex.desktop")
file(WRITE "${work}" "${entry}")
file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE FILES "${work}")
file(REMOVE_RECURSE "${TALONEX_DESKTOP_WORK}/${destination}")
