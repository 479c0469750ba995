function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor
    -Woverloaded-virtual)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# velmora_folder_library(NAME [FOLDERS ...] DEPS ...): the folder's one static library, from every
# .cpp in it, or in each of the FOLDERS below it when given (a folder split into families).
function(velmora_folder_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ".")
  endif()
  set(sources "")
  set(headers "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    file(GLOB folder_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
  endforeach()
  if(NOT sources)
    # A folder of headers only (or one still being written) still configures.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  velmora_warnings(${name})
endfunction()

include(GoogleTest)

# Where the run's shared PostgreSQL test server is recorded (tests/support starts and stops it).
set(VELMORA_TEST_PG_STATE "${PROJECT_BINARY_DIR}/pg-test-server.state")

# velmora_folder_test(NAME [GUI] DEPS ... LABELS ...): one GoogleTest executable per test folder, from
# every .cpp in it, linked with the shared test support (its main included); GUI folders also get
# its application object.
# Every test case is a CTest entry of its own (NAME.Suite.Case), listed when ctest first runs it.
function(velmora_folder_test name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${sources} ${headers})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_test_support)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velmora_test_gui)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  # For the files of the source tree a test checks (shipped data, documents).
  target_compile_definitions(${name} PRIVATE VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  velmora_warnings(${name})
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "VELMORA_TEST_PG_SERVER=set:${VELMORA_TEST_PG_STATE}"
    FIXTURES_REQUIRED velmora_pg TIMEOUT 900)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()
