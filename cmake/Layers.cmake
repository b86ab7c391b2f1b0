# The layers and the arrows between them, written here and nowhere else: for each fence, the
# folder its code lives in, then the folders that code may include. gorak_fence gives a library
# an include root that holds links to exactly these folders (never the source root), so an include
# across any other arrow does not compile; tests/layering checks every include of every folder
# against the same table, and plants a forbidden include for each fence to show that both catch
# it. docs/architecture.md draws the table.
#
# Arrows point down only: engine at the bottom, then the shared core (plugin), the window kit
# (gui) and the bitmaps (resources) beside it, the editor above them, the formats on top; the
# tools see the formats' binary interfaces and nothing of the plug-in's code.
set(GORAK_FENCES engine core gui resources editor vst_abi vst lv2 lv2_ui host lv2host)
set(GORAK_FENCE_engine    engine)
set(GORAK_FENCE_core      plugin engine)
set(GORAK_FENCE_gui       gui)
set(GORAK_FENCE_resources resources)
set(GORAK_FENCE_editor    editor plugin engine gui resources)
set(GORAK_FENCE_vst_abi   vst)
set(GORAK_FENCE_vst       vst plugin engine editor gui resources)
set(GORAK_FENCE_lv2       lv2 plugin engine)
set(GORAK_FENCE_lv2_ui    lv2 plugin engine editor gui resources)
set(GORAK_FENCE_host      tools/host vst gui)
set(GORAK_FENCE_lv2host   tools/lv2host tools/host lv2 plugin engine vst gui)

# Every folder that holds fenced code, and one header of each, which the layering tests include
# from where it may not be included.
set(GORAK_LAYER_FOLDERS engine plugin gui resources editor vst lv2 tools/host tools/lv2host)
set(GORAK_LAYER_HEADER_engine        engine/SoundEngine.h)
set(GORAK_LAYER_HEADER_plugin        plugin/SynthCore.h)
set(GORAK_LAYER_HEADER_gui           gui/Frame.h)
set(GORAK_LAYER_HEADER_resources     resources/BitmapResources.h)
set(GORAK_LAYER_HEADER_editor        editor/SynthEditor.h)
set(GORAK_LAYER_HEADER_vst           vst/VstAbi.h)
set(GORAK_LAYER_HEADER_lv2           lv2/Lv2Names.h)
set(GORAK_LAYER_HEADER_tools/host    tools/host/CommandLine.h)
set(GORAK_LAYER_HEADER_tools/lv2host tools/lv2host/Commands.h)

set(GORAK_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# The include root of a fence: a folder of links, one per folder the fence names.
function(gorak_fence_root fence result)
  set(root ${GORAK_INCLUDE_ROOTS}/${fence})
  if(NOT EXISTS ${root})
    foreach(folder IN LISTS GORAK_FENCE_${fence})
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
  endif()
  set(${result} ${root} PARENT_SCOPE)
endfunction()

# Fences a target: its include path is the fence's root; what it links adds only the roots of
# libraries it may use.
function(gorak_fence target fence)
  if(NOT DEFINED GORAK_FENCE_${fence})
    message(FATAL_ERROR "no fence named ${fence}")
  endif()
  gorak_fence_root(${fence} root)
  # For the layering tests, which check every fenced target's whole include path.
  set_property(TARGET ${target} PROPERTY GORAK_FENCE ${fence})
  set_property(GLOBAL APPEND PROPERTY GORAK_FENCED_TARGETS ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The folders that code in folder may include: the folder's own fences together (the lv2 folder
# holds the plug-in and its UI, each fenced apart).
function(gorak_folder_may_use folder result)
  set(allowed "")
  foreach(fence IN LISTS GORAK_FENCES)
    list(GET GORAK_FENCE_${fence} 0 home)
    if(home STREQUAL folder)
      list(APPEND allowed ${GORAK_FENCE_${fence}})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(${result} ${allowed} PARENT_SCOPE)
endfunction()
