# Warning set for the project's own targets.
function(arvelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ARVELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers (ARVELO_PCH): the Qt and standard headers most files of a target include,
# parsed once per target instead of once per file. A target lists only headers of the Qt modules
# it links. What a file uses it still includes itself: a build without them compiles too.
set(ARVELO_PCH_CORE <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <memory> <mutex>
    <optional> <vector> <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMetaType> <QMutex> <QObject>
    <QPointer> <QSettings> <QString> <QStringList> <QTimer> <QVariant>)
set(ARVELO_PCH_WIDGETS ${ARVELO_PCH_CORE} <QCheckBox> <QColor> <QComboBox> <QDialog> <QEvent>
    <QFontMetrics> <QHBoxLayout> <QLabel> <QLineEdit> <QMouseEvent> <QPaintEvent> <QPainter>
    <QPixmap> <QPushButton> <QSlider> <QStyle> <QVBoxLayout> <QWidget>)
set(ARVELO_PCH_TESTS ${ARVELO_PCH_WIDGETS} <QApplication> <QSignalSpy> <QTemporaryDir> <QTest>)

# A header compiled without its time stamp can come from the compiler cache.
function(arvelo_pch_without_timestamp target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# arvelo_precompile(target header...): the target's files start from those headers, compiled once.
function(arvelo_precompile target)
  if(NOT ARVELO_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  arvelo_pch_without_timestamp(${target})
endfunction()

# arvelo_reuse_precompiled(target from): the target's files start from the headers compiled for
# `from`, which must be compiled with the same options (an executable for executables).
function(arvelo_reuse_precompiled target from)
  if(ARVELO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    arvelo_pch_without_timestamp(${target})
  endif()
endfunction()

# The include root of a floor: symbolic links under the build tree to the floor's top-level source
# folders, so that "registry/DeviceMgr.h" is found only by those who link the floor.
function(arvelo_include_root target)
  set(_root ${CMAKE_BINARY_DIR}/floors/${target})
  file(MAKE_DIRECTORY ${_root})
  foreach(folder ${ARGN})
    string(REGEX REPLACE "/.*" "" _top ${folder})
    if(NOT IS_SYMLINK ${_root}/${_top})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_top} ${_root}/${_top} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()

# One floor of the program (cmake/ProgramFloors.cmake): a shared library of the program folder
# from the sources directly in the folders that cmake/floors.txt gives it (main.cpp aside),
# reachable through its include root only, linking the libraries of the floors it builds on.
function(arvelo_floor target)
  cmake_parse_arguments(F "" "" "PCH" ${ARGN})
  set(F_FOLDERS ${ARVELO_FLOOR_LIBRARY_FOLDERS_${target}})
  set(_floor ${ARVELO_LIBRARY_FLOOR_${target}})
  if(NOT _floor OR NOT F_FOLDERS)
    message(FATAL_ERROR "arvelo_floor(${target}): cmake/floors.txt names no floor of that library, or no "
                        "folder it builds (\"folder <path> <floor> library\")")
  endif()
  add_library(${target} SHARED)
  foreach(_below IN LISTS ARVELO_FLOOR_ON_${_floor})
    target_link_libraries(${target} PUBLIC ${ARVELO_FLOOR_LIBRARY_${_below}})
  endforeach()
  foreach(folder ${F_FOLDERS})
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
    target_sources(${target} PRIVATE ${_srcs})
  endforeach()
  arvelo_include_root(${target} ${F_FOLDERS})
  target_compile_definitions(${target} PUBLIC ARVELO_VENDOR_ID=${ARVELO_VENDOR_ID})
  # Calls inside the floor bind to its own functions without the loader's search; every symbol
  # it uses comes from a library it names (a floor above it is none of them).
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  arvelo_warnings(${target})
  if(F_PCH)
    arvelo_precompile(${target} ${F_PCH})
  endif()
endfunction()

# The options of the test code (the suites, their fixtures, the stand-ins), for the folder that
# calls this. The fuzzer's coverage hooks serve the code under test, which the libraries hold, so
# the test code goes without them (tests/fuzz takes them again). In the instrumented trees it is
# compiled without optimisation: it runs once per test, and optimising it took half of the whole
# build. The code under test keeps the optimisation of its own folders.
function(arvelo_test_code_options)
  if(ARVELO_FUZZ)
    add_compile_options(-fno-sanitize=fuzzer-no-link)
  endif()
  if(ARVELO_SANITIZE OR ARVELO_TSAN)
    add_compile_options(-O0)
  endif()
endfunction()

# A fixture several suites and screenshot programs share, compiled once:
#     arvelo_test_fixture(name SOURCES ... [LIBS ...])
function(arvelo_test_fixture name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${F_SOURCES})
  target_link_libraries(${name} PUBLIC arvelo_test_support ${F_LIBS})
  arvelo_warnings(${name})
endfunction()

# One Qt Test suite: arvelo_add_test(NAME name SOURCES ... [LIBS ...] [ENV ...] [TIMEOUT s] [NO_SUPPORT])
# NO_SUPPORT: the suite does not link the program's code (the driver installer's suites).
function(arvelo_add_test)
  cmake_parse_arguments(T "NO_SUPPORT" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_NO_SUPPORT)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Core Qt6::Test ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE arvelo_test_support ${T_LIBS})
    arvelo_reuse_precompiled(${T_NAME} arvelo_test_pch)
    # A suite's own classes are moc'ed into its source (#include "<name>.moc"): the file AUTOMOC
    # compiles for the rest is mostly empty, and loading the precompiled headers was its whole cost.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${T_NAME} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  target_link_libraries(${T_NAME} PRIVATE arvelo_test_own_home)
  arvelo_warnings(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh $<TARGET_FILE:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Qt Test's own watchdog (300 s unless told) would end a suite with a longer limit early; it is
  # set just under the suite's limit so it still prints the stacks of a hang before ctest kills it.
  math(EXPR _watchdogMs "(${T_TIMEOUT} - 10) * 1000")
  # COST: ctest starts the suites given the longest limits first; without times of its own from
  # an earlier run (a fresh clone) it would start them in the order they are listed.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${_watchdogMs};ARVELO_PROGRAM_DIR=${ARVELO_PROGRAM_DIR};ARVELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
endfunction()

# The suites that need a real X server run under ARVELO_ON_XSERVER "<Xvfb arguments>" when Xvfb
# is there: a server of their own, which takes a free display itself.
find_program(XVFB Xvfb)
if(XVFB)
  set(ARVELO_ON_XSERVER ${CMAKE_SOURCE_DIR}/tests/support/on-xserver.sh)
endif()

# A screenshot program run as a test: on a real X server of its own when there is Xvfb, else
# offscreen; the pictures go to the build tree's tests/screens, or [FOLDER f] below it.
# [TIMEOUT s], 300 unless given.
function(arvelo_add_screens target)
  cmake_parse_arguments(S "" "TIMEOUT;FOLDER" "" ${ARGN})
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 300)
  endif()
  set(_dir ${CMAKE_BINARY_DIR}/tests/screens)
  if(S_FOLDER)
    set(_dir ${_dir}/${S_FOLDER})
  endif()
  if(ARVELO_ON_XSERVER)
    add_test(NAME ${target} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh
             ${ARVELO_ON_XSERVER} "-screen 0 1600x1000x24" $<TARGET_FILE:${target}> ${_dir})
    set(_platform xcb)
  else()
    add_test(NAME ${target} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh $<TARGET_FILE:${target}> ${_dir})
    set(_platform offscreen)
  endif()
  set_tests_properties(${target} PROPERTIES TIMEOUT ${S_TIMEOUT} COST ${S_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${_platform};ARVELO_PROGRAM_DIR=${ARVELO_PROGRAM_DIR}")
endfunction()

# The floors and their folders (cmake/floors.txt), for arvelo_floor and the checks: the configure
# fails on a folder of the program that the table has no line for.
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)
