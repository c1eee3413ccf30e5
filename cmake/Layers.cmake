# The layering rules of docs/architecture.md, made checkable.
#
# talonex_check_layers(targets...): at configure time, fails when one of the named libraries links a
# library of a layer that is not below its own (cmake/LayerOrder.cmake; the library talonex_<folder>
# is the layer src/<folder>), or when one other than talonex_ui links Qt, directly or through another
# library.
#
# The source side is two tests: layers.NoQtOutsideUi (cmake/CheckQtIncludes.cmake) fails when a Qt
# header is included outside src/ui, tools/screenshot, bench/ and the Qt test programs (tests/ui,
# tests/common/Qt*); layers.NoUpwardIncludes (cmake/CheckLayerIncludes.cmake) fails when a file of
# src/ includes a header of a layer above its own.
include(${CMAKE_CURRENT_LIST_DIR}/LayerOrder.cmake)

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
    if(NOT target STREQUAL talonex_ui)
      talonex_links_qt(${target} qt)
      if(qt)
        message(FATAL_ERROR "${target} links Qt: only the libraries of src/ui may (see docs/architecture.md)")
      endif()
    endif()
    string(REGEX REPLACE "^talonex_" "" layer ${target})
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(lib MATCHES "^talonex_(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST TALONEX_BELOW_${layer})
        message(FATAL_ERROR "${target} links ${lib}, which is not below it (see docs/architecture.md)")
      endif()
    endforeach()
  endforeach()
endfunction()
