# Installing and packaging the game: a .deb for Linux, a portable zip for Windows.
# `cpack` in a build tree makes the package of that tree's desktop.
set(PUNITAMA_SOUND_FILES)
foreach(n RANGE 1 4)
  list(APPEND PUNITAMA_SOUND_FILES ${PROJECT_SOURCE_DIR}/assets/sounds/ptsound${n}.wav)
endforeach()
set(PUNITAMA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/assets/desktop)

set(CPACK_PACKAGE_NAME punitama)
set(CPACK_PACKAGE_VENDOR punitama)
set(CPACK_PACKAGE_CONTACT "punitama dev <dev@punitama.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "An egg that lives on the taskbar")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  # Unpacked, the folder holds the program with its cues beside it: Explorer
  # starts a double-clicked program in its own folder, where the game looks.
  if(TARGET punitama)
    install(TARGETS punitama RUNTIME DESTINATION .)
  endif()
  install(FILES ${PUNITAMA_SOUND_FILES} DESTINATION .)
  # Notepad reads it right in any version: UTF-8 with a byte order mark, CRLF.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PUNITAMA_DESKTOP_DIR}/windows-readme.txt)
  file(READ ${PUNITAMA_DESKTOP_DIR}/windows-readme.txt readme)
  string(CONFIGURE "${readme}" readme @ONLY)
  string(ASCII 239 187 191 bom)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/readme.txt CONTENT "${bom}${readme}" NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME punitama-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(GNUInstallDirs)
  set(PUNITAMA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/punitama)
  if(TARGET punitama)
    install(TARGETS punitama RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(FILES ${PUNITAMA_SOUND_FILES} DESTINATION ${PUNITAMA_DATA_DIR})

  # The entry's Path= names the cue folder under whatever prefix this install
  # goes to (cpack installs to /usr), so it is written at install time.
  install(CODE "
    set(PUNITAMA_SOUND_DIR \"\${CMAKE_INSTALL_PREFIX}/${PUNITAMA_DATA_DIR}\")
    configure_file(\"${PUNITAMA_DESKTOP_DIR}/punitama.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/desktop-entry/punitama.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
         FILES \"${CMAKE_BINARY_DIR}/desktop-entry/punitama.desktop\")
  ")

  # The emblem for the icon theme, enlarged by whole factors without smoothing
  # so its pixels stay sharp.
  find_program(PUNITAMA_CONVERT NAMES convert REQUIRED)
  set(emblem ${PROJECT_SOURCE_DIR}/assets/icons/emblem.ico)
  set(icon_pngs)
  foreach(size 32 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/desktop-icons/${size}x${size}/punitama.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop-icons/${size}x${size}
      COMMAND ${PUNITAMA_CONVERT} ${emblem} -filter point -resize ${size}x${size} PNG32:${png}
      DEPENDS ${emblem} VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(punitama_desktop_icons ALL DEPENDS ${icon_pngs})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An egg that lives on the taskbar
 A tiny desktop pet: the game's window hides off-screen and all you see is its
 taskbar button, an egg that blinks and changes colour when it wants something.
 Look after it with the keyboard and, after ten requests, it hatches into one
 of twenty creatures. All texts are Japanese.")
  # dpkg-shlibdeps finds the linked libraries, which also bring what Qt loads
  # at run time (the xcb platform plugin, in libqt6gui6), and the sound path:
  # libpulse0 and libsndfile1. The font with the Japanese glyphs is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
endif()

include(CPack)
