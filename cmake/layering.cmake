# The layering rule of docs/architecture.md, checked over the sources: each
# folder of src/ may include its own headers and those of the folders listed
# for it here, nothing else. The list runs from the bottom up, so no folder
# can include one that includes it back. Run as a test:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/layering.cmake
# A new include edge is a change of the architecture: put it here and in
# docs/architecture.md together.

set(allowed_common "")
set(allowed_imageread common)
set(allowed_pdfread common imageread)
set(allowed_appearances common pdfread)
set(allowed_templates common)
set(allowed_indesign common)
set(allowed_update common)
set(allowed_engines common indesign)
set(allowed_standin/document common pdfread)
set(allowed_standin/script common indesign pdfread standin/document)
set(allowed_standin/export common imageread pdfread appearances standin/document)
set(allowed_standin common indesign pdfread standin/document standin/script standin/export)
set(allowed_run common engines indesign pdfread)
set(allowed_workspace common imageread indesign pdfread templates)
set(allowed_diagrams common engines imageread pdfread appearances workspace)
set(allowed_common/ui common)
set(allowed_engines/ui common engines indesign common/ui)
set(allowed_templates/ui common common/ui templates workspace)
set(allowed_update/ui common common/ui update)
set(allowed_mainwindow common common/ui diagrams pdfread templates workspace)
set(allowed_diagrams/ui common common/ui diagrams mainwindow workspace)
set(allowed_run/ui common common/ui engines engines/ui indesign mainwindow run templates workspace)
set(allowed_standin/ui common common/ui pdfread standin/document standin/export)
# The top: start-up may include every folder; nothing includes it but main.
set(allowed_app common common/ui diagrams diagrams/ui engines engines/ui imageread indesign mainwindow pdfread run run/ui
    standin standin/document standin/script standin/export standin/ui templates templates/ui update update/ui
    workspace)
# The launcher includes nothing of the program's; main takes back the
# environment the launcher gave it (launcher/allocatoroptions.h).
set(allowed_launcher "")
set(allowed_. app launcher)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<checkout> -P cmake/layering.cmake")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults 0)
foreach(source ${sources})
  get_filename_component(folder ${source} DIRECTORY)
  if(folder STREQUAL "")
    set(folder .)
  endif()
  if(NOT DEFINED allowed_${folder})
    message(SEND_ERROR "src/${source}: the folder ${folder} has no place in the layering (cmake/layering.cmake)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(target ${header} DIRECTORY)
    if(target STREQUAL folder OR NOT EXISTS ${SOURCE_DIR}/src/${header})
      continue()
    endif()
    list(FIND allowed_${folder} ${target} found)
    if(found EQUAL -1)
      message(SEND_ERROR "src/${source} includes ${header}: ${folder}/ may not include ${target}/")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes break the layering rule")
endif()
message(STATUS "layering: ${count} files, every include follows the rule")
