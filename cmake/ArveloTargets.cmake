# Warning set for the project's own targets.
function(arvelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ARVELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Collects the sources of one folder of the program into arvelo_core.
function(arvelo_core_folder folder)
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER _srcs EXCLUDE REGEX "/(main|LogSetup)\\.(cpp|h)$")
  target_sources(arvelo_core PRIVATE ${_srcs})
endfunction()

# One Qt Test suite: arvelo_add_test(NAME name SOURCES ... [LIBS ...] [ENV ...] [TIMEOUT s])
function(arvelo_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE arvelo_test_support ${T_LIBS})
  arvelo_warnings(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh $<TARGET_FILE:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ARVELO_PROGRAM_DIR=${ARVELO_PROGRAM_DIR};ARVELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
endfunction()
