# Checks every #include "..." of the program's sources against the layers: a folder may include
# only the folders listed for it. Run as: cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# A folder is named by its first path part, or its first two below platform/ (platform/db); a
# tables/ subfolder belongs to its folder. Folders not in the table (app, configure, utilities,
# installers) sit on top and may include anything.

cmake_minimum_required(VERSION 3.25)

set(subsystems orders clients catalog rooms receivables reporting)
set(platform platform/base platform/os platform/db platform/sheet platform/ui platform/spell
  platform/mail platform/report)

# folder -> the folders its files may include
set(allowed_platform/base  platform/base)
set(allowed_platform/os    platform/base platform/os)
set(allowed_platform/db    platform/base platform/os platform/db)
set(allowed_platform/sheet platform/base platform/os platform/sheet)
set(allowed_platform/ui    platform/base platform/os platform/ui)
set(allowed_platform/spell platform/base platform/os platform/ui platform/spell)
set(allowed_platform/mail  platform/base platform/os platform/mail)
set(allowed_platform/report platform/base platform/os platform/db platform/ui platform/report)
set(allowed_components ${platform} components)
set(allowed_core ${platform} components core)
foreach(subsystem IN LISTS subsystems)
  set(allowed_${subsystem} ${platform} components core ${subsystems})
endforeach()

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

function(folder_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 first)
  if(first STREQUAL "platform" AND count GREATER 2)
    list(GET parts 1 second)
    set(${out} "platform/${second}" PARENT_SCOPE)
  else()
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

set(checked_folders ${platform} components core ${subsystems})
set(breaches "")
set(seen_known "")
foreach(folder IN LISTS checked_folders)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "/")
        continue()   # the folder's own file (or a moc output)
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

if(breaches)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH seen_known known)
message(STATUS "layers kept (${known} known breaches left)")
