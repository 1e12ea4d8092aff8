# Helpers shared by the subsystem folders. Every library globs the sources of
# its own folder (not its subfolders), so a new file needs no CMake change.

# talvoro_sources(<out-var>): the .cpp files of the current folder.
function(talvoro_sources out)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# talvoro_logic_library(<name> [DEPS <targets>...]): a static library without Qt.
# A folder with no sources yet gives an interface library.
function(talvoro_logic_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  talvoro_sources(srcs)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC fmt::fmt Threads::Threads ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE fmt::fmt Threads::Threads ${ARG_DEPS})
  endif()
endfunction()

# talvoro_ui_library(<name> [DEPS <targets>...]): a Qt Widgets library.
function(talvoro_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  talvoro_sources(srcs)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs} ${qrcs})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport fmt::fmt ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE Qt6::Widgets fmt::fmt ${ARG_DEPS})
  endif()
endfunction()

# talvoro_test(<name> [QT] [DEPS <targets>...]): one GoogleTest executable of the
# current folder's *.cpp. QT tests run under the offscreen platform; leak
# detection is off for them, since Qt keeps allocations until exit.
function(talvoro_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  talvoro_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  if(ARG_QT)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/common/QtTestMain.cpp)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TALVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TALVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE talvoro_platform_qt Qt6::Widgets Qt6::Test)
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # The timeout stops a hung test, not a slow one: on a loaded machine the
  # tests that run the program take many times their usual time.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
