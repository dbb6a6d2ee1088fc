# Runs BIN with ARGS and fails unless it exits with EXPECT and prints a message and the usage.
execute_process(COMMAND ${BIN} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL EXPECT)
  message(FATAL_ERROR "exit code ${code}, wanted ${EXPECT}")
endif()
if(NOT err MATCHES "highrise: .*usage: highrise")
  message(FATAL_ERROR "no one-line error and usage on stderr: ${err}")
endif()
