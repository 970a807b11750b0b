# The program's code in floors, each a shared library of the program folder that uses only the
# floors below it: platform -> arvelo_common -> arvelo_devices -> arvelo_widgets -> arvelo_ui.
# (The widget kit needs nothing of the device floor.) A floor's folders are reachable for
# includes only through its own include root, which it hands on to those who link it: a file
# that includes a header of a floor above its own, or of one it does not link, fails to compile.
# Which folders a floor holds and which floors it builds on is the table's, cmake/floors.txt
# (docs/architecture.md describes them); here each floor gets what it links besides.

# The device layer: registry, connecters, audio drivers with their vendor bindings, lighting
# and profiles. No Qt Widgets: it reaches the user through the notifier the program sets.
# Inside it the base in device/ comes first, the connecters next, then the registry in
# registry/, then audio and lighting, which the registry calls only through the steps
# they install in it (scripts/include-graph fails on a cycle between folders).
arvelo_floor(arvelo_devices PCH ${ARVELO_PCH_CORE})
target_link_libraries(arvelo_devices PUBLIC Qt6::Core Qt6::Gui Qt6::Sql PkgConfig::HIDAPI PkgConfig::UDEV)
# The profile store's own SQLite VFS (profiles/StoreFolderVfs): the library Qt's driver uses.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(arvelo_devices PRIVATE PkgConfig::SQLITE3)

# The widget kit: boxes, buttons and views without knowledge of devices or the program's shell.
# Qt Svg draws the compiled-in pictures' icons (widgets/SvgIcon).
arvelo_floor(arvelo_widgets PCH ${ARVELO_PCH_WIDGETS})
target_link_libraries(arvelo_widgets PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg)
# Whether other windows cover a window (widgets/OnScreen) only the X server says.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(arvelo_widgets PRIVATE PkgConfig::XCB)

# The user interface: the pages, the firmware upgrades and the program's shell.
# Installer signatures: OpenSSL's headers only, its library is loaded on the first check.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
arvelo_floor(arvelo_ui PCH ${ARVELO_PCH_WIDGETS} <QButtonGroup> <QUrl>)
target_link_libraries(arvelo_ui PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Svg)
target_include_directories(arvelo_ui SYSTEM PRIVATE ${OPENSSL_INCLUDE_DIR})
# The key installers' statements are checked with (base64 of the 32-byte Ed25519 public key). The
# default is the repository's development key (standins/makerserver/keys); a release build sets
# the maker's own key here, and the program's log names which one is in force.
set(ARVELO_INSTALLER_SIGNING_KEY "JlAX+FwOFn2oCnesGTvGMza9pGKgfrHU1aVEnjtyrpU=" CACHE STRING
    "Ed25519 public key (base64) that installer statements are checked with")
if(NOT ARVELO_INSTALLER_SIGNING_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "ARVELO_INSTALLER_SIGNING_KEY must be base64: ${ARVELO_INSTALLER_SIGNING_KEY}")
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/shell/UpdaterSignature.cpp PROPERTIES
                            COMPILE_DEFINITIONS "ARVELO_INSTALLER_SIGNING_KEY=\"${ARVELO_INSTALLER_SIGNING_KEY}\"")
# The receiver upgrade calls the receiver firmware-update library through its C interface (the
# floor builds on radiolink: arvelo_floor links it).
