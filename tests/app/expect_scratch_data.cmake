# Runs BIN with ARGS twice for a player in HOME_DIR (made afresh) whose settings keep progress in
# DataDir and CloudDir folders of their own, and fails if a run touched the player's folders
# or left its temporary data folder behind. With JSON set, each run prints its line, whose
# balance must be what that run alone earned: the runs never pay into the player's coins.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/.config/highrise" "${HOME_DIR}/tmp")
file(WRITE "${HOME_DIR}/.config/highrise/settings.json"
  "{\"DataDir\": \"${HOME_DIR}/progress\", \"CloudDir\": \"${HOME_DIR}/sync\"}")
foreach(run 1 2)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${HOME_DIR} --unset=XDG_DATA_HOME
      --unset=XDG_CONFIG_HOME --unset=HIGHRISE_DATA_DIR --unset=HIGHRISE_CLOUD_DIR
      TMPDIR=${HOME_DIR}/tmp ${ENV} ${BIN} ${ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run}: exit code ${code}: ${err}")
  endif()
  foreach(folder progress sync .local/share/highrise)
    if(EXISTS "${HOME_DIR}/${folder}")
      message(FATAL_ERROR "run ${run} wrote the player's ${folder}")
    endif()
  endforeach()
  file(GLOB left "${HOME_DIR}/tmp/highrise-*")
  if(left)
    message(FATAL_ERROR "run ${run} left ${left} behind")
  endif()
  if(JSON)
    string(JSON coins GET "${out}" coins)
    string(JSON balance GET "${out}" balance)
    if(NOT coins GREATER 0 OR NOT balance EQUAL coins)
      message(FATAL_ERROR "run ${run} earned ${coins} and ended on a balance of ${balance}")
    endif()
  endif()
endforeach()
