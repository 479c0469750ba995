function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor
    -Woverloaded-virtual)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# VELMORA_PCH: the Qt and standard headers nearly every library file includes, parsed once per
# build instead of once per file. Making one costs as much as several files, so each kind is made
# once, by a target of its own, and the larger libraries reuse it (GCC refuses a header made with
# other flags: -Winvalid-pch, an error under VELMORA_WERROR). Not the test programs: loading the
# header with GoogleTest in it cost them about what it saved (docs/performance.md).
set(VELMORA_PCH_CORE <QByteArray> <QList> <QObject> <QString> <QStringList> <QVariant>
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <vector>)
set(VELMORA_PCH_WIDGETS ${VELMORA_PCH_CORE} <QApplication> <QKeyEvent> <QLabel> <QPainter> <QPointer>
  <QVBoxLayout> <QWidget>)
set(VELMORA_PCH_MIN_SOURCES 6)

# True when target reaches Qt Widgets through its links (the libraries of a cycle are seen once).
function(velmora_reaches_widgets target result)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT current MATCHES "^velmora_" OR NOT TARGET ${current})
      continue()
    endif()
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^velmora_|^Qt6::Widgets$")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# The library that makes the precompiled header of a kind.
function(velmora_pch_maker kind)
  set(source "${PROJECT_BINARY_DIR}/pch/${kind}.cpp")
  file(WRITE "${source}" "")
  add_library(velmora_pch_${kind} STATIC EXCLUDE_FROM_ALL "${source}")
  if(kind STREQUAL "WIDGETS")
    target_link_libraries(velmora_pch_${kind} PRIVATE Qt6::Widgets)
  else()
    target_link_libraries(velmora_pch_${kind} PRIVATE Qt6::Core)
  endif()
  velmora_warnings(velmora_pch_${kind})
  target_precompile_headers(velmora_pch_${kind} PRIVATE ${VELMORA_PCH_${kind}})
endfunction()

function(velmora_precompile target kind)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL VELMORA_PCH_MIN_SOURCES)
    if(NOT TARGET velmora_pch_${kind})
      velmora_pch_maker(${kind})
    endif()
    target_precompile_headers(${target} REUSE_FROM velmora_pch_${kind})
  endif()
endfunction()

# A library's headers depend on what it links, known once every folder is in: decided at the end.
function(velmora_precompile_libraries)
  if(NOT VELMORA_PCH)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY VELMORA_LIBRARIES)
  foreach(library IN LISTS libraries)
    velmora_reaches_widgets(${library} widgets)
    if(widgets)
      velmora_precompile(${library} WIDGETS)
    else()
      velmora_precompile(${library} CORE)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL velmora_precompile_libraries)

# AUTOMOC only for a target whose files declare a meta-object class: elsewhere its scan is a step
# of its own that waits for every library the target links before the target may compile. Decided
# when CMake configures, which a new source file makes it do; a first Q_OBJECT in an old file of such
# a folder wants `cmake --preset ...` run again.
function(velmora_automoc target)
  get_target_property(files ${target} SOURCES)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(declarations)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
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
  velmora_automoc(${name})
  velmora_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES ${name})
  velmora_unity(${name} libraries)
endfunction()

# VELMORA_UNITY: a target's files compiled in batches, one translation unit each, so that the Qt,
# GoogleTest and project headers are parsed once a batch instead of once a file (a fifth of the
# compile time of a clean build). Names private to a file must therefore differ within its folder.
function(velmora_unity target kind)
  if(VELMORA_UNITY STREQUAL "ON" OR VELMORA_UNITY STREQUAL kind)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
    # GCC takes every file of a batch for a header and warns of a class whose base is private to its
    # file (every test fixture in an unnamed namespace), which only holds for real headers.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

include(GoogleTest)

# Where each CTest run keeps what its tests share, the PostgreSQL test server and the sites made
# once, in a directory of its own (tests/support makes and removes it).
set(VELMORA_TEST_RUNS "${PROJECT_BINARY_DIR}/test-runs")

# velmora_folder_test(NAME [GUI|HEADLESS_GUI] DEPS ... LABELS ...): one GoogleTest executable per test
# folder, from every .cpp in it, linked with the shared test support (its main included); GUI
# folders also get its application object, HEADLESS_GUI (engine) folders a Qt Gui one without
# widgets.
# Every test case is a CTest entry of its own (NAME.Suite.Case), listed when ctest first runs it.
function(velmora_folder_test name)
  cmake_parse_arguments(ARG "GUI;HEADLESS_GUI" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${sources} ${headers})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_test_support)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velmora_test_gui)
  elseif(ARG_HEADLESS_GUI)
    target_link_libraries(${name} PRIVATE velmora_test_headless_gui)
  endif()
  if(ARG_DEPS MATCHES "velmora_(core|orders|rooms|catalog|clients|reporting)_windows|velmora_app")
    target_link_libraries(${name} PRIVATE velmora_test_windows)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  # For the files of the source tree a test checks (shipped data, documents).
  target_compile_definitions(${name} PRIVATE VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  velmora_automoc(${name})
  velmora_warnings(${name})
  # The test programs drive the optimised libraries; built unoptimised with line tables only, they
  # compile in about half the time and still give a backtrace with lines.
  target_compile_options(${name} PRIVATE -O0 -g1)
  velmora_unity(${name} tests)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "VELMORA_TEST_RUNS=set:${VELMORA_TEST_RUNS}"
    FIXTURES_REQUIRED velmora_pg TIMEOUT 900)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()

# For the layering test: each headless library (the headless platform, the component library's
# data and tables, every engine and tables library), and "widgets" behind it when its links reach
# Qt Widgets. Known once every folder is in: written at the end.
set(VELMORA_LAYER_LINKS "${PROJECT_BINARY_DIR}/layering/headless-links.txt")
function(velmora_write_layer_links)
  get_property(libraries GLOBAL PROPERTY VELMORA_LIBRARIES)
  set(text "")
  foreach(library IN LISTS libraries)
    if(library MATCHES "^velmora_(base|os|db|sheet|report|components_data|kit|.*_engine|.*_tables)$")
      velmora_reaches_widgets(${library} widgets)
      if(widgets)
        string(APPEND text "${library} widgets\n")
      else()
        string(APPEND text "${library} headless\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${VELMORA_LAYER_LINKS}" "${text}")
endfunction()
cmake_language(DEFER CALL velmora_write_layer_links)
