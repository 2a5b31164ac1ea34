# The host's tests: in-process tests of sdk_host (host_tests), the test
# plug-in library, and scenario runs of headless-host with expected outputs.
include(GoogleTest)
set(host_tests_dir ${PROJECT_SOURCE_DIR}/tests/host)

add_library(host_test_plugin SHARED ${host_tests_dir}/plugin/TestPlugin.cpp)
# A folder of its own: its res folder must not show beside the real plug-in.
set_target_properties(host_test_plugin PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/plugin
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/plugin)
target_link_libraries(host_test_plugin PRIVATE sdk_plugin)
# The drag calls go through the host layer's release wrappers.
target_include_directories(host_test_plugin PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_options(host_test_plugin PRIVATE "LINKER:-u,c4d_main")
valdo_plugin_exports(host_test_plugin)
add_custom_command(TARGET host_test_plugin POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_directory ${host_tests_dir}/plugin/res
                           $<TARGET_FILE_DIR:host_test_plugin>/res)

# Probe plug-ins, each run on its own scenarios in tests/host/probes/<name>/.
set(host_probes)
function(host_probe target source)
  add_library(${target} SHARED ${source})
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/probes
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/probes)
  target_link_libraries(${target} PRIVATE sdk_plugin)
  target_link_options(${target} PRIVATE "LINKER:-u,c4d_main")
  valdo_plugin_exports(${target})
  set(host_probes ${host_probes} ${target} PARENT_SCOPE)
endfunction()
host_probe(host_free_probe ${host_tests_dir}/plugin/FreeProbe.cpp)

# Libraries the host must refuse: one without c4d_main, one built against
# the other SDK release.
function(host_refused_library target source)
  add_library(${target} SHARED ${source})
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/refused
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/refused)
endfunction()
host_refused_library(host_test_no_entry ${host_tests_dir}/plugin/NoEntry.cpp)
if(HOST_SDK_RELEASE STREQUAL "older")
  sdk_plugin_library(sdk_plugin_other_release current)
else()
  sdk_plugin_library(sdk_plugin_other_release older)
endif()
host_refused_library(host_test_other_release ${host_tests_dir}/plugin/OtherRelease.cpp)
target_link_libraries(host_test_other_release PRIVATE sdk_plugin_other_release)
target_link_options(host_test_other_release PRIVATE "LINKER:-u,c4d_main")

file(GLOB sources CONFIGURE_DEPENDS ${host_tests_dir}/*.cpp)
add_executable(host_tests ${sources})
target_link_libraries(host_tests PRIVATE headless_scenario valdo_gtest_main)
target_include_directories(host_tests PRIVATE ${host_tests_dir}/plugin ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(host_tests PRIVATE
  HOST_TEST_RES_FOLDER="${host_tests_dir}/plugin"
  HOST_README="${PROJECT_SOURCE_DIR}/host/README.md"
  HOST_TEST_NO_ENTRY="$<TARGET_FILE:host_test_no_entry>"
  HOST_TEST_OTHER_RELEASE="$<TARGET_FILE:host_test_other_release>"
  HOST_TEST_PLUGIN="$<TARGET_FILE:host_test_plugin>"
  HOST_SCENARIOS="${host_tests_dir}/scenarios"
  HOST_PROGRAM_SCENARIOS="${PROJECT_SOURCE_DIR}/host/scenarios"
  HOST_FUZZ_DICT="${PROJECT_SOURCE_DIR}/tests/fuzz/host_scenario_fuzz.dict"
  HOST_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/host_scenario_fuzz")
add_dependencies(host_tests host_test_plugin headless-host host_test_no_entry
                 host_test_other_release)
if(CMAKE_CROSSCOMPILING)
  add_test(NAME host_tests COMMAND host_tests)
else()
  gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)
endif()

# Scenario runs: <name>.scn with <name>.out (stdout); a first line
# "# exit <code> <stderr text>" expects a failure.
set(run ${host_tests_dir}/RunScenario.cmake)
file(GLOB scenarios CONFIGURE_DEPENDS ${host_tests_dir}/scenarios/*.scn)
foreach(probe ${host_probes})
  file(GLOB probe_scenarios CONFIGURE_DEPENDS ${host_tests_dir}/probes/${probe}/*.scn)
  foreach(scn ${probe_scenarios})
    list(APPEND scenarios "${probe}=${scn}")
  endforeach()
endforeach()
foreach(entry ${scenarios})
  if(entry MATCHES "^([^=]+)=(.*)$")
    set(plugin ${CMAKE_MATCH_1})
    set(scn ${CMAKE_MATCH_2})
  else()
    set(plugin host_test_plugin)
    set(scn ${entry})
  endif()
  get_filename_component(name ${scn} NAME_WE)
  string(REGEX REPLACE "\\.scn$" ".out" expected ${scn})
  set(args -DHOST=$<TARGET_FILE:headless-host> -DPLUGIN=$<TARGET_FILE:${plugin}>
           -DSCENARIO=${scn} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR})
  # Every scenario compares its stdout, so that no flavour's output goes unchecked.
  if(NOT EXISTS ${expected})
    message(SEND_ERROR "${scn} has no expected output ${expected}")
  endif()
  list(APPEND args -DEXPECTED=${expected})
  file(STRINGS ${scn} first LIMIT_COUNT 1)
  if(first MATCHES "^# exit ([0-9]+) (.*)$")
    list(APPEND args -DCODE=${CMAKE_MATCH_1} "-DERROR=${CMAKE_MATCH_2}")
  endif()
  add_test(NAME host_scenario_${name} COMMAND ${CMAKE_COMMAND} ${args} -P ${run})
endforeach()

# The language reference: printed whole, exit 0.
add_test(NAME host_help COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:headless-host> --help)
set_tests_properties(host_help PROPERTIES PASS_REGULAR_EXPRESSION "Exit codes:.*Good to know:")

# Plug-in libraries export only their entry.
function(host_check_exports target)
  if(WIN32)
    set(tool -DOBJDUMP=${CMAKE_OBJDUMP})
  else()
    set(tool -DNM=${CMAKE_NM})
  endif()
  add_test(NAME ${target}_exports_only_entry
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> ${tool}
                   -P ${host_tests_dir}/CheckExports.cmake)
endfunction()
host_check_exports(host_test_plugin)
if(HOST_SDK_RELEASE STREQUAL "older")
  host_check_exports(quarn2020)
else()
  host_check_exports(valdomere)
endif()

# A plug-in that takes a thread scratch buffer in its entry, unloaded while the
# thread that called it still runs.
add_library(host_test_thread_probe SHARED ${host_tests_dir}/plugin/ThreadProbePlugin.cpp)
set_target_properties(host_test_thread_probe PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/probe
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host/probe)
target_link_libraries(host_test_thread_probe PRIVATE valdo_base valdo_allocator
                      valdo_allocator_new)
target_compile_definitions(host_tests PRIVATE
  HOST_TEST_THREAD_PROBE="$<TARGET_FILE:host_test_thread_probe>")
add_dependencies(host_tests host_test_thread_probe)
