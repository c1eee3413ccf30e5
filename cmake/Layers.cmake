# The layering rule "only window-facing code uses Qt", made checkable.
#
# talonex_check_layers(targets...): at configure time, fails when one of the named libraries links Qt,
# directly or through another library.
#
# The source side is a test (layers.NoQtOutsideUi, cmake/CheckQtIncludes.cmake): it fails when a Qt
# header is included outside src/ui, tools/screenshot, bench/ and the Qt test programs (tests/ui,
# tests/common/Qt*).

function(talonex_links_qt target out)
  set(result FALSE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib ${libs} ${ilibs})
    if(lib MATCHES "^Qt[0-9]*::")
      set(result TRUE)
    elseif(TARGET ${lib} AND NOT lib STREQUAL target)
      talonex_links_qt(${lib} sub)
      if(sub)
        set(result TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(talonex_check_layers)
  foreach(target ${ARGN})
    talonex_links_qt(${target} qt)
    if(qt)
      message(FATAL_ERROR "${target} links Qt: only the libraries of src/ui may (see docs/architecture.md)")
    endif()
  endforeach()
endfunction()
