# The product library in the headless host. Each scenario runs in a fresh
# copy of its folder under the build tree (RunInCopy.cmake): the default
# scenario of host/scenarios, and every tests/e2e/scenarios/<name>.scn with
# its expected stdout <name>.out. A scenario's "# obj <file> <vertices>
# <faces> <lines>" line pins the counts of the OBJ file it writes.
if(HOST_SDK_RELEASE STREQUAL "older")
  set(plugin quarn2020)
else()
  set(plugin valdomere)
endif()

# Under wine the product reads and writes its settings in the prefix's one
# profile folder (no test main sets a profile source there): those runs take
# turns, and each starts from no settings.
set(e2e_profile_glob "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(e2e_profile_glob "${CMAKE_BINARY_DIR}/wineprefix/drive_c/users/*/.Holmvane")
endif()
function(e2e_share_profile test)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK wine_profile)
  endif()
endfunction()

function(e2e_in_copy test folder scenario expected)
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:headless-host>
                   -DPLUGIN=$<TARGET_FILE:${plugin}> -DFOLDER=${folder}
                   -DCOPY=${CMAKE_CURRENT_BINARY_DIR}/e2e/${test} -DNAME=${scenario}
                   -DEXPECTED=${expected} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                   -DPROFILE_GLOB=${e2e_profile_glob} "-DEXTRA=${ARGN}"
                   -P ${PROJECT_SOURCE_DIR}/tests/e2e/RunInCopy.cmake)
  e2e_share_profile(${test})
endfunction()

# The house; a second process then opens the document it saved.
e2e_in_copy(e2e_default_scenario ${PROJECT_SOURCE_DIR}/host/scenarios default.scn
            ${PROJECT_SOURCE_DIR}/tests/e2e/default.out)
set_tests_properties(e2e_default_scenario PROPERTIES FIXTURES_SETUP house_doc)
e2e_in_copy(e2e_house_reload ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios house_reload.scn
            ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios/house_reload.out
            ${CMAKE_CURRENT_BINARY_DIR}/e2e/e2e_default_scenario/house.doc
            ${PROJECT_SOURCE_DIR}/host/scenarios/house-baseline.obj
            ${PROJECT_SOURCE_DIR}/host/scenarios/house-baseline.png)
set_tests_properties(e2e_house_reload PROPERTIES FIXTURES_REQUIRED house_doc)

file(GLOB e2e_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios/*.scn)
list(REMOVE_ITEM e2e_scenarios ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios/house_reload.scn)
foreach(scn ${e2e_scenarios})
  get_filename_component(name ${scn} NAME_WE)
  get_filename_component(file ${scn} NAME)
  e2e_in_copy(e2e_${name} ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios ${file}
              ${PROJECT_SOURCE_DIR}/tests/e2e/scenarios/${name}.out)
endforeach()

# The same plug-in beside a res folder answers the resource message with true.
add_test(NAME e2e_resources_beside_the_library
         COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:headless-host>
                 -DPLUGIN=$<TARGET_FILE:${plugin}>
                 -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/e2e_with_res
                 -DSCENARIO=${PROJECT_SOURCE_DIR}/tests/e2e/resources.scn
                 -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/e2e/resources.out
                 -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -DPROFILE_GLOB=${e2e_profile_glob}
                 -P ${PROJECT_SOURCE_DIR}/tests/e2e/RunBesideResources.cmake)
e2e_share_profile(e2e_resources_beside_the_library)
