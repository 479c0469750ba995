# Checks the layers of the program's sources: every #include "..." against the folders its folder
# may include, every engine folder for Qt Widgets headers, and every headless library for a link
# that reaches Qt Widgets. Run as:
#   cmake -DSOURCE_DIR=<repository> -DWIDGET_HEADER_DIRS=<dirs> -DLINKS_FILE=<file> -P CheckLayers.cmake
#
# A business folder (core, orders, ..., and each program under utilities/) is three layers: tables/
# (declarations), engine/ (headless rules) and windows/ (the forms). Below them sit platform/ and
# the component library, whose data/ and tables/ are headless too. app/ and a program's program/
# folder sit on top and may include anything.

cmake_minimum_required(VERSION 3.25)

set(platform platform/base platform/os platform/db platform/sheet platform/ui platform/spell
  platform/mail platform/report platform/preview)
set(headless_platform platform/base platform/os platform/db platform/sheet platform/report)

# The business folders: every top folder with a tables/, engine/ or windows/ folder, and every program
# below utilities/ with one.
set(businesses "")
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*" "${SOURCE_DIR}/utilities/*")
list(REMOVE_ITEM tops platform components tests bench build app cmake data docs scripts)
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${SOURCE_DIR}/${top}/engine" OR IS_DIRECTORY "${SOURCE_DIR}/${top}/windows"
     OR IS_DIRECTORY "${SOURCE_DIR}/${top}/tables")
    list(APPEND businesses "${top}")
  endif()
endforeach()
# The subsystems a business folder may use besides its own: core is used by all and uses none;
# a program below utilities/ uses the subsystems but no subsystem uses it.
set(subsystems "")
foreach(business IN LISTS businesses)
  if(NOT business MATCHES "^utilities/" AND NOT business STREQUAL "core")
    list(APPEND subsystems "${business}")
  endif()
endforeach()

# folder -> the folders its files may include
set(allowed_platform/base  platform/base)
set(allowed_platform/os    platform/base platform/os)
set(allowed_platform/db    platform/base platform/os platform/db)
set(allowed_platform/sheet platform/base platform/os platform/sheet)
set(allowed_platform/ui    platform/base platform/os platform/ui)
set(allowed_platform/spell platform/base platform/os platform/ui platform/spell)
set(allowed_platform/mail  platform/base platform/os platform/mail)
set(allowed_platform/report platform/base platform/os platform/db platform/report)
set(allowed_platform/preview platform/base platform/os platform/report platform/preview)
set(allowed_components/data ${headless_platform} components/data)
set(allowed_components/tables ${headless_platform} components/tables)
set(allowed_components ${platform} components/data components/tables components)
set(headless_folders components/data components/tables)
foreach(business IN LISTS businesses)
  if(business STREQUAL "core")
    set(uses "")
  elseif(business MATCHES "^utilities/")
    set(uses core ${subsystems})
  else()
    set(uses core ${subsystems})
    list(REMOVE_ITEM uses "${business}")
  endif()
  set(engines "")
  set(windows "")
  set(tables "")
  foreach(used IN LISTS uses)
    list(APPEND engines "${used}/engine")
    list(APPEND windows "${used}/windows")
    list(APPEND tables "${used}/tables")
  endforeach()
  set(allowed_${business}/tables ${headless_platform} components/tables core/tables "${business}/tables")
  set(allowed_${business}/engine ${headless_platform} components/data components/tables ${engines} ${tables}
    "${business}/engine" "${business}/tables")
  set(allowed_${business}/windows ${platform} components/data components/tables components ${engines} ${tables}
    ${windows} "${business}/engine" "${business}/tables" "${business}/windows")
  list(APPEND headless_folders "${business}/tables" "${business}/engine")
endforeach()
# Reprinta prints archives without the data or a database: the platform and its own folders only,
# its program included.
set(reprinta utilities/reprinta)
set(allowed_${reprinta}/engine ${headless_platform} ${reprinta}/engine)
set(allowed_${reprinta}/windows ${platform} ${reprinta}/engine ${reprinta}/windows)
set(allowed_${reprinta}/program ${platform} ${reprinta}/engine ${reprinta}/windows)
# The install kit is headless and stands on the platform alone; the installers' programs use it.
set(allowed_installers/kit ${headless_platform} installers/kit)
list(APPEND headless_folders installers/kit)
# The kit's windows (dialogs/) stand on the kit and the platform's widgets.
set(allowed_installers/kit/dialogs ${platform} installers/kit installers/kit/dialogs)

# Known breaches, as "file -> included file", still to be removed: the schema assembles every
# subsystem's tables until the subsystems register them through a start-up hook. Empty this list
# as they go; an entry that no longer occurs fails the check too, so the list cannot go stale.
set(known_breaches
  "core/tables/velSchema.cpp -> orders/tables/velOrderTables.h"
  "core/tables/velSchema.cpp -> clients/tables/velClientTables.h"
  "core/tables/velSchema.cpp -> catalog/tables/velCatalogTables.h"
  "core/tables/velSchema.cpp -> rooms/tables/velRoomTables.h"
  "core/tables/velSchema.cpp -> receivables/tables/velReceivableTables.h"
  "core/tables/velSchema.cpp -> reporting/tables/velReportTables.h")

# The layer a path lies in: a platform folder, the component library's data, tables or widget
# side, a business folder's tables, engine or windows, or "" for the folders on top.
function(folder_of path out)
  set(result "")
  if(path MATCHES "^(platform/[^/]+)/")
    set(result "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^utilities/reprinta/program/")
    set(result "utilities/reprinta/program")
  elseif(path MATCHES "^installers/kit/dialogs/")
    set(result "installers/kit/dialogs")
  elseif(path MATCHES "^installers/kit/")
    set(result "installers/kit")
  elseif(path MATCHES "^components/(data|tables)/")
    set(result "components/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^components/")
    set(result "components")
  else()
    foreach(business IN LISTS businesses)
      if(path MATCHES "^${business}/(tables|engine|windows)/")
        set(result "${business}/${CMAKE_MATCH_1}")
        break()
      elseif(path MATCHES "^${business}/[^/]+$")
        set(result "${business}/loose")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The names of Qt's widget and printing headers, which no headless folder may include.
string(REPLACE "|" ";" WIDGET_HEADER_DIRS "${WIDGET_HEADER_DIRS}")
set(widget_headers "")
foreach(dir IN LISTS WIDGET_HEADER_DIRS)
  file(GLOB names RELATIVE "${dir}" "${dir}/*")
  get_filename_component(module "${dir}" NAME)
  list(APPEND widget_headers ${names} "${module}")
endforeach()

set(breaches "")
set(seen_known "")

# A folder of sources that is none of these (a new subsystem or program laid out flat) has no
# layers to check: it must get its tables/, engine/ and windows/ first.
foreach(top IN LISTS tops)
  if(top IN_LIST businesses OR top STREQUAL "utilities" OR top STREQUAL "installers"
     OR NOT IS_DIRECTORY "${SOURCE_DIR}/${top}")
    continue()
  endif()
  file(GLOB_RECURSE loose RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.cpp")
  if(loose)
    list(GET loose 0 first)
    list(APPEND breaches "${top}/ holds sources (${first}) outside tables/, engine/ and windows/")
  endif()
endforeach()
set(checked_roots platform components installers/kit ${businesses})
foreach(root IN LISTS checked_roots)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.cpp")
  foreach(source IN LISTS sources)
    folder_of("${source}" folder)
    if(folder STREQUAL "")
      continue()   # a program's main, on top
    endif()
    if(folder MATCHES "/loose$")
      list(APPEND breaches "${source} lies outside its folder's tables/, engine/ and windows/")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included "${line}")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<")
        if(folder IN_LIST headless_folders)
          string(REGEX REPLACE "^.*/" "" name "${included}")
          string(REGEX REPLACE "/.*$" "" module "${included}")
          if(name IN_LIST widget_headers OR module IN_LIST widget_headers)
            list(APPEND breaches "${source} -> <${included}> (a headless folder includes a widget header)")
          endif()
        endif()
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue()   # a moc output
      endif()
      folder_of("${included}" target)
      if(target IN_LIST allowed_${folder})
        continue()
      endif()
      set(entry "${source} -> ${included}")
      if(entry IN_LIST known_breaches)
        list(APPEND seen_known "${entry}")
      else()
        list(JOIN allowed_${folder} " " may)
        list(APPEND breaches "${entry} (${folder} may include: ${may})")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(entry IN LISTS known_breaches)
  if(NOT entry IN_LIST seen_known)
    list(APPEND breaches "${entry} is gone: take it off the known breaches in CheckLayers.cmake")
  endif()
endforeach()

# Each line of the links file: a headless library, then "widgets" when its links reach Qt Widgets.
if(LINKS_FILE)
  file(STRINGS "${LINKS_FILE}" links)
  foreach(link IN LISTS links)
    if(link MATCHES "^([^ ]+) widgets$")
      list(APPEND breaches "${CMAKE_MATCH_1} links Qt Widgets")
    endif()
  endforeach()
endif()

if(breaches)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH seen_known known)
message(STATUS "layers kept (${known} known breaches left)")
