# What `cmake --install` puts where, and the Debian package made from it (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS grovecraft-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages, compressed as Debian wants them.
foreach(page grovecraft-cli grovecraft)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/docs/${page}.1 > ${gz}
                     DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1 VERBATIM)
  list(APPEND GROVECRAFT_MAN_PAGES ${gz})
endforeach()
if(NOT TARGET grovecraft)
  list(REMOVE_ITEM GROVECRAFT_MAN_PAGES ${CMAKE_BINARY_DIR}/man/grovecraft.1.gz)
endif()
add_custom_target(grovecraft_man_pages ALL DEPENDS ${GROVECRAFT_MAN_PAGES})
install(FILES ${GROVECRAFT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET grovecraft)
  install(TARGETS grovecraft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/grovecraft.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The program icon in the hicolor theme, drawn by the same code as the windows' icon.
  add_executable(grovecraft_icons tools/program_icons.cpp)
  target_link_libraries(grovecraft_icons PRIVATE grovecraft_desktop grovecraft_warnings)
  set(GROVECRAFT_ICON_STAMP ${CMAKE_BINARY_DIR}/icons/hicolor/256x256/apps/grovecraft.png)
  add_custom_command(OUTPUT ${GROVECRAFT_ICON_STAMP}
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                             $<TARGET_FILE:grovecraft_icons> ${CMAKE_BINARY_DIR}/icons
                     DEPENDS grovecraft_icons VERBATIM)
  add_custom_target(grovecraft_icon_files ALL DEPENDS ${GROVECRAFT_ICON_STAMP})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# Ready trees a user starts from, once there are any.
if(EXISTS ${CMAKE_SOURCE_DIR}/presets)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/presets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/grovecraft/presets)
endif()

# The Python module, into the system Python's folder for modules of the prefix it is installed
# under, decided when installing (cpack installs under /usr, cmake --install wherever --prefix
# says): Debian's Python 3 searches <prefix>/lib/python3/dist-packages under /usr and
# <prefix>/lib/python3.X/dist-packages under /usr/local. GROVECRAFT_PYTHON_INSTALL_DIR (relative
# to the prefix) picks another folder.
if(TARGET grovecraft_python)
  set(GROVECRAFT_PYTHON_INSTALL_DIR "" CACHE PATH
      "Folder of the Python module, relative to the prefix (empty: Debian's dist-packages)")
  if(GROVECRAFT_PYTHON_INSTALL_DIR)
    install(CODE "set(GROVECRAFT_PYTHON_DIR \"${GROVECRAFT_PYTHON_INSTALL_DIR}\")")
  else()
    install(CODE "
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(GROVECRAFT_PYTHON_DIR lib/python3/dist-packages)
      else()
        set(GROVECRAFT_PYTHON_DIR lib/python${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}/dist-packages)
      endif()")
  endif()
  install(TARGETS grovecraft_python LIBRARY DESTINATION "\${GROVECRAFT_PYTHON_DIR}")
endif()
install(FILES ${GROVECRAFT_BLENDER_ADDON} DESTINATION ${CMAKE_INSTALL_DATADIR}/grovecraft/blender)

set(GROVECRAFT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/grovecraft)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${GROVECRAFT_DOC_DIR})
set(GROVECRAFT_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${GROVECRAFT_CHANGELOG_GZ}
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${GROVECRAFT_CHANGELOG_GZ}
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(grovecraft_changelog ALL DEPENDS ${GROVECRAFT_CHANGELOG_GZ})
install(FILES ${GROVECRAFT_CHANGELOG_GZ} DESTINATION ${GROVECRAFT_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grovecraft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Grovecraft")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer for three-dimensional trees")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Grovecraft grows a tree from a few tree-wide values and a list of\n"
       "growth iterations: a skeleton, a skinned trunk and branches, and leaves.\n"
       "A 3-D preview shows the result. The parameters are saved as .gtf tree\n"
       "files, and the model is exported as POV-Ray mesh2 libraries, DirectX .x\n"
       "and Wavefront OBJ files.\n"
       "\n"
       "The package holds the desktop program, the command line program\n"
       "grovecraft-cli, which runs the same generation for scripts and batch work,\n"
       "the Python 3 module grovecraft, whose trees reach NumPy as arrays, and\n"
       "a Blender add-on that adds Grovecraft's ready trees to a scene.")
set(CPACK_PACKAGE_CONTACT "Grovecraft developers <developers@grovecraft.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for this Python 3 and uses NumPy; the programs need neither.
if(TARGET grovecraft_python)
  math(EXPR PYTHON_NEXT_MINOR "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "libgl1-mesa-dri, python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${PYTHON_NEXT_MINOR}), python3-numpy")
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "povray, blender")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
