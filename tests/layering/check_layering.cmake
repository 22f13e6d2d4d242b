# Run with cmake -DLIB=... -DDEPS=a;b -P: succeeds when LIB may link DEPS, fails otherwise.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ZfLayers.cmake)
zf_check_layering(${LIB} ${DEPS})
