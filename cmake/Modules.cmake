# One static library per module under src/. The DEPS given here are the layer
# graph; tools/check_layers.sh reads the same valdo_module() calls.
set(VALDO_MODULES "" CACHE INTERNAL "")

function(valdo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target valdo_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # The plug-in's own code reports errors as results and never throws.
    target_compile_options(${target} PRIVATE -fno-exceptions)
    foreach(dep ${ARG_DEPS})
      # A module without sources yet passes its own dependencies on: the
      # plug-in links every archive whole once, which a library reached
      # through an interface target would repeat.
      get_target_property(type valdo_${dep} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(inner valdo_${dep} INTERFACE_LINK_LIBRARIES)
        target_link_libraries(${target} PUBLIC ${inner})
      else()
        target_link_libraries(${target} PUBLIC valdo_${dep})
      endif()
    endforeach()
    target_link_libraries(${target} PUBLIC valdo_allocator)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    foreach(dep ${ARG_DEPS})
      target_link_libraries(${target} INTERFACE valdo_${dep})
    endforeach()
    target_link_libraries(${target} INTERFACE valdo_allocator)
  endif()
  set(VALDO_MODULES ${VALDO_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# The tests that start threads, per module; the tsan flavour registers only
# these (every test of scene_tests), under the label "threads".
set(VALDO_THREAD_TESTS_base "DecimalPoint.ThreadsFormatTogether:SMBuffTest.ManyThreadsEndingTogetherDestroyTheirOwnBuffers")
set(VALDO_THREAD_TESTS_geom "SegFootPoints.ThreadsMatchSingleThreadRuns:BSeg3.ElevationOnManyThreadsAtOnce:LenArc.TablesBuildOnManyThreadsAtOnce:SegDraw.TessellateOnThreads")
set(VALDO_THREAD_TESTS_element "CurvePick.FourThreadsGiveTheRecordsOfOne:PickStore.*")
set(VALDO_THREAD_TESTS_surface "RationalEval.ThreadsEvaluatingOneSurfaceAgreeBitForBit:RationalConstructions.TwoThreadsGiveTheSingleThreadResults:SurTreeTest.KeptOrientedBoxesAreThoseOfTheCurrentBuild:SurTreeTest.SpansMadeByQueriesOnSeveralThreadsAreThoseOfOneThread")
set(VALDO_THREAD_TESTS_model "NurbsCacheIds.CachesMadeOnSeveralThreadsNeverShareAnId:FreezeDriver.TwoThreadsGiveTheResultsOfOneAfterTheOther:TopoScratch.ComesEmptyKeepsStorageAndIsPerThread:LabelEdgeChains.ShortThreadsLabelAlikeAndEndCleanly")
set(VALDO_THREAD_TESTS_options "ToolEnums.CreateModeTableIsOneTableForEveryThread")
set(VALDO_THREAD_TESTS_ops "BoolThreads.TwoThreadsMatchOne:OffsetEdgNurbs.ThreadsGiveTheSequentialResults:RoundEdgNurbs.TwoThreadsRebuildAlike:CurveOffsetThreads.TwoThreadsGiveWhatOneGives:OffsetTrim.TwoThreadsMatchOneBitForBit")
set(VALDO_THREAD_TESTS_scene "*")

# A GoogleTest executable per module: tests/<module>/*.cpp -> <module>_tests.
function(valdo_test_module name)
  # OWN_MAIN: the folder has its own main() (for a global test environment).
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  if(ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE valdo_gtest)
  else()
    target_link_libraries(${target} PRIVATE valdo_gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE valdo_${name} ${ARG_LIBS} valdo_allocator_new)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(VALDO_TSAN)
    if(DEFINED VALDO_THREAD_TESTS_${name})
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${VALDO_THREAD_TESTS_${name}}"
                           PROPERTIES LABELS threads)
    endif()
  elseif(CMAKE_CROSSCOMPILING)
    # One wine start per executable; per-test discovery would start wine hundreds of times.
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
