# Fails when a C++ file of the project differs from .clang-format.
#   cmake -DSOURCE_DIR=<root> -DCLANG_FORMAT=<program> -P format_check.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found when the build was configured; scripts/deps "
                      "installs it")
endif()

set(folders app engine game tests bench fuzz)
find_package(Git QUIET)
set(files "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} ls-files -- ${folders}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE git_status
                  OUTPUT_VARIABLE tracked ERROR_QUIET)
  if(git_status EQUAL 0)
    string(REPLACE "\n" ";" tracked "${tracked}")
    foreach(file ${tracked})
      if(file MATCHES "\\.(h|cpp)$")
        list(APPEND files ${file})
      endif()
    endforeach()
  endif()
endif()
if(NOT files)
  # Not a git checkout (a source archive): every C++ file of those folders.
  foreach(folder ${folders})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
         ${SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
endif()
if(NOT files)
  message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${report}\nThese files differ from .clang-format; run clang-format -i on them.")
endif()
list(LENGTH files count)
message(STATUS "${count} files follow .clang-format")
