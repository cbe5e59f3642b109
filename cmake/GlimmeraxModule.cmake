# glimmerax_module(<kind>/<library> [QT] [LIBS <targets...>])
#
# Declares one module library from the folder modules/<kind>/<library>: every
# .cpp there, linked with the common unit, built as bin/module/<library>.so
# (no "lib" prefix) with hidden visibility, so that only the interface's
# exports are visible. QT links Qt Widgets for modules that draw; PLATFORM links
# the platform library (key state, key names) found beside the program; AUDIO
# links the audio capture library found there too, MIDI the MIDI library; LIBS
# links further libraries (e.g. Qt6::Network).
#
# Test fixtures use the same rules with SOURCES, OUTPUT_DIR, DEFINITIONS and
# NO_INSTALL, so they are built exactly like shipped modules.
set(GX_MODULE_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/module_exports.map)

function(glimmerax_module path)
  cmake_parse_arguments(GXM "QT;PLATFORM;AUDIO;MIDI;NO_INSTALL" "OUTPUT_DIR" "SOURCES;DEFINITIONS;LIBS" ${ARGN})
  get_filename_component(lib ${path} NAME)
  if(GXM_SOURCES)
    set(sources ${GXM_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/*.cpp)
  endif()
  if(NOT GXM_OUTPUT_DIR)
    set(GXM_OUTPUT_DIR ${GX_MODULE_DIR})
  endif()
  add_library(${lib} MODULE ${sources})
  set_target_properties(${lib} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${GXM_OUTPUT_DIR})
  target_compile_definitions(${lib} PRIVATE GLIMMERAX_DECLARE_EXPORTS ${GXM_DEFINITIONS})
  target_link_libraries(${lib} PRIVATE gx_common)
  # Logic that several module libraries share, compiled into each.
  target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/modules/shared)
  # Only the interface's names leave the library (no C++ runtime symbols).
  target_link_options(${lib} PRIVATE -Wl,--version-script=${GX_MODULE_EXPORTS_MAP})
  set_property(TARGET ${lib} APPEND PROPERTY LINK_DEPENDS ${GX_MODULE_EXPORTS_MAP})
  if(NOT GLIMMERAX_SANITIZE)
    target_link_options(${lib} PRIVATE -Wl,-z,defs)
  endif()
  if(GXM_QT)
    target_link_libraries(${lib} PRIVATE Qt6::Widgets)
  endif()
  if(GXM_PLATFORM)
    target_link_libraries(${lib} PRIVATE glimmerax_platform)
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  endif()
  if(GXM_AUDIO)
    target_link_libraries(${lib} PRIVATE glimmerax_audio)
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  endif()
  if(GXM_MIDI)
    target_link_libraries(${lib} PRIVATE glimmerax_midi)
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  endif()
  if(GXM_LIBS)
    target_link_libraries(${lib} PRIVATE ${GXM_LIBS})
  endif()
  if(NOT GXM_NO_INSTALL)
    install(TARGETS ${lib} LIBRARY DESTINATION ${GX_INSTALL_DIR}/module)
    set_property(GLOBAL APPEND PROPERTY GLIMMERAX_MODULES ${lib})
  endif()
endfunction()

# glimmerax_module_part(<name> SOURCES <files...> [LIBS <targets...>])
#
# Code that several module libraries share, built once as a static library
# under the same rules (hidden visibility, Qt Widgets, the shared folder); a
# module takes it in with LIBS <name>.
function(glimmerax_module_part name)
  cmake_parse_arguments(GXP "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${GXP_SOURCES})
  set_target_properties(${name} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/modules/shared)
  target_link_libraries(${name} PUBLIC gx_common Qt6::Widgets ${GXP_LIBS})
endfunction()
