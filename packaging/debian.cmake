# The Debian packages: one per component, their dependencies found by dpkg-shlibdeps plus the
# ones no library link shows (Qt's platform plugins, the SQLite driver, the keyring library
# QtKeychain opens, the screens' fonts, the hub the application starts), binaries stripped with
# their debug symbols in -dbgsym packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VENDOR "The Veltrano developers")
set(CPACK_PACKAGE_CONTACT "The Veltrano developers <developers@veltrano.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL veltrano hub core)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Not "games": Debian keeps that section for packages with programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veltrano.example/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_VELTRANO_PACKAGE_NAME veltrano)
set(CPACK_COMPONENT_VELTRANO_DESCRIPTION
    "catalog, store and player for V32 fantasy console games\n"
    "Veltrano browses a catalog of games for the V32, a 32-bit fantasy\n"
    "console, downloads them and plays them offline with its built-in\n"
    "emulator, with the keyboard, game controllers or phones as gamepads.\n"
    "Without a catalog server of its own it shows the demo catalog.")
set(CPACK_DEBIAN_VELTRANO_PACKAGE_DEPENDS
    "veltrano-hub (= ${PROJECT_VERSION}), qt6-qpa-plugins, libsecret-1-0, fonts-inter, fonts-noto-core, fonts-noto-color-emoji, fonts-dejavu-core")

set(CPACK_DEBIAN_HUB_PACKAGE_NAME veltrano-hub)
set(CPACK_DEBIAN_HUB_PACKAGE_SECTION net)
set(CPACK_COMPONENT_HUB_DESCRIPTION
    "catalog website, API, sign-in and phone relay for Veltrano\n"
    "veltrano-hub serves a community's catalog of V32 games to Veltrano:\n"
    "the website with the games, ratings and reports, memory-card sync\n"
    "across computers, accounts, and the relay that lets phones act as\n"
    "gamepads from another network. It runs as the veltrano-hub service.")
set(CPACK_DEBIAN_HUB_PACKAGE_DEPENDS "libqt6sql6-sqlite, adduser")
set(CPACK_DEBIAN_HUB_PACKAGE_CONTROL_EXTRA
    ${PACKAGING}/debian-hub/postinst ${PACKAGING}/debian-hub/prerm ${PACKAGING}/debian-hub/postrm
    ${PACKAGING}/debian-hub/conffiles)

set(CPACK_DEBIAN_CORE_PACKAGE_NAME libretro-veltrano)
set(CPACK_COMPONENT_CORE_DESCRIPTION
    "V32 fantasy console core for libretro frontends\n"
    "The V32 console as a libretro core, with its standard BIOS built in:\n"
    "RetroArch and other libretro frontends play V32 cartridges and zipped\n"
    "game packages with it, with save states.")
set(CPACK_DEBIAN_CORE_PACKAGE_RECOMMENDS "retroarch")

include(CPack)
