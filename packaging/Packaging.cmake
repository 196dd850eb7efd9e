# Installs the desktop entry and the icons beside the executable, and
# describes the Debian package that `cpack -G DEB` builds from them.
include(GNUInstallDirs)

set(_packaging ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${_packaging}/tarvisk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The PNGs are the window icon's XPMs converted once and committed, so the
# build needs no image tool; a test keeps them equal to the XPMs.
foreach(_size 16 32)
  install(FILES ${_packaging}/icons/tarvisk${_size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME tarvisk.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/tarvisk.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cpack packs what is built instead of building every test and benchmark
# first; build (at least ombrel) before running it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvisk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarvisk developers <tarvisk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound-card oscilloscope and spectrum analyser")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvisk shows the signal at the sound input as a waveform or as its spectrum,\n\
on a small front panel with gain, time base, trace style and mode controls.\n\
It records from the desktop's sound server, so it can also show what the\n\
computer is playing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the Qt platform plugins and the
# panel's fonts are loaded at run time, so nothing links to them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pavucontrol")
include(CPack)
