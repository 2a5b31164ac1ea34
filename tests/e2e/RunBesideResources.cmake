# Puts the plug-in library into FOLDER beside an empty res folder (a hard link,
# or a copy where none can be made), then runs the scenario against it there.
#   -DFOLDER=<scratch folder> and the arguments of RunScenario.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/res)
get_filename_component(name ${PLUGIN} NAME)
file(CREATE_LINK ${PLUGIN} ${FOLDER}/${name} COPY_ON_ERROR)
set(PLUGIN ${FOLDER}/${name})
include(${CMAKE_CURRENT_LIST_DIR}/../host/RunScenario.cmake)
