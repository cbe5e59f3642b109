# glimmerax_module(<kind>/<library> [QT])
#
# Declares one module library from the folder modules/<kind>/<library>: every
# .cpp there, linked with the common unit, built as bin/module/<library>.so
# (no "lib" prefix) with hidden visibility, so that only the interface's
# exports are visible. QT links Qt Widgets for modules that draw.
function(glimmerax_module path)
  cmake_parse_arguments(GXM "QT" "" "" ${ARGN})
  get_filename_component(lib ${path} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/*.cpp)
  add_library(${lib} MODULE ${sources})
  set_target_properties(${lib} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${GX_MODULE_DIR})
  target_compile_definitions(${lib} PRIVATE GLIMMERAX_DECLARE_EXPORTS)
  target_link_libraries(${lib} PRIVATE gx_common)
  if(NOT GLIMMERAX_SANITIZE)
    target_link_options(${lib} PRIVATE -Wl,-z,defs)
  endif()
  if(GXM_QT)
    target_link_libraries(${lib} PRIVATE Qt6::Widgets)
  endif()
  install(TARGETS ${lib} LIBRARY DESTINATION ${GX_INSTALL_DIR}/module)
  set_property(GLOBAL APPEND PROPERTY GLIMMERAX_MODULES ${lib})
endfunction()
