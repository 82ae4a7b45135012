# Fails when a source file of the tree is not formatted as the checked-in .clang-format says.
# Called by the SourceFormat test: cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P CheckFormat.cmake
set(folders shell device channels recording graph remote mainwnd cli tools fuzz tests)
set(files)
foreach(folder ${folders})
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND files ${found})
endforeach()
list(LENGTH files count)
if(count LESS 300)
    message(FATAL_ERROR "Only ${count} source files below ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Not formatted (run clang-format -i on these files):\n${problems}")
endif()
