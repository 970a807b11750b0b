# The program's code in floors, each a shared library of the program folder that uses only the
# floors below it: platform -> arvelo_common -> arvelo_devices -> arvelo_widgets -> arvelo_ui.
# (The widget kit needs nothing of the device floor.) A floor's folders are reachable for
# includes only through its own include root, which it hands on to those who link it: a file
# that includes a header of a floor above its own, or of one it does not link, fails to compile.

# The device layer: registry, connecters, audio drivers with their vendor bindings, lighting
# and profiles. No Qt Widgets: it reaches the user through the notifier the program sets.
# Inside it the base in device/ comes first, the connecters next, then the registry
# (device/registry), then audio and lighting, which the registry calls only through the steps
# they install in it (scripts/include-graph fails on a cycle between folders).
arvelo_floor(arvelo_devices FOLDERS device device/registry DeviceConnecter audio CMediaSDK CmXearSDK THXSDK JMSDK lighting profiles)
target_link_libraries(arvelo_devices PUBLIC arvelo_common Qt6::Core Qt6::Gui Qt6::Sql
                      PkgConfig::HIDAPI PkgConfig::UDEV)

# The widget kit: boxes, buttons and views without knowledge of devices or the program's shell.
# Qt Svg draws the compiled-in pictures' icons (widgets/SvgIcon).
arvelo_floor(arvelo_widgets FOLDERS widgets)
target_sources(arvelo_widgets PRIVATE ${CMAKE_SOURCE_DIR}/platform/ScreenGrabber.cpp ${CMAKE_SOURCE_DIR}/platform/ScreenGrabber.h)
target_link_libraries(arvelo_widgets PUBLIC arvelo_common Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg)

# The user interface: the pages, the firmware upgrades and the program's shell.
# Installer signatures: OpenSSL's headers only, its library is loaded on the first check.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
arvelo_floor(arvelo_ui FOLDERS app app/shell pages pages/audio pages/eq pages/mouse pages/macro pages/profiles pages/lighting FirmwareUpgrade)
target_link_libraries(arvelo_ui PUBLIC arvelo_devices arvelo_widgets Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
                      Qt6::Svg)
target_include_directories(arvelo_ui SYSTEM PRIVATE ${OPENSSL_INCLUDE_DIR})
# The receiver upgrade calls the receiver firmware-update library through its C interface.
target_link_libraries(arvelo_ui PUBLIC radiolink)
