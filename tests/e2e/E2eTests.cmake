# The default scenario against the real plug-in library.
if(HOST_SDK_RELEASE STREQUAL "older")
  set(plugin quarn2020)
else()
  set(plugin valdomere)
endif()
add_test(NAME e2e_default_scenario
         COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:headless-host>
                 -DPLUGIN=$<TARGET_FILE:${plugin}>
                 -DSCENARIO=${PROJECT_SOURCE_DIR}/host/scenarios/default.scn
                 -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/e2e/default.out
                 -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${PROJECT_SOURCE_DIR}/tests/host/RunScenario.cmake)

# The same plug-in beside a res folder answers the resource message with true.
add_test(NAME e2e_resources_beside_the_library
         COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:headless-host>
                 -DPLUGIN=$<TARGET_FILE:${plugin}>
                 -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/e2e_with_res
                 -DSCENARIO=${PROJECT_SOURCE_DIR}/tests/e2e/resources.scn
                 -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/e2e/resources.out
                 -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${PROJECT_SOURCE_DIR}/tests/e2e/RunBesideResources.cmake)
