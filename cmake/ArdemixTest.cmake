# ardemix_add_test(NAME <name> LABEL <model|cli|ui|content> SOURCES ... LIBS ...)
# One executable per test file group, registered with CTest under a label.
find_package(GTest REQUIRED)
function(ardemix_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ardemix_common ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL})
  if(T_LABEL STREQUAL "ui")
    # Widget tests share the screen-less platform and must not run side by side.
    # They read the school settings of tests/support/school-settings, never
    # the machine's: there the notebook shows its constants and model curves,
    # which most of its tests look at (the setting's own test sets its own).
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ARDEMIX_RUN_DIR=${ARDEMIX_RUN_DIR};XDG_CONFIG_DIRS=${PROJECT_SOURCE_DIR}/tests/support/school-settings")
  endif()
endfunction()
