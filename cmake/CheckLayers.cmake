# Fails when a room includes a file of a room above it, or a subsystem
# includes another subsystem's files (docs/architecture.md, the rooms table).
# From the bottom up: platform, core, controls, link, panel; the subsystems
# side by side above the panel; app at the top. tools/ sits on link.
cmake_policy(SET CMP0057 NEW)
set(below_platform "")
set(below_core platform)
set(below_controls core platform)
set(below_link controls core platform)
set(below_panel link controls core platform)
set(below_memories panel ${below_panel})
set(below_audio panel ${below_panel})
# The scan's recording goes through the recorder.
set(below_scanning panel audio ${below_panel})
set(below_integration panel ${below_panel})
set(below_tools link ${below_link})
set(rooms platform core controls link panel memories audio scanning integration app tools)

set(bad "")
foreach(room platform core controls link panel memories audio scanning integration tools)
  file(GLOB_RECURSE files ${ROOT}/${room}/*.h ${ROOT}/${room}/*.hpp ${ROOT}/${room}/*.cpp)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${ROOT} ${f})
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" used "${line}")
      if(used STREQUAL room OR NOT used IN_LIST rooms OR used IN_LIST below_${room})
        continue()
      endif()
      string(STRIP "${line}" line)
      string(APPEND bad "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Files include a room above their own or another subsystem "
                      "(see the rooms table in docs/architecture.md):\n${bad}")
endif()
