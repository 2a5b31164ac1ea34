# Copies the plug-in library into FOLDER beside an empty res folder, then runs
# the scenario against that copy.
#   -DFOLDER=<scratch folder> and the arguments of RunScenario.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/res)
file(COPY ${PLUGIN} DESTINATION ${FOLDER})
get_filename_component(name ${PLUGIN} NAME)
set(PLUGIN ${FOLDER}/${name})
include(${CMAKE_CURRENT_LIST_DIR}/../host/RunScenario.cmake)
