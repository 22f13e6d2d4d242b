# What an installed zentrofalk holds, and `make package`: a Debian package and a tarball made
# by CPack from the install rules. Programs go to bin/, the music to share/zentrofalk/ (where
# the installed program looks for it, relative to itself), documentation and example projects
# to share/doc/zentrofalk/, a manual page per program, made from its --help by help2man, to
# share/man/man1/. The package's runtime dependencies come from dpkg-shlibdeps over the
# programs, plus the font the productions draw their text with. The desktop entries, icons,
# AppStream metadata and bash completion go where the desktop and bash look for them, the Vim
# files where Debian's Vim looks for them.

include(GNUInstallDirs)

install(TARGETS zentrofalk zentrofalk-player zfproj zfmusic)
# What the studio opens when the desktop starts it without a file.
install(FILES projects/scene_showcase.zfp DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrofalk)
# At home on the desktop: an entry and an icon for the player and for the studio, the
# AppStream description, and bash completion where bash-completion looks for it (one file
# per command; the player's is the program's).
foreach(entry org.example.zentrofalk org.example.zentrofalk.studio)
    install(FILES data/desktop/${entry}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/desktop/${entry}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
install(FILES data/desktop/org.example.zentrofalk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(ZF_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES data/completion/zentrofalk data/completion/zfproj data/completion/zfmusic DESTINATION ${ZF_COMPLETIONS})
install(FILES data/completion/zentrofalk DESTINATION ${ZF_COMPLETIONS} RENAME zentrofalk-player)
# The project format in Vim: Debian's Vim reads the filetype and syntax of every package from
# vimfiles (share/vim/vimfiles is in its runtime path); the TextMate grammar and the rest of
# editors/ go with the documentation (docs/editors.md says where each editor wants them).
install(FILES editors/vim/syntax/zfp.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/syntax)
install(FILES editors/vim/ftdetect/zfp.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/ftdetect)
install(DIRECTORY editors/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/editors)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY projects/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES data/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian wants the changelog and manual pages compressed, without a time stamp in the header.
set(ZF_PACKAGE_BUILD ${CMAKE_BINARY_DIR}/package)
add_custom_command(OUTPUT ${ZF_PACKAGE_BUILD}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZF_PACKAGE_BUILD}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/package/changelog > ${ZF_PACKAGE_BUILD}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/package/changelog)
set(ZF_PACKAGE_FILES ${ZF_PACKAGE_BUILD}/changelog.gz)
install(FILES ${ZF_PACKAGE_BUILD}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

find_program(HELP2MAN help2man)
if(HELP2MAN)
    foreach(entry "zentrofalk;a real-time audiovisual demo and its engine"
                  "zentrofalk-player;play a zentrofalk demo (what releases carry)"
                  "zfproj;compile, check and inspect zentrofalk projects"
                  "zfmusic;synthesise the zentrofalk soundtrack")
        list(GET entry 0 program)
        list(GET entry 1 summary)
        set(page ${ZF_PACKAGE_BUILD}/${program}.1.gz)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ZF_PACKAGE_BUILD}
            COMMAND ${HELP2MAN} --no-info --section=1 --name=${summary}
                    --version-string=${PROJECT_VERSION} --output=${ZF_PACKAGE_BUILD}/${program}.1
                    $<TARGET_FILE:${program}>
            COMMAND gzip -9nf ${ZF_PACKAGE_BUILD}/${program}.1
            DEPENDS ${program}
            COMMENT "Writing the manual page of ${program}"
            VERBATIM)
        list(APPEND ZF_PACKAGE_FILES ${page})
        install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
else()
    message(STATUS "help2man not found: no manual pages (make package installs it)")
endif()
add_custom_target(package_files ALL DEPENDS ${ZF_PACKAGE_FILES})

set(CPACK_PACKAGE_NAME zentrofalk)
set(CPACK_PACKAGE_VENDOR "The zentrofalk developers")
set(CPACK_PACKAGE_CONTACT "The zentrofalk developers <zentrofalk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo with its own engine and music")
# Debian shows each line of the long description after a space: 79 characters at most.
set(CPACK_PACKAGE_DESCRIPTION
    "Zentrofalk plays a music track and, in step with it, renders 3-D scenes,\n"
    "generated textures and post-processing effects with OpenGL; every texture,\n"
    "mesh, scene and effect is computed at run time from a small project built\n"
    "into the program. The package also holds zfproj, which compiles and\n"
    "inspects projects, zfmusic, which synthesises the soundtrack, and example\n"
    "projects.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME zentrofalk-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics) # a demo plays itself: not a game
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/zentrofalk")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
