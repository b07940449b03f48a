# What `cmake --install` puts under the prefix: the programs, the two libraries, the headers a host
# program needs to create the control and give it a window, and jovplayer.pc. The programs and
# libraries find the libraries through RPATH $ORIGIN/../lib, which from PREFIX/lib is PREFIX/lib
# itself; the control's resources are compiled into its library, so nothing else is needed.
include(GNUInstallDirs)

# The headers a host includes; everything they include of the layer comes along, found by reading
# their #include lines, so the installed set cannot fall behind the code.
set(JOV_HOST_HEADERS
  Tivano/control/TivanoGuids.h
  platform/com/Bstr.h
  platform/com/ComObject.h
  platform/com/ComPtr.h
  platform/com/ComVariant.h
  platform/com/ConnectionPoints.h
  platform/com/Dispatch.h
  platform/com/ObjBase.h
  platform/com/OleObject.h
  platform/com/Persistence.h
  platform/com/TypeLibrary.h
  platform/com/Variant.h
  platform/ui/MessageApi.h
  platform/ui/Messages.h
  platform/ui/WindowApi.h
  platform/ui/WindowClass.h
  platform/ui/WindowStyles.h)

set(JOV_HEADER_ROOT ${CMAKE_SOURCE_DIR}/ClientSide)
set(pending ${JOV_HOST_HEADERS})
set(installed_headers "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST installed_headers)
    continue()
  endif()
  if(NOT EXISTS ${JOV_HEADER_ROOT}/${header})
    message(FATAL_ERROR "The installed header ${header} does not exist under ClientSide/")
  endif()
  list(APPEND installed_headers ${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${JOV_HEADER_ROOT}/${header})
  file(STRINGS ${JOV_HEADER_ROOT}/${header} includes REGEX "^#include \"(platform|Tivano)/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
endwhile()
foreach(header ${installed_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${JOV_HEADER_ROOT}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jovplayer/${folder})
endforeach()

install(TARGETS jovplayer jovreg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS jovplatform JOVPlayer1 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The .pc file names its prefix relative to where it lies, so the tree works at whatever prefix
# `cmake --install --prefix` put it; the version is the control library's own FileVersion.
file(RELATIVE_PATH JOV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
file(STRINGS ${CMAKE_SOURCE_DIR}/ClientSide/Tivano/resources/ModuleTexts.cpp version_line
     REGEX "\\{\"FileVersion\", \"[0-9, ]+\"\\}")
string(REGEX REPLACE ".*\"([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)\".*" "\\1.\\2.\\3.\\4" JOV_PC_VERSION
       "${version_line}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/jovplayer.pc.in ${CMAKE_BINARY_DIR}/jovplayer.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/jovplayer.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
