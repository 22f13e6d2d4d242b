# The engine's layers, low to high. Each source folder is one static library that links only
# libraries of lower layers, and sees only its own folder's headers and those of the
# libraries it links: a wrong include fails to compile and a wrong link fails to configure.
set(ZF_LAYER_zf_math 0)
set(ZF_LAYER_zf_files 0)
set(ZF_LAYER_zf_graph 1)
set(ZF_LAYER_zf_bitmap 2)
set(ZF_LAYER_zf_mesh 2)
set(ZF_LAYER_zf_spline 2)
set(ZF_LAYER_zf_render 3)
set(ZF_LAYER_zf_scene 4)
set(ZF_LAYER_zf_project 5)
set(ZF_LAYER_zf_platform 6)
set(ZF_LAYER_zf_playback 7)
set(ZF_LAYER_zf_shell 8)

# Fails unless every zf_ library in ARGN lies in a lower layer than `lib`. Libraries of other
# projects (no layer) may be linked anywhere.
function(zf_check_layering lib)
    if(NOT DEFINED ZF_LAYER_${lib})
        message(FATAL_ERROR "${lib} has no layer: add it to cmake/ZfLayers.cmake")
    endif()
    foreach(dep IN LISTS ARGN)
        if(DEFINED ZF_LAYER_${dep} AND NOT ZF_LAYER_${dep} LESS ZF_LAYER_${lib})
            message(FATAL_ERROR "${lib} (layer ${ZF_LAYER_${lib}}) may not link ${dep} (layer ${ZF_LAYER_${dep}}): "
                                "libraries link only the layers below them")
        endif()
    endforeach()
endfunction()

# zf_layer_library(NAME FOLDER [RECURSE] [EXCLUDE regex...] [LINKS zf_libs...] [EXTERNAL libs...])
function(zf_layer_library lib folder)
    cmake_parse_arguments(L "RECURSE" "" "EXCLUDE;LINKS;EXTERNAL" ${ARGN})
    zf_check_layering(${lib} ${L_LINKS})
    if(L_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    endif()
    foreach(pattern IN LISTS L_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    add_library(${lib} STATIC ${sources})

    # An include root holding nothing but this folder.
    set(root ${CMAKE_BINARY_DIR}/include/${lib})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${lib} PUBLIC ${root})
    target_link_libraries(${lib} PUBLIC ${L_LINKS} ${L_EXTERNAL})
endfunction()
