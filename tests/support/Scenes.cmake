# The shared physics scenes, used by the physics tests and the physics benchmark.
if(NOT TARGET test_scenes)
    add_library(test_scenes STATIC "${CMAKE_CURRENT_LIST_DIR}/Scenes.cpp")
    target_include_directories(test_scenes PUBLIC "${PROJECT_SOURCE_DIR}/tests")
    target_compile_options(test_scenes PRIVATE ${FULCRIX_STRICT_FP})
    target_link_libraries(test_scenes PUBLIC physics)
endif()
